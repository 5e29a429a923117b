#pragma once
// The signed-in user's relationship to another user. The type is generated
// from src/plovix/schema/values.json; its conversion is written in
// relationship_data.cpp.

#include "plovix/api/twitter/data/relationship_data_values.h"
