#pragma once

#include "ketrion_generated/runtime/date.h"

#include <string_view>

namespace ketrion {

// The service's creation-time text ("Wed Oct 10 20:19:24 +0000 2018") as an
// instant in UTC; an ISO 8601 date-time is accepted as a fallback. Throws
// ketrion_generated::FormatError for anything else, the empty text included.
ketrion_generated::DateTime dateFormatFromTwitterFormat(std::string_view text);

}  // namespace ketrion
