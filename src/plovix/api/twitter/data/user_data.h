#pragma once
// The app's own user. The type is generated from src/plovix/schema/values.json;
// its conversions are written in user_data.cpp.

#include "plovix/api/twitter/data/user_data_values.h"
