#pragma once
// The app's own list. The type is generated from
// src/plovix/schema/values.json; its conversion is written in
// twitter_list_data.cpp.

#include "plovix/api/twitter/data/twitter_list_data_values.h"
