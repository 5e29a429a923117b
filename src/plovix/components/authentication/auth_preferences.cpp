#include "plovix/components/authentication/auth_preferences.h"

#include "platform/logging/logger.h"
#include "platform/secrets/credential_store.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/storage_notices.h"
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

QString cookieNotRemovedText() { return QString::fromLatin1(kSessionNotRemovedMessage); }

QString cookieNotStoredText() {
  return QStringLiteral(
      "The keyring did not store the sign-in: it is kept only until Plovix closes.");
}

QString cookieNotReadText() {
  return QStringLiteral("The keyring did not give the stored sign-in: please sign in again.");
}

namespace {

// The error's type only: a store's message might quote what it held.
void logFailure(const QString& what, const std::exception& e) {
  logger().warning(QStringLiteral("%1 (%2)").arg(what, platform::runtimeTypeName(e)));
}

}  // namespace

QCoro::Task<AuthPreferences> loadAuthPreferences(platform::Preferences prefs,
                                                 std::shared_ptr<platform::CredentialStore> store,
                                                 TellUser tell) {
  const QString key = QString::fromLatin1(kCookieKey);
  const auto say = [&tell](const QString& text) {
    if (tell) tell(text);
  };
  // The file never keeps a credential past the start: a cookie an older
  // version left there goes into the credential store, and leaves the file
  // even when that store keeps it only for this run (no keyring) or refuses
  // it; the run then signs in with it from memory.
  QString keptForRun;
  if (prefs.store()->contains(prefs.buildKey(key))) {
    const QString plain = prefs::readString(prefs, key, QString());
    bool kept = plain.isEmpty();
    if (!kept) {
      try {
        auto moving = store->write(key, plain);
        co_await moving;
        kept = true;
        logger().info(store->keepsValues()
                          ? QStringLiteral("moved the session cookie into the credential store")
                          : QStringLiteral("the session cookie is kept in memory for this run"));
      } catch (const std::exception& e) {
        logFailure(QStringLiteral("unable to move the session cookie into the credential store"),
                   e);
        say(cookieNotStoredText());
      }
    }
    if (!kept) keptForRun = plain;
    prefs.remove(key);
    logger().info(QStringLiteral("removed the session cookie from the preference file"));
  }
  AuthPreferences record;
  if (prefs::readBool(prefs, QString::fromLatin1(kCookieRemovalPendingKey), false)) {
    // Signed out last time: nobody is signed in, whether or not it goes now.
    try {
      auto removing = store->remove(key);
      co_await removing;
      prefs.remove(QString::fromLatin1(kCookieRemovalPendingKey));
    } catch (const std::exception& e) {
      logFailure(QStringLiteral("unable to remove the session cookie"), e);
      say(cookieNotRemovedText());
    }
  } else {
    try {
      auto reading = store->read(key);
      record.cookie = (co_await reading).value_or(keptForRun);
    } catch (const std::exception& e) {
      logFailure(QStringLiteral("unable to read the session cookie"), e);
      record.cookie = keptForRun;
      if (keptForRun.isEmpty()) say(cookieNotReadText());
    }
  }
  record.userId = prefs::readString(prefs, "userId", QString());
  record.userName = prefs::readString(prefs, "userName", QString());
  co_return record;
}

CredentialWriteQueue::CredentialWriteQueue() : state_(std::make_shared<State>()) {}

void CredentialWriteQueue::enqueue(Operation operation) {
  state_->operations.push_back(std::move(operation));
  if (!state_->running) drain(state_);
}

