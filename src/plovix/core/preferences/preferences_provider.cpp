/*
 * Defines the provider of the one preference store and a family that wraps it per key prefix. The
 * wrappers watch the store's provider, so start-up must override that one before a wrapper is
 * read.
 */
#include "plovix/core/preferences/preferences_provider.h"

namespace plovix {

using platform::state::Provider;
using platform::state::Ref;

const Provider<std::shared_ptr<platform::PreferenceStore>> sharedPreferencesProvider(
    [](const Ref&) -> std::shared_ptr<platform::PreferenceStore> {
      throw UnimplementedError("sharedPreferencesProvider is set up at start");
    },
    {QStringLiteral("SharedPreferencesProvider")});

const platform::state::Family<Provider<platform::Preferences>, QString> preferencesProvider(
    [](Ref ref, const QString& prefix) {
      // The empty prefix becomes nullopt, not an empty text.
      return platform::Preferences(ref.watch(sharedPreferencesProvider),
                                   prefix.isEmpty() ? std::nullopt : std::optional(prefix));
    },
    {QStringLiteral("PreferencesProvider")});

}  // namespace plovix
