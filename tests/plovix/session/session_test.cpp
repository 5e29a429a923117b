#include "ketrion/ketrion.h"
#include "output_capture.h"
#include "platform/logging/logger.h"
#include "session_fixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <coroutine>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace plovix;
using plovix_test::kCookie;
using plovix_test::ScriptedReply;
using plovix_test::SessionFixture;
using Session = SessionFixture;

// Presses the named button of every dialog that opens.
std::function<void(QWidget&)> press(const char* name) {
  return [name](QWidget& dialog) {
    auto* button = dialog.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
  };
}

// The sign-in of the cookie page: store the cookie unconfirmed, confirm it,
// then store the confirmed record or fall back to signed out.
std::optional<UserData> signIn(Session& s, const QString& cookie) {
  auto& c = *s.container;
  c.read(authenticationStateProvider.notifier())
      ->setState(AuthenticationState::awaitingAuthentication());
  auto record = c.read(authPreferencesProvider.notifier());
  record->setAuth(cookie, "", "");
  auto user = platform::runTask(s.auth().onLogin(c.read(authPreferencesProvider)));
  if (s.state().kind() == AuthenticationState::Kind::authenticated) {
    record->setAuth(cookie, user->id(), user->name());
  } else {
    c.read(authenticationStateProvider.notifier())
        ->setState(AuthenticationState::unauthenticated());
  }
  platform::runTask(record->flush());
  return user;
}

// A keyring that keeps what it is given and refuses the kinds of call it
// is told to, as one does after a dismissed unlock prompt.
class RefusingKeyring final : public platform::CredentialStore {
 public:
  bool refuseRead = false, refuseWrite = false, refuseRemove = false;
  QCoro::Task<std::optional<QString>> read(QString key) override {
    if (refuseRead) throw platform::CredentialStoreError("the keyring refused");
    auto pending = values.read(key);
    co_return co_await pending;
  }
  QCoro::Task<void> write(QString key, QString value) override {
    if (refuseWrite) throw platform::CredentialStoreError("the keyring refused");
    auto pending = values.write(key, value);
    co_await pending;
  }
  QCoro::Task<void> remove(QString key) override {
    if (refuseRemove) throw platform::CredentialStoreError("the keyring refused");
    auto pending = values.remove(key);
    co_await pending;
  }
  platform::MemoryCredentialStore values{true};
};

// A keyring that answers a read only when the test lets it, as one waiting
// for the user at an unlock prompt.
class PromptingKeyring final : public platform::CredentialStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override {
    struct Prompt {
      PromptingKeyring* keyring;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<> h) { keyring->waiting = h; }
      void await_resume() const noexcept {}
    };
    co_await Prompt{this};
    auto pending = values.read(key);
    co_return co_await pending;
  }
  QCoro::Task<void> write(QString key, QString value) override { return values.write(key, value); }
  QCoro::Task<void> remove(QString key) override { return values.remove(key); }
  void answer() { std::exchange(waiting, {}).resume(); }
  std::coroutine_handle<> waiting;
  platform::MemoryCredentialStore values{true};
};

// No keyring at all.
class NoKeyring final : public platform::CredentialStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString) override { throw unavailable(); }
  QCoro::Task<void> write(QString, QString) override { throw unavailable(); }
  QCoro::Task<void> remove(QString) override { throw unavailable(); }

 private:
  static platform::SecretServiceUnavailable unavailable() {
    return platform::SecretServiceUnavailable("no secret service");
  }
};

void storeSession(Session& s) {
  platform::runTask(s.credentials->write(kCookieKey, kCookie));
  s.store->setString("userId", "2");
  s.store->setString("userName", "First One");
}

TEST_F(Session, AStoredSessionIsRestored) {
  storeSession(*this);
  start();
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::unauthenticated);
  platform::runTask(auth().restoreSession());
  ASSERT_EQ(state().kind(), AuthenticationState::Kind::authenticated);
  EXPECT_EQ(state().user()->id(), "2");
  EXPECT_EQ(state().user()->screenName(), "first");
  ASSERT_EQ(homeReads(), 1u);
  const auto cookie = server.requests().back().header("cookie").value_or("");
  EXPECT_NE(cookie.find("auth_token=secretTok"), std::string::npos);
  EXPECT_NE(cookie.find("ct0=csrf123"), std::string::npos);
  EXPECT_TRUE(navigator->dialogs.empty());
}