QCoro::Task<void> CredentialWriteQueue::drain(std::shared_ptr<State> state) {
  state->running = true;
  while (!state->operations.empty()) {
    Operation operation = std::move(state->operations.front());
    state->operations.pop_front();
    bool done = false;
    try {
      auto pending = operation.run();
      co_await pending;
      done = true;
    } catch (const std::exception& e) {
      logFailure(QStringLiteral("unable to update the stored session"), e);
    }
    if (done && operation.onDone) operation.onDone();
    if (!done && operation.onFailed) operation.onFailed();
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
    AuthPreferences initial, TellUser tell)
    : StateNotifier(std::move(initial)),
      prefs_(std::move(prefs)),
      credentials_(std::move(credentials)),
      tell_(std::move(tell)) {}

void AuthPreferencesNotifier::setAuth(const QString& cookie, const QString& userId,
                                      const QString& userName) {
  setState({cookie, userName, userId});
  const QString key = QString::fromLatin1(kCookieKey);
  const QString pendingKey = QString::fromLatin1(kCookieRemovalPendingKey);
  // A cookie an older version left in the file belongs to an older session.
  std::vector<platform::PreferenceStore::Change> changes{{key, std::nullopt}};
  if (!cookie.isEmpty() && !userId.isEmpty()) {
    auto store = credentials_;
    auto prefs = prefs_;
    auto tell = tell_;
    auto removals = removalsQueued_;
    writes_.enqueue({[store, key, cookie] { return store->write(key, cookie); },
                     [prefs, pendingKey, removals]() mutable {
                       // The new cookie took the old one's place.
                       if (*removals == 0) prefs.remove(pendingKey);
                     },
                     [prefs, pendingKey, tell]() mutable {
                       // Whatever the store holds now is not this session's.
                       prefs.setBool(pendingKey, true);
                       if (tell) tell(cookieNotStoredText());
                     }});
    changes.push_back({QStringLiteral("userId"), userId});
    changes.push_back({QStringLiteral("userName"), userName});
    prefs_.update(changes);
  } else {
    changes.push_back({QStringLiteral("userId"), userId});
    changes.push_back({QStringLiteral("userName"), userName});
    changes.push_back({pendingKey, true});
    prefs_.update(changes);
    removeCookie({});
  }
}

QCoro::Task<void> AuthPreferencesNotifier::load() {
  if (loaded_) co_return;
  loaded_ = true;
  auto alive = ticket();
  auto loading = loadAuthPreferences(prefs_, credentials_, tell_);
  AuthPreferences record = co_await loading;
  if (alive) setState(std::move(record));
}

void AuthPreferencesNotifier::clearAuth() {
  clearRecord();
  auto tell = tell_;
  removeCookie([tell] {
    if (tell) tell(cookieNotRemovedText());
  });
}

// The mark of a pending removal goes in the same write: until the store
// confirms the removal, the next start removes the cookie again.
void AuthPreferencesNotifier::clearRecord() {
  setState(AuthPreferences::empty());
  prefs_.update({{QString::fromLatin1(kCookieRemovalPendingKey), true},
                 {QString::fromLatin1(kCookieKey), std::nullopt},
                 {QStringLiteral("userName"), std::nullopt},
                 {QStringLiteral("userId"), std::nullopt}});
}

// The pending mark is already stored: it goes only once the store confirmed.
void AuthPreferencesNotifier::removeCookie(std::function<void()> onFailed) {
  auto store = credentials_;
  auto prefs = prefs_;
  auto removals = removalsQueued_;
  const QString key = QString::fromLatin1(kCookieKey);
  const QString pendingKey = QString::fromLatin1(kCookieRemovalPendingKey);
  ++*removals;
  writes_.enqueue({[store, key] { return store->remove(key); },
                   [prefs, pendingKey, removals]() mutable {
                     if (--*removals == 0) prefs.remove(pendingKey);
                   },
                   [prefs, pendingKey, onFailed, removals]() mutable {
                     --*removals;
                     prefs.setBool(pendingKey, true);
                     if (onFailed) onFailed();
                   }});
}

QCoro::Task<void> AuthPreferencesNotifier::clearAuthAndRemoveCookie() {
  clearRecord();
  auto failed = std::make_shared<bool>(false);
  removeCookie([failed] { *failed = true; });
  auto waiting = writes_.idle();
  co_await waiting;
  if (*failed)
    throw platform::CredentialStoreError(
        QStringLiteral("the credential store did not remove the cookie"));
}

const platform::state::Provider<std::shared_ptr<platform::CredentialStore>> credentialStoreProvider(
    [](const Ref&) {
      return std::shared_ptr<platform::CredentialStore>(platform::makeSystemCredentialStore());
    });

const platform::state::Provider<AuthPreferences> storedAuthPreferencesProvider(
    [](const Ref&) -> AuthPreferences {
      throw UnimplementedError("the login record is loaded at start");
    });

const platform::state::Provider<bool> authPreferencesReadAtRestoreProvider([](const Ref&) {
  return false;
});

const platform::state::StateNotifierProvider<AuthPreferencesNotifier> authPreferencesProvider(
    [](const Ref& ref) {
      auto notices = ref.read(storageNoticesProvider);
      return std::make_shared<AuthPreferencesNotifier>(
          ref.watch(*preferencesProvider(QString())), ref.read(credentialStoreProvider),
          ref.read(storedAuthPreferencesProvider),
          [notices](const QString& text) { notices->tell(text); });
    },
    {QStringLiteral("AuthPreferencesProvider")});

}  // namespace plovix
