/*
 * Gives a test its own store, login, colours and clock as members to change first, and builds the
 * container from them when the test calls make(). The overrides are set up at that call, so a test
 * that swaps the store or fills in the login does so before it. Log records reach the fixture
 * through a subscription of its own.
 */
#pragma once
// A provider container over a preference store in a temporary folder, with
// a memory credential store and fake platform colours.

#include "platform/async/clock.h"
#include "platform/logging/logger.h"
#include "platform/secrets/credential_store.h"
#include "platform/state/container.h"
#include "plovix/components/authentication/auth_preferences.h"
#include "plovix/components/settings/provider/dynamic_color.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/core/preferences/preferences_provider.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace plovix_test {

class FakeColorSource : public plovix::DynamicColorSource {
 public:
  qel::Brightness brightness() const override { return brightness_; }
  std::optional<qel::Argb> accentColor() const override { return 0xFF3366CC; }
  QCoro::Task<std::shared_ptr<const qel::CorePalette>> corePalette() const override {
    co_return palette_;
  }
  qel::Brightness brightness_ = qel::Brightness::light;
  // Null until a test sets it, which stands for a platform without a palette.
  std::shared_ptr<const qel::CorePalette> palette_;
};

struct PrefsFixture : ::testing::Test {
  // Declared before the store, whose initializer takes its path from here.
  QTemporaryDir dir;
  std::shared_ptr<platform::PreferenceStore> store =
      std::make_shared<platform::PreferenceStore>(dir.filePath("prefs.json"));
  std::shared_ptr<FakeColorSource> colors = std::make_shared<FakeColorSource>();
  plovix::AuthPreferences login;
  platform::VirtualClock clock;
  std::unique_ptr<platform::state::ProviderContainer> container;

  platform::state::ProviderContainer& make() {
    // The clock goes in by address and is declared before the container, so it outlives it. A
    // second call destroys the first container, and references from the earlier call dangle.
    container =
        std::make_unique<platform::state::ProviderContainer>(platform::state::ContainerOptions{
            {plovix::sharedPreferencesProvider.overrideWithValue(store),
             plovix::storedAuthPreferencesProvider.overrideWithValue(login),
             plovix::credentialStoreProvider.overrideWithValue(
                 std::make_shared<platform::MemoryCredentialStore>()),
             plovix::dynamicColorSourceProvider.overrideWithValue(colors)},
            {},
            &clock});
    return *container;
  }

  // Records of the root logger while the fixture lives.
  std::vector<platform::LogRecord> records;
  // Comes after the records it fills, so it is destroyed before them.
  platform::LogSubscription subscription = platform::Logger::root().onRecord(
      [this](const platform::LogRecord& r) { records.push_back(r); });
  bool logged(const QString& message) const {
    for (const auto& r : records)
      if (r.message == message) return true;
    return false;
  }
};

}  // namespace plovix_test
