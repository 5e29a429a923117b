#pragma once
// The ways into the one preference store: the store itself, and wrappers
// over it with an optional key prefix (a user id for per-user keys).

#include "platform/prefs/preferences.h"
#include "platform/state/family.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace plovix {

// A provider whose body start-up has to replace.
class UnimplementedError : public std::logic_error {
 public:
  explicit UnimplementedError(const std::string& what) : std::logic_error(what) {}
};

// Start-up overrides it with the store opened before the root view.
extern const platform::state::Provider<std::shared_ptr<platform::PreferenceStore>>
    sharedPreferencesProvider;

// Keyed by the prefix; the empty prefix means global keys.
extern const platform::state::Family<platform::state::Provider<platform::Preferences>, QString>
    preferencesProvider;

}  // namespace plovix
