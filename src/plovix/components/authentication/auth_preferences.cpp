#include "plovix/components/authentication/auth_preferences.h"

#include "platform/logging/logger.h"
#include "platform/secrets/credential_store.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/typed_reads.h"

#include <QHash>

namespace plovix {

using platform::state::Ref;

namespace {
const platform::Logger& logger() {
  return platform::Logger::get(QStringLiteral("AuthPreferencesNotifier"));
}
}  // namespace

size_t AuthPreferences::hash() const { return qHashMulti(0x41757468u, cookie, userName, userId); }

QString AuthPreferences::toString() const {
  return QStringLiteral("AuthPreferences(userName: %1, userId: %2, cookie: %3)")
      .arg(userName, userId,
           cookie.isEmpty() ? QStringLiteral("none") : QStringLiteral("<redacted>"));
}

QCoro::Task<AuthPreferences> loadAuthPreferences(platform::Preferences prefs,
                                                 std::shared_ptr<platform::CredentialStore> store) {
  const QString key = QString::fromLatin1(kCookieKey);
  if (prefs.store()->contains(prefs.buildKey(key))) {
    const QString plain = prefs::readString(prefs, key, QString());
    if (!plain.isEmpty()) {
      auto moving = store->write(key, plain);
      co_await moving;
    }
    // Removed only once the protected copy is written, so nothing is lost.
    prefs.remove(key);
    logger().info(QStringLiteral("moved the session cookie into the credential store"));
  }
  AuthPreferences record;
  auto reading = store->read(key);
  record.cookie = (co_await reading).value_or(QString());
  record.userId = prefs::readString(prefs, "userId", QString());
  record.userName = prefs::readString(prefs, "userName", QString());
  co_return record;
}

CredentialWriteQueue::CredentialWriteQueue() : state_(std::make_shared<State>()) {}

void CredentialWriteQueue::enqueue(std::function<QCoro::Task<void>()> operation) {
  state_->operations.push_back(std::move(operation));
  if (!state_->running) drain(state_);
}

QCoro::Task<void> CredentialWriteQueue::drain(std::shared_ptr<State> state) {
  state->running = true;
  while (!state->operations.empty()) {
    auto operation = std::move(state->operations.front());
    state->operations.pop_front();
    try {
      auto pending = operation();
      co_await pending;
    } catch (const std::exception& e) {
      // The error's type only: a store's message might quote what it held.
      logger().warning(QStringLiteral("unable to update the stored session (%1)")
                           .arg(platform::runtimeTypeName(e)));
    }
  }
  state->running = false;
  auto waiters = std::move(state->waiters);
  state->waiters.clear();
  for (auto handle : waiters) handle.resume();
}

QCoro::Task<void> CredentialWriteQueue::idle() const {
  struct Awaiter {
    State* state;
    bool await_ready() const noexcept { return !state->running; }
    void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
    void await_resume() const noexcept {}
  };
  auto keep = state_;
  co_await Awaiter{keep.get()};
}

AuthPreferencesNotifier::AuthPreferencesNotifier(
    platform::Preferences prefs, std::shared_ptr<platform::CredentialStore> credentials,
    AuthPreferences initial)
    : StateNotifier(std::move(initial)),
      prefs_(std::move(prefs)),
      credentials_(std::move(credentials)) {}

void AuthPreferencesNotifier::setAuth(const QString& cookie, const QString& userId,
                                      const QString& userName) {
  setState({cookie, userName, userId});
  auto store = credentials_;
  const QString key = QString::fromLatin1(kCookieKey);
  if (!cookie.isEmpty() && !userId.isEmpty()) {
    writes_.enqueue([store, key, cookie] { return store->write(key, cookie); });
  } else {
    writes_.enqueue([store, key] { return store->remove(key); });
  }
  prefs_.setString("userId", userId);
  prefs_.setString("userName", userName);
}

void AuthPreferencesNotifier::clearAuth() {
  setState(AuthPreferences::empty());
  auto store = credentials_;
  const QString key = QString::fromLatin1(kCookieKey);
  writes_.enqueue([store, key] { return store->remove(key); });
  prefs_.remove("userName");
  prefs_.remove("userId");
}

namespace {

// A removal whose failure is kept for the one who asked, not only logged.
QCoro::Task<void> removeKeepingFailure(std::shared_ptr<platform::CredentialStore> store,
                                       QString key, std::shared_ptr<std::exception_ptr> failure) {
  try {
    auto removing = store->remove(key);
    co_await removing;
  } catch (...) {
    *failure = std::current_exception();
  }
}

}  // namespace

QCoro::Task<void> AuthPreferencesNotifier::clearAuthAndRemoveCookie() {
  setState(AuthPreferences::empty());
  auto failure = std::make_shared<std::exception_ptr>();
  auto store = credentials_;
  const QString key = QString::fromLatin1(kCookieKey);
  writes_.enqueue([store, key, failure] { return removeKeepingFailure(store, key, failure); });
  prefs_.remove("userName");
  prefs_.remove("userId");
  auto waiting = writes_.idle();
  co_await waiting;
  if (*failure) std::rethrow_exception(*failure);
}

const platform::state::Provider<std::shared_ptr<platform::CredentialStore>> credentialStoreProvider(
    [](const Ref&) {
      return std::shared_ptr<platform::CredentialStore>(platform::makeSystemCredentialStore());
    });

const platform::state::Provider<AuthPreferences> storedAuthPreferencesProvider(
    [](const Ref&) -> AuthPreferences {
      throw UnimplementedError("the login record is loaded at start");
    });

const platform::state::StateNotifierProvider<AuthPreferencesNotifier> authPreferencesProvider(
    [](const Ref& ref) {
      return std::make_shared<AuthPreferencesNotifier>(ref.watch(*preferencesProvider(QString())),
                                                       ref.read(credentialStoreProvider),
                                                       ref.read(storedAuthPreferencesProvider));
    },
    {QStringLiteral("AuthPreferencesProvider")});

}  // namespace plovix