TEST_F(Session, AnIncompleteRecordIsNotRestored) {
  std::vector<QString> messages;
  platform::Logger::setLevel(platform::LogLevel::fine);
  auto sub = platform::Logger::root().onRecord([&](const platform::LogRecord& r) {
    if (r.loggerName == "Authentication") messages.push_back(r.message);
  });
  platform::runTask(credentials->write(kCookieKey, kCookie));  // a cookie without a user id
  start();
  platform::runTask(auth().restoreSession());
  credentials = std::make_shared<platform::MemoryCredentialStore>();
  store->setString("userId", "2");  // a user id without a cookie
  start();
  platform::runTask(auth().restoreSession());
  platform::Logger::setLevel(platform::LogLevel::info);
  EXPECT_EQ(messages,
            (std::vector<QString>{"no previous session exists", "no previous session exists"}));
  EXPECT_EQ(homeReads(), 0u);
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::unauthenticated);
}

TEST_F(Session, APlainCookieMovesIntoTheCredentialStoreOnce) {
  store->setString("cookie", kCookie);
  store->setString("userId", "2");
  start();
  EXPECT_FALSE(store->contains("cookie"));
  EXPECT_FALSE(QString::fromUtf8(store->toJson()).contains("secretTok"));
  EXPECT_EQ(storedCookie(), kCookie);
  EXPECT_EQ(container->read(authPreferencesProvider).cookie, kCookie);
  EXPECT_TRUE(container->read(authPreferencesProvider).isValid());
}

TEST_F(Session, ASignInIsConfirmedBeforeTheCookieIsStored) {
  start();
  std::vector<std::optional<QString>> storedWhileConfirming;
  server.setFallback([](const auto&) { return ScriptedReply{404}; });
  auto user = signIn(*this, kCookie);
  ASSERT_TRUE(user);
  EXPECT_EQ(state(), AuthenticationState::authenticated(*user));
  EXPECT_EQ(storedCookie(), kCookie);
  EXPECT_EQ(store->getString("userId"), "2");
  EXPECT_EQ(store->getString("userName"), "First One");

  // The next start restores it.
  start();
  platform::runTask(auth().restoreSession());
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::authenticated);
}

TEST_F(Session, AnUnconfirmedSignInLeavesNoCookieStored) {
  server.reply("/home", ScriptedReply{503});
  navigator->onDialog = press("logout");
  start();
  EXPECT_FALSE(signIn(*this, kCookie));
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::unauthenticated);
  ASSERT_EQ(navigator->dialogs.size(), 1u);
  EXPECT_EQ(storedCookie(), std::nullopt);
  EXPECT_EQ(store->getString("userId"), "");
  start();
  EXPECT_FALSE(container->read(authPreferencesProvider).isValid());
}

TEST_F(Session, TheRetryDialogRepeatsTheReadOrGivesUp) {
  storeSession(*this);
  server.script("/home", {ScriptedReply{503}, ScriptedReply{503},
                          ScriptedReply{200, {}, {}, plovix_test::homePage(), "text/html"}});
  navigator->onDialog = press("retry");
  start();
  platform::runTask(auth().restoreSession());
  EXPECT_EQ(navigator->dialogs.size(), 2u);
  EXPECT_EQ(homeReads(), 3u);
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::authenticated);

  // "logout" gives up at start and keeps the stored record for next time.
  server.reply("/home", ScriptedReply{503});
  navigator->onDialog = press("logout");
  start();
  platform::runTask(auth().restoreSession());
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::unauthenticated);
  EXPECT_EQ(storedCookie(), kCookie);
  EXPECT_EQ(store->getString("userId"), "2");

  // A dialog closed without an answer gives up too.
  navigator->onDialog = [this](QWidget&) {};
  start();
  auto restoring = auth().restoreSession();
  platform::waitUntil([&] { return navigator->dialogs.size() == 4; });
  auto& open = *navigator->dialogs.back();
  open.closed = true;
  open.resume.resume();
  platform::runTask(std::move(restoring));
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::unauthenticated);
}

