/*
 * Sets up a run of the signed-in app that can be ended and started again within one test. A test
 * fills the stores and scripts the server, calls start(), then acts through auth() and looks at
 * state(), the stores, the snack bars or the recorded requests. The stores, navigator and server
 * outlive the container, so a second start() plays the next launch on what the first left behind.
 * start() has to come before state() and auth(), which read through a container pointer that is
 * null until then.
 */
#pragma once
// The app's session against a local fake service: a preference store in a
// temporary folder, a memory credential store, the fake root navigator and
// web view cookies, and the service's hosts pointed at 127.0.0.1.

#include "fake_server.h"
#include "platform/async/run_task.h"
#include "platform/secrets/credential_store.h"
#include "platform/state/container.h"
#include "plovix/components/authentication/auth_preferences.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/service_settings.h"
#include "plovix/core/preferences/storage_notices.h"
#include "plovix/core/services/provider_logger_hook.h"
#include "services/navigator_fake.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace plovix_test {

// A client needs both parts. Their values are distinctive so that a test can search requests,
// files and logs for each one.
inline const QString kCookie = "ct0=csrf123; auth_token=secretTok";

// The key "2" has to match user_id in kSession, which is how the page names its signed-in user.
inline const std::string kUsers =
    R"({"2":{"id_str":"2","screen_name":"first","name":"First One","entities":{},)"
    R"("created_at":"Sat Jan 01 00:00:00 +0000 2011"}})";
// Starts with a comma because homePage() puts it right after the braces that close "users" and the
// outer "entities".
inline const std::string kSession =
    R"(,"session":{"communitiesActions":{"create":false},"country":"US","guestId":"g",)"
    R"("hasCommunityMemberships":false,"isActiveCreator":false,"isRestrictedSession":false,)"
    R"("isSuperFollowSubscriber":false,"language":"en","superFollowersCount":0,)"
    R"("superFollowsApplicationStatus":"NotStarted","userFeatures":{"mediatool_studio_library":false},)"
    R"("user_id":"2"})";

// The signed-in home page with its state script.
inline std::string homePage() {
  return R"(<html><script type="text/javascript" charset="utf-8" nonce=")" + std::string(48, 'a') +
         R"(">window.__INITIAL_STATE__={"entities":{"users":{"entities":)" + kUsers + "}}" +
         kSession + R"(};window.__META_DATA__={"env":"prod"};</script></html>)";
}

class FakeWebCookies : public plovix::WebViewCookieStore {
 public:
  // The hook runs and the call is counted before the failure, so a refused clearing still shows in
  // clears. The exception reaches the caller when it awaits the task.
  QCoro::Task<void> deleteAllCookies() override {
    if (onClear) onClear();
    ++clears;
    if (fail) throw std::runtime_error("the web view is gone");
    co_return;
  }
  int clears = 0;
  bool fail = false;
  std::function<void()> onClear;
};

// The fixture's memory store, with removals it can be told to refuse (a
// credential service that says no).
class RefusingCredentials : public platform::CredentialStore {
 public:
  // Takes a function rather than a store, so each call goes to the store in use at that moment,
  // even after a test has swapped it.
  explicit RefusingCredentials(std::function<std::shared_ptr<platform::CredentialStore>()> inner)
      : inner_(std::move(inner)) {}
  QCoro::Task<std::optional<QString>> read(QString key) override {
    // The pointer from inner_() is let go at the end of this line, so the store's owner has to
    // keep it until the awaited task is done.
    auto reading = inner_()->read(key);
    co_return co_await reading;
  }
  QCoro::Task<void> write(QString key, QString value) override {
    auto writing = inner_()->write(key, value);
    co_await writing;
  }
  QCoro::Task<void> remove(QString key) override {
    // Thrown before the inner store is touched: the value stays there, and a later try with the
    // flag off can still remove it.
    if (refuseRemove) throw std::runtime_error("the credential service refused");
    auto removing = inner_()->remove(key);
    co_await removing;
  }
  bool keepsValues() const override { return inner_()->keepsValues(); }
  void setMemoryOnlyHandler(std::function<void()> handler) override {
    // The handler lands on the store in use now; one swapped in afterwards does not have it.
    inner_()->setMemoryOnlyHandler(std::move(handler));
  }
  bool refuseRemove = false;

 private:
  std::function<std::shared_ptr<platform::CredentialStore>()> inner_;
};

