#pragma once

// The translation value: its fields and boilerplate are generated from
// src/plovix/schema/values.json.
#include "plovix/api/translate/data/translation_values.h"