// An answer that came but held no signed-in user is not blamed on the
// connection; one that turns the cookie down says to check the cookie.
TEST_F(Session, TheRetryDialogSaysWhatWentWrong) {
  // A home page read whole whose state names nobody.
  const std::string nobody =
      R"(<html><script type="text/javascript" charset="utf-8" nonce=")" + std::string(48, 'a') +
      R"(">window.__INITIAL_STATE__={"entities":{"users":{"entities":{}}},"session":{}};)"
      R"(window.__META_DATA__={"env":"prod"};</script></html>)";
  struct Case {
    const char* name;
    ScriptedReply answer;
    const char* says;
  };
  const Case cases[] = {
      {"unavailable", ScriptedReply{503}, "the service's answer could not be read"},
      {"no state",
       ScriptedReply{200, {}, {}, "<html><body>no state here</body></html>", "text/html"},
       "the service's answer could not be read"},
      {"forbidden", ScriptedReply{403, {}, {}, "<html>forbidden</html>", "text/html"},
       "the service refused the sign-in, please check the cookie"},
      {"unauthorised", ScriptedReply{401},
       "the service refused the sign-in, please check the cookie"},
      {"a cookie naming no user", ScriptedReply{200, {}, {}, nobody, "text/html"},
       "the service refused the sign-in, please check the cookie"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    storeSession(*this);
    server.reply("/home", c.answer);
    navigator->dialogs.clear();
    navigator->onDialog = press("logout");
    start();
    platform::runTask(auth().restoreSession());
    ASSERT_EQ(navigator->dialogs.size(), 1u);
    QStringList texts;
    for (auto* label : navigator->dialogs[0]->widget->findChildren<QLabel*>())
      texts << label->text();
    const QString all = texts.join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(QLatin1String(c.says))) << all.toStdString();
    EXPECT_FALSE(all.contains("connection")) << all.toStdString();
    EXPECT_EQ(state().kind(), AuthenticationState::Kind::unauthenticated);
  }
}

TEST_F(Session, LogoutClearsTheRecordThenTheStateThenTheWebCookies) {
  storeSession(*this);
  start();
  platform::runTask(auth().restoreSession());
  std::vector<QString> events;
  auto a = container->listen(authPreferencesProvider, [&](const AuthPreferences& r) {
    if (r == AuthPreferences::empty()) events.push_back("record cleared");
  });
  auto b = container->listen(authenticationStateProvider, [&](const AuthenticationState& s) {
    if (s.kind() == AuthenticationState::Kind::unauthenticated) events.push_back("signed out");
  });
  webCookies->onClear = [&] { events.push_back("web cookies cleared"); };
  platform::runTask(auth().onLogout());
  EXPECT_EQ(events, (std::vector<QString>{"record cleared", "signed out", "web cookies cleared"}));
  EXPECT_EQ(storedCookie(), std::nullopt);
  EXPECT_FALSE(store->contains("userId"));
  EXPECT_FALSE(store->contains("userName"));

  // The next start offers the sign-in page.
  start();
  platform::runTask(auth().restoreSession());
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::unauthenticated);
}

TEST_F(Session, AFailingWebViewDoesNotStopTheLogout) {
  storeSession(*this);
  webCookies->fail = true;
  start();
  platform::runTask(auth().onLogout());
  EXPECT_EQ(webCookies->clears, 1);
  EXPECT_EQ(storedCookie(), std::nullopt);
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::unauthenticated);
}

// A cookie the credential store refuses to remove is not reported as gone:
// the user is told, the call fails, and a later sign-out removes it.
TEST_F(Session, ACookieTheStoreCannotRemoveIsReportedAndKeptForAnotherTry) {
  storeSession(*this);
  start();
  platform::runTask(auth().restoreSession());
  ASSERT_EQ(state().kind(), AuthenticationState::Kind::authenticated);
  guardedCredentials->refuseRemove = true;
  EXPECT_THROW(platform::runTask(auth().onLogout()), SessionNotRemoved);
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::unauthenticated);
  EXPECT_EQ(container->read(authPreferencesProvider), AuthPreferences::empty());
  EXPECT_EQ(storedCookie(), kCookie);
  std::vector<QString> told;
  for (const auto& bar : navigator->snackBars) told.push_back(bar.text);
  EXPECT_EQ(told, std::vector<QString>{QString::fromLatin1(kSessionNotRemovedMessage)});

  guardedCredentials->refuseRemove = false;
  platform::runTask(auth().onLogout());
  EXPECT_EQ(storedCookie(), std::nullopt);
  EXPECT_EQ(navigator->snackBars.size(), 1u);
}

