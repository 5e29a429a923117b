#pragma once
// The place whose trends are asked for, and the stored preference that
// names it. The types are generated from src/plovix/schema/values.json;
// their JSON form is written in trends_location.cpp.

#include "plovix/components/trends/model/trends_location_values.h"
