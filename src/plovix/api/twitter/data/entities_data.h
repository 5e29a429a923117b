#pragma once
// The entities inside a text: hashtags, cashtags, media links, URLs and
// mentions, as the app keeps them. The types are generated from
// src/plovix/schema/values.json; their conversions are written in
// entities_data.cpp.

#include "plovix/api/twitter/data/entities_data_values.h"