TEST_F(Session, AClientCannotBeBuiltWithoutBothSessionCookies) {
  platform::runTask(credentials->write(kCookieKey, "auth_token=secretTok"));
  store->setString("userId", "2");
  start();
  EXPECT_ANY_THROW(platform::runTask(container->readFuture(twitterApiV3ProviderSync)));
  platform::runTask(auth().restoreSession());
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::unauthenticated);
  EXPECT_EQ(homeReads(), 0u);
}

TEST(SessionValues, StatesAndRecords) {
  const auto user = UserData::fromV3ByUserLegacy(
      "2", *ketrion_generated::UserLegacy::fromJson(
               R"({"screen_name":"first","created_at":"Sat Jan 01 00:00:00 +0000 2011"})"));
  EXPECT_EQ(AuthenticationState::authenticated(user), AuthenticationState::authenticated(user));
  EXPECT_NE(AuthenticationState::awaitingAuthentication(), AuthenticationState::unauthenticated());
  EXPECT_EQ(AuthenticationState::unauthenticated().user(), std::nullopt);
  EXPECT_EQ(AuthenticationState::awaitingAuthentication().user(), std::nullopt);
  EXPECT_EQ(AuthenticationState::unauthenticated().toString(),
            "AuthenticationState.unauthenticated()");
  EXPECT_TRUE(AuthenticationState::authenticated(user).toString().startsWith(
      "AuthenticationState.authenticated(user: UserData("));
  EXPECT_EQ(AuthenticationState::awaitingAuthentication().mapOrNull<int>({}, [] { return 1; }),
            std::nullopt);
  EXPECT_EQ(AuthenticationState::authenticated(user).when([](const UserData&) { return 1; },
                                                          [] { return 2; }, [] { return 3; }),
            1);

  const AuthPreferences record{kCookie, "First One", "2"};
  EXPECT_FALSE(record.toString().contains("secretTok"));
  EXPECT_FALSE(record.toString().contains("csrf123"));
  EXPECT_TRUE(record.isValid());
  EXPECT_FALSE((AuthPreferences{kCookie, "x", ""}).isValid());
  EXPECT_FALSE((AuthPreferences{"", "x", "2"}).isValid());
}

// Every line printed or logged across restore, sign-in, the retry dialog
// and logout, with the provider logger on and fine records kept.
TEST_F(Session, NoSecretReachesAnyOutput) {
  std::vector<platform::LogRecord> records;
  platform::Logger::setLevel(platform::LogLevel::fine);
  auto sub = platform::Logger::root().onRecord(
      [&](const platform::LogRecord& r) { records.push_back(r); });
  QByteArray printed;
  {
    plovix_test::OutputCapture capture;
    storeSession(*this);
    server.script("/home", {ScriptedReply{503},
                            ScriptedReply{200, {}, {}, plovix_test::homePage(), "text/html"}});
    navigator->onDialog = press("retry");
    start();
    platform::runTask(auth().restoreSession());
    platform::runTask(auth().onLogout());
    server.reply("/home", ScriptedReply{503});
    navigator->onDialog = press("logout");
    signIn(*this, kCookie);
    store->setString("cookie", kCookie);
    start();
    platform::runTask(container->readFuture(twitterApiV3ProviderSync));
    printed = capture.text();
  }
  platform::Logger::setLevel(platform::LogLevel::info);
  ASSERT_EQ(state().kind(), AuthenticationState::Kind::unauthenticated);

  QByteArray logged;
  for (const auto& r : records)
    logged +=
        (r.loggerName + ": " + r.message + " " + r.errorText + " " + r.stackTrace + "\n").toUtf8();
  EXPECT_TRUE(logged.contains("session restored"));
  EXPECT_TRUE(logged.contains("\"twitterApiV3Provider\""));
  EXPECT_TRUE(logged.contains("updated  \"AuthPreferencesProvider\""));
  for (const QByteArray& secret : {QByteArray("secretTok"), QByteArray("csrf123"),
                                   QByteArray(ketrion::ServiceSettings::kDefaultBearerToken)}) {
    EXPECT_FALSE(printed.contains(secret)) << secret.toStdString();
    EXPECT_FALSE(logged.contains(secret)) << secret.toStdString();
  }
  EXPECT_TRUE(printed.contains("/home")) << "the request log was captured";
  if (HasFailure()) std::cerr << logged.toStdString();
}

