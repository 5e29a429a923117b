/*
 * Provides the service settings as a default-constructed value, without reading the preference
 * store.
 */
#include "plovix/core/preferences/service_settings.h"

namespace plovix {

const platform::state::Provider<ServiceSettings> serviceSettingsProvider(
    [](const platform::state::Ref&) { return ServiceSettings(); });

}  // namespace plovix
