#pragma once
// The service's hosts and the web client's bearer token: settings with the
// service's public defaults; tests point the hosts at 127.0.0.1.

#include "ketrion/service_settings.h"
#include "platform/state/providers.h"

namespace plovix {

using ServiceSettings = ketrion::ServiceSettings;

extern const platform::state::Provider<ServiceSettings> serviceSettingsProvider;

}  // namespace plovix