// Sign-out with a keyring that will not remove the cookie: the user learns
// that it may still be stored, nobody is signed in at the next start, and
// the removal is tried again until it succeeds.
TEST_F(Session, AFailedRemovalAtSignOutIsToldAndTriedAgainAtTheNextStart) {
  auto keyring = std::make_shared<RefusingKeyring>();
  credentials = keyring;
  storeSession(*this);
  start();
  platform::runTask(auth().restoreSession());
  ASSERT_EQ(state().kind(), AuthenticationState::Kind::authenticated);

  keyring->refuseRemove = true;
  EXPECT_THROW(platform::runTask(auth().onLogout()), SessionNotRemoved);
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::unauthenticated);
  EXPECT_EQ(snackBarTexts(), QStringList{cookieNotRemovedText()});
  EXPECT_EQ(platform::runTask(keyring->values.read(kCookieKey)), kCookie);
  EXPECT_EQ(store->getBool(kCookieRemovalPendingKey), true);

  // Still refused: told again, and the cookie left behind signs nobody in.
  navigator->snackBars.clear();
  store->setString("userId", "2");  // even with a user id beside it
  start();
  EXPECT_EQ(snackBarTexts(), QStringList{cookieNotRemovedText()});
  EXPECT_FALSE(container->read(authPreferencesProvider).isValid());
  platform::runTask(auth().restoreSession());
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::unauthenticated);
  EXPECT_EQ(homeReads(), 1u);

  // The keyring lets go: the cookie and the mark are gone.
  keyring->refuseRemove = false;
  navigator->snackBars.clear();
  start();
  EXPECT_EQ(storedCookie(), std::nullopt);
  EXPECT_FALSE(store->contains(kCookieRemovalPendingKey));
  EXPECT_TRUE(navigator->snackBars.empty());
}

// A plain cookie of an older file never stays there: without a keyring
// (memory only) it signs in for this run only, as the screen says once; a
// keyring that refuses it is told, and it too lasts for the run; the next
// start finds no session. No credential is left in the file at any point
// after the start.
TEST_F(Session, APlainCookieLeavesTheFileWhateverTheStore) {
  using Make = std::function<std::shared_ptr<platform::CredentialStore>()>;
  struct Case {
    const char* name;
    Make make;
    QStringList told;
  };
  const Case cases[] = {
      {"no keyring",
       [] {
         return std::make_shared<platform::FallbackCredentialStore>(std::make_unique<NoKeyring>());
       },
       {memoryOnlySignInText()}},
      {"memory", [] { return std::make_shared<platform::MemoryCredentialStore>(); }, {}},
      {"a keyring that refuses",
       [] {
         auto keyring = std::make_shared<RefusingKeyring>();
         keyring->refuseWrite = true;
         return keyring;
       },
       {cookieNotStoredText()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    navigator->snackBars.clear();
    store->setString("cookie", kCookie);
    store->setString("userId", "2");
    credentials = c.make();
    start();
    EXPECT_FALSE(store->contains("cookie"));
    EXPECT_FALSE(QString::fromUtf8(store->toJson()).contains("secretTok"));
    EXPECT_EQ(container->read(authPreferencesProvider).cookie, kCookie);
    EXPECT_TRUE(container->read(authPreferencesProvider).isValid());
    EXPECT_EQ(snackBarTexts(), c.told);
    // The next run: nothing left to sign in with.
    credentials = c.make();
    start();
    EXPECT_FALSE(store->contains("cookie"));
    EXPECT_FALSE(container->read(authPreferencesProvider).isValid());
  }
}

// A keyring that refuses to give the stored sign-in at start: the user is
// told and nobody is signed in.
TEST_F(Session, AKeyringThatRefusesToReadAtStartIsTold) {
  auto keyring = std::make_shared<RefusingKeyring>();
  credentials = keyring;
  storeSession(*this);
  keyring->refuseRead = true;
  start();
  EXPECT_EQ(snackBarTexts(), QStringList{cookieNotReadText()});
  EXPECT_FALSE(container->read(authPreferencesProvider).isValid());
  platform::runTask(auth().restoreSession());
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::unauthenticated);
  EXPECT_EQ(homeReads(), 0u);
}

// A keyring that refuses to store a new sign-in: the user is told that it
// lasts only for the run, and what the keyring still holds is removed at the
// next start, as it is not this session's.
TEST_F(Session, AKeyringThatRefusesToStoreASignInIsTold) {
  auto keyring = std::make_shared<RefusingKeyring>();
  credentials = keyring;
  platform::runTask(keyring->values.write(kCookieKey, "ct0=old; auth_token=oldTok"));
  start();
  keyring->refuseWrite = true;
  keyring->refuseRemove = true;
  ASSERT_TRUE(signIn(*this, kCookie));
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::authenticated);
  EXPECT_EQ(snackBarTexts(), QStringList{cookieNotStoredText()});
  // The client built anew for the confirmed record ends before the test.
  platform::runTask(container->readFuture(twitterApiV3ProviderSync));
  EXPECT_EQ(store->getBool(kCookieRemovalPendingKey), true);
  keyring->refuseWrite = keyring->refuseRemove = false;
  start();
  EXPECT_EQ(storedCookie(), std::nullopt);
  EXPECT_FALSE(container->read(authPreferencesProvider).isValid());
}