struct SessionFixture : ::testing::Test {
  FakeServer server;
  QTemporaryDir dir;
  std::shared_ptr<platform::PreferenceStore> store =
      std::make_shared<platform::PreferenceStore>(dir.filePath("prefs.json"));
  // A memory store that plays a keyring: what it is given outlives the run.
  std::shared_ptr<platform::CredentialStore> credentials =
      std::make_shared<platform::MemoryCredentialStore>(true);
  // Captures the fixture and not the pointer, so assigning a new store to credentials takes effect
  // here without rebuilding this wrapper.
  std::shared_ptr<RefusingCredentials> guardedCredentials =
      std::make_shared<RefusingCredentials>([this] { return credentials; });
  std::shared_ptr<FakeNavigator> navigator = std::make_shared<FakeNavigator>();
  std::shared_ptr<FakeWebCookies> webCookies = std::make_shared<FakeWebCookies>();
  platform::VirtualClock clock;
  // Declared last and so destroyed first, while the clock, stores and navigator it was given still
  // exist.
  std::unique_ptr<platform::state::ProviderContainer> container;

  SessionFixture() {
    // A page without a state script at the root and a complete one at /home, so a sign-in succeeds
    // unless a test scripts something else.
    server.reply("/", {200, {}, {}, "<html></html>", "text/html"});
    server.reply("/home", {200, {}, {}, homePage(), "text/html"});
  }

  std::optional<QString> storedCookie() {
    // Asks the store itself and not the guarded wrapper, so it shows what is really kept after a
    // refused removal.
    return platform::runTask(credentials->read(plovix::kCookieKey));
  }

  // Start-up: the login record is loaded before the container is made, or,
  // `behindSplash`, by restoreSession as the program does it; what the
  // stores tell the user reaches the navigator's snack bars.
  platform::state::ProviderContainer& start(bool behindSplash = false) {
    // Collects what the load reports while there is no container yet to show it.
    QStringList notices;
    // Behind the splash the record starts empty, and the override of
    // authPreferencesReadAtRestoreProvider below leaves the reading to restoreSession. Otherwise
    // the load finishes here, straight from credentials, so refuseRemove does not affect it.
    const auto record = behindSplash
                            ? plovix::AuthPreferences::empty()
                            : platform::runTask(plovix::loadAuthPreferences(
                                  platform::Preferences(store), credentials,
                                  [&notices](const QString& text) { notices.append(text); }));
    plovix::ServiceSettings settings;
    settings.webOrigin = settings.uploadOrigin = settings.shortLinkOrigin = settings.videoOrigin =
        QString::fromStdString(server.baseUrl());
    // On a second start the new container is built before the old one is destroyed, so for a
    // moment both exist over the same stores. References returned by an earlier start() are
    // invalid afterwards.
    container =
        std::make_unique<platform::state::ProviderContainer>(platform::state::ContainerOptions{
            {plovix::sharedPreferencesProvider.overrideWithValue(store),
             plovix::credentialStoreProvider.overrideWithValue(
                 std::shared_ptr<platform::CredentialStore>(guardedCredentials)),
             plovix::storedAuthPreferencesProvider.overrideWithValue(record),
             plovix::authPreferencesReadAtRestoreProvider.overrideWithValue(behindSplash),
             plovix::serviceSettingsProvider.overrideWithValue(settings),
             plovix::rootNavigatorContextProvider.overrideWithValue(navigator),
             plovix::webViewCookieStoreProvider.overrideWithValue(webCookies)},
            plovix::appProviderObservers(),
            &clock});
    // Needs the finished container to reach the navigator. Notices from the load are passed on
    // here, so a test can find snack bars as soon as start() returns.
    plovix::connectStorageNotices(*container, notices);
    return *container;
  }

  plovix::AuthenticationState state() const {
    return container->read(plovix::authenticationStateProvider);
  }
  plovix::Authentication auth() const { return container->read(plovix::authenticationProvider); }

  QStringList snackBarTexts() const {
    QStringList out;
    // Bars add up over several starts because the navigator is kept; a test that wants only the
    // later ones clears the list first.
    for (const auto& bar : navigator->snackBars) out.append(bar.text);
    return out;
  }

  // Counts over the whole test, restarts included: two 503 answers and then a good one make 3.
  size_t homeReads() const {
    size_t n = 0;
    for (const auto& r : server.requests())
      if (r.path == "/home") ++n;
    return n;
  }
};

}  // namespace plovix_test
