/*
 * Gives a test its widgets and providers on demand and records what they do. The container is
 * built on the first call that needs it, and signing in or placing a view goes through it, so
 * stored preferences and the login are to be set before. Store, navigator and clock are shared
 * with the code under test: the test prepares or advances them and reads the effects back. Signing
 * in and placing a view end by running the queued events; after other steps a test calls settle()
 * itself.
 */
#pragma once
// A window below a provider scope over a preference store in a temporary
// folder, a fake root navigator and a virtual clock, for the home views.

#include "platform/async/clock.h"
#include "platform/logging/logger.h"
#include "platform/secrets/credential_store.h"
#include "platform/state/container.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/authentication/auth_preferences.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "services/navigator_fake.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace plovix_test {

// The id and screen name match the fixture's login, so preferences kept under "42." belong to this
// user. One count is above a thousand and one below, which shows both ways of writing them.
inline plovix::UserData sampleUser(bool withImage = true) {
  plovix::UserData::Fields f;
  f.id = QStringLiteral("42");
  f.name = QStringLiteral("Example Person");
  f.screenName = QStringLiteral("example_user");
  f.followingCount = 12345;
  f.followersCount = 678;
  if (withImage) {
    plovix::UserProfileImage::Fields image;
    // A local address, so no test fetches a picture from outside.
    image.bigger = QUrl(QStringLiteral("http://127.0.0.1:9/avatar_bigger.png"));
    f.profileImage = plovix::UserProfileImage(image);
  }
  return plovix::UserData(f);
}

struct HomeFixture : ::testing::Test {
  // Declared before the store, whose file lies in it: members are destroyed in reverse order, so
  // the folder outlives the store.
  QTemporaryDir dir;
  std::shared_ptr<platform::PreferenceStore> store =
      std::make_shared<platform::PreferenceStore>(dir.filePath("prefs.json"));
  std::shared_ptr<FakeNavigator> navigator = std::make_shared<FakeNavigator>();
  platform::VirtualClock clock;
  plovix::AuthPreferences login{QString(), QStringLiteral("example_user"), QStringLiteral("42")};
  std::unique_ptr<QWidget> window;
  // Owned by the window as its child. Null means not built yet; a test may set a scope of its own,
  // and container() then uses that.
  platform::state::ProviderScope* scope = nullptr;

  // Records of the root logger while the fixture lives.
  std::vector<platform::LogRecord> records;
  // Declared after the records it appends to, so it ends before they are destroyed.
  platform::LogSubscription subscription = platform::Logger::root().onRecord(
      [this](const platform::LogRecord& r) { records.push_back(r); });

  // Builds window and scope once. The overrides take the members as they stand at that moment;
  // assigning another store or navigator later does not reach the scope.
  platform::state::ProviderContainer& container() {
    if (!scope) {
      window = std::make_unique<QWidget>();
      window->setLayout(new QVBoxLayout);
      window->layout()->setContentsMargins(0, 0, 0, 0);
      scope = new platform::state::ProviderScope(
          window.get(), platform::state::ContainerOptions{
                            {plovix::sharedPreferencesProvider.overrideWithValue(store),
                             plovix::storedAuthPreferencesProvider.overrideWithValue(login),
                             plovix::credentialStoreProvider.overrideWithValue(
                                 std::make_shared<platform::MemoryCredentialStore>()),
                             plovix::rootNavigatorContextProvider.overrideWithValue(navigator)},
                            {},
                            &clock});
    }
    return scope->container();
  }
  // Sets the state directly, without any of the sign-in steps.
  void signIn(plovix::UserData user = sampleUser()) {
    container()
        .read(plovix::authenticationStateProvider.notifier())
        ->setState(plovix::AuthenticationState::authenticated(std::move(user)));
    settle();
  }
  // Puts the view in the window and shows it.
  template <class W>
  W* place(W* view, QSize size = {480, 800}) {
    // Called for its effect: the window and scope must exist before the view is added. The layout
    // makes the window the view's parent and owner.
    container();
    window->layout()->addWidget(view);
    window->resize(size);
    window->show();
    settle();
    return view;
  }
  static void settle() {
    // Handling one event can queue others, such as a layout after a change of state, hence more
    // than one pass.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // The snack bars with this text (the timelines add their own).
  size_t snackBarsWith(const QString& text) const {
    size_t n = 0;
    for (const auto& bar : navigator->snackBars)
      if (bar.text == text) ++n;
    return n;
  }
  bool logged(platform::LogLevel level, const QString& message) const {
    for (const auto& r : records)
      if (r.level == level && r.message == message) return true;
    return false;
  }
  ~HomeFixture() override {
    // Views and scope go first, while clock, store and navigator still exist, and the events this
    // leaves behind run before those members are destroyed.
    window.reset();
    settle();
  }
};

}  // namespace plovix_test