// The program reads the keyring behind the splash page: the container is
// made at once, and the restore waits, with no time limit of its own, for
// as long as the keyring takes to answer, then restores the session.
TEST_F(Session, TheKeyringIsReadBehindTheSplashForAsLongAsItTakes) {
  auto keyring = std::make_shared<PromptingKeyring>();
  credentials = keyring;
  platform::runTask(keyring->values.write(kCookieKey, kCookie));
  store->setString("userId", "2");
  start(/*behindSplash=*/true);
  EXPECT_FALSE(container->read(authPreferencesProvider).isValid());
  auto restoring = auth().restoreSession();
  clock.advance(std::chrono::minutes(10));
  QCoreApplication::processEvents();
  ASSERT_TRUE(keyring->waiting) << "the keyring was not asked";
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::unauthenticated);
  keyring->answer();
  platform::runTask(std::move(restoring));
  EXPECT_EQ(container->read(authPreferencesProvider).cookie, kCookie);
  EXPECT_EQ(state().kind(), AuthenticationState::Kind::authenticated);
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A damaged preference file holding the sign-in: the copy kept holds none
// of it, the sign-in moves on as from a clean file (into the keyring, or
// memory without one) with its user, and the user learns what became of
// it. A sign-in that does not read, or comes without its user, is said to
// be lost, and nobody is signed in.
TEST_F(Session, ADamagedFileGivesUpItsSignInAndKeepsNoneOfIt) {
  const QByteArray cookie = kCookie.toUtf8();
  struct Case {
    const char* name;
    QByteArray bytes;
    bool keyring;
    bool signedIn;
    QStringList told;
  };
  const QByteArray whole = "{\n  \"cookie\": \"" + cookie +
                           "\",\n  \"theme\": 3,\n  \"userId\": \"2\",\n  \"userName\": \"Fir";
  const Case cases[] = {
      {"whole", whole, true, true, {cookieTakenFromDamagedFileText(true)}},
      {"whole, no keyring",
       whole,
       false,
       true,
       {cookieTakenFromDamagedFileText(false), memoryOnlySignInText()}},
      {"cut inside the cookie",
       "{\n  \"userId\": \"2\",\n  \"cookie\": \"ct0=csrf123; auth_tok",
       true,
       false,
       {cookieLostWithDamagedFileText()}},
      {"without its user",
       "{\n  \"cookie\": \"" + cookie + "\",\n  \"the",
       true,
       false,
       {cookieLostWithDamagedFileText()}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = dir.filePath(QStringLiteral("case%1").arg(++n));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath("prefs.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    store = std::make_shared<platform::PreferenceStore>(path, platform::PreferenceStore::Writer(),
                                                        loginSalvage());
    credentials = c.keyring ? std::make_shared<platform::MemoryCredentialStore>(true)
                            : std::shared_ptr<platform::CredentialStore>(
                                  std::make_shared<platform::FallbackCredentialStore>(
                                      std::make_unique<NoKeyring>()));
    navigator->snackBars.clear();
    start();
    const QStringList kept = QDir(folder).entryList({"prefs.json.damaged-*"});
    ASSERT_EQ(kept.size(), 1);
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
      EXPECT_FALSE(fileBytes(QDir(folder).filePath(name)).contains("secretTok"))
          << name.toStdString();
      EXPECT_FALSE(fileBytes(QDir(folder).filePath(name)).contains("csrf123"))
          << name.toStdString();
    }
    const QStringList texts = snackBarTexts().join('\n').split('\n');
    for (const QString& text : c.told) EXPECT_TRUE(texts.contains(text)) << text.toStdString();
    EXPECT_EQ(container->read(authPreferencesProvider).isValid(), c.signedIn);
    if (!c.signedIn) continue;
    EXPECT_EQ(container->read(authPreferencesProvider).cookie, kCookie);
    EXPECT_EQ(store->getString("userId"), "2");
    EXPECT_TRUE(fileBytes(path).contains("\"userId\": \"2\""));
    if (c.keyring) {
      EXPECT_EQ(storedCookie(), kCookie);
    }
    platform::runTask(auth().restoreSession());
    EXPECT_EQ(state().kind(), AuthenticationState::Kind::authenticated);
  }
}

