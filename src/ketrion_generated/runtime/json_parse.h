#pragma once

#include "json_value.h"

#include <string>
#include <string_view>

namespace ketrion_generated {

// Deepest nesting accepted; deeper text fails as an ordinary read error.
inline constexpr size_t kMaxJsonDepth = 512;

// Parses JSON text into a raw value. Text that is standard JSON but that the
// fast parser refuses (lone surrogate escapes, invalid UTF-8 in strings,
// integers beyond 64 bits) is cleaned and parsed once more. Throws
// FormatError for text that is not JSON.
JsonValue parseJson(std::string_view text);

// The cleaning step: lone surrogate escapes become \ufffd, invalid UTF-8
// bytes U+FFFD, and integers outside the 64-bit range get a fraction so that
// they read as doubles. Returns the text unchanged when nothing needs it.
std::string cleanJsonText(std::string_view text);

}  // namespace ketrion_generated
