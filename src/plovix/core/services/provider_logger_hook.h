#pragma once
// The observers the app's provider container starts with: the provider
// logger on the logger "ProviderLogger". It writes provider names, types
// and the values' text forms; the records that hold a credential redact it
// in their text form, and the API client shows only its type.

#include "platform/state/core.h"

#include <memory>
#include <vector>

namespace plovix {

std::vector<std::shared_ptr<platform::state::ProviderObserver>> appProviderObservers();

}  // namespace plovix