#ifdef Q_OS_UNIX
// The folder and the file in it cannot be written for the time it lives
// (for root, by acting as an unprivileged user meanwhile).
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& folder) : folder_(QFile::encodeName(folder)) {
    ::chmod(folder_.constData(), 0555);
    if (::geteuid() == 0) asRoot_ = ::seteuid(65534) == 0;
  }
  ~ReadOnlyFolder() {
    if (asRoot_) (void)::seteuid(0);
    ::chmod(folder_.constData(), 0755);
  }

 private:
  QByteArray folder_;
  bool asRoot_ = false;
};

// A cookie in a preference file that cannot be written stays there, and
// signs in again at every start: the user is told so and why, nothing says
// it was removed or lasts only for the run, and no credential store gets a
// copy of it.
TEST_F(Session, ACookieInAFileThatCannotBeWrittenIsSaidToStay) {
  const QString path = dir.filePath("prefs.json");
  store->setString("cookie", kCookie);
  store->setString("userId", "2");
  ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
  ::chmod(QFile::encodeName(path).constData(), 0644);
  for (bool keyring : {true, false}) {
    SCOPED_TRACE(keyring ? "keyring" : "no keyring");
    std::vector<platform::LogRecord> records;
    auto sub = platform::Logger::root().onRecord(
        [&](const platform::LogRecord& r) { records.push_back(r); });
    auto memory = std::make_shared<platform::MemoryCredentialStore>(true);
    credentials =
        keyring
            ? std::shared_ptr<platform::CredentialStore>(memory)
            : std::make_shared<platform::FallbackCredentialStore>(std::make_unique<NoKeyring>());
    navigator->snackBars.clear();
    {
      ReadOnlyFolder readOnly(dir.path());
      store = std::make_shared<platform::PreferenceStore>(path, platform::PreferenceStore::Writer(),
                                                          loginSalvage());
      start();
    }
    EXPECT_EQ(snackBarTexts(),
              QStringList{cookieLeftInFileText(platform::FileWriteFailure::notWritable)});
    EXPECT_TRUE(fileBytes(path).contains("secretTok"));
    EXPECT_TRUE(container->read(authPreferencesProvider).isValid());
    EXPECT_EQ(container->read(authPreferencesProvider).cookie, kCookie);
    EXPECT_EQ(platform::runTask(memory->read(kCookieKey)), std::nullopt);
    for (const auto& r : records) {
      EXPECT_FALSE(r.message.contains("removed the session cookie")) << r.message.toStdString();
      EXPECT_FALSE(r.message.contains("secretTok")) << r.message.toStdString();
    }
  }
}
#endif

}  // namespace
