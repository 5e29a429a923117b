#include "ketrion/service_settings.h"

namespace ketrion {

// The key the service's own web page carries.
const char* const ServiceSettings::kDefaultBearerToken =
    "AAAAAAAAAAAAAAAAAAAAANRILgAAAAAAnNwIzUejRCOuH5E6I8xnZz4puTs%"
    "3D1Zv7ttfk8LF81IUq16cHjhLTvJu4FA33AGWWjCpTnA";

}  // namespace ketrion
