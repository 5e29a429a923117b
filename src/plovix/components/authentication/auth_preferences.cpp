/*
 * Loads the login record at start and afterwards keeps state, preferences and credential store in
 * step. Loading first moves a cookie found in the preference file, then finishes a pending
 * removal, or else takes the cookie from what the file held or from the store. Later changes reach
 * the state and the preferences at once, while cookie writes and removals wait their turn in a
 * queue. A mark in the preferences covers that delay: it goes only when the store has confirmed a
 * removal or a newer write, so an interrupted sign-out is finished at the next start.
 */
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

// Covers the same three fields as operator==, so equal records hash alike; a field added to the
// record belongs here too.
size_t AuthPreferences::hash() const { return qHashMulti(0x41757468u, cookie, userName, userId); }

// Shows only whether a cookie is present, so the text can go into a log.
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

namespace {

// Why the file cannot be written, in the user's words.
QString whyNotWritten(platform::FileWriteFailure reason) {
  // Reasons without a case of their own fall to the read-only wording, and so would `none`;
  // loadAuthPreferences asks for this text only when there is a real reason.
  switch (reason) {
    case platform::FileWriteFailure::diskFull:
      return QStringLiteral("the disk is full");
    case platform::FileWriteFailure::busy:
      return QStringLiteral("another program holds it");
    default:
      return QStringLiteral("it or its folder is read-only");
  }
}

// Where a cookie of the preference file comes from: the clean file, or a
// damaged one it was read out of at start.
struct PlainCookie {
  // Emptied when the sign-in is incomplete, so a non-empty value can be used for this run.
  QString value;
  bool fromDamagedFile = false;
  // Whole enough to sign in with: the user's id came out of the damaged
  // file too.
  bool complete = true;
};

// The clean file wins: when it has the key, even with an empty value, nothing salvaged is looked
// at. Otherwise the salvaged cookie, id and name are taken together. The result is nullopt only
// when no cookie was salvaged and none was reported unreadable; an unreadable one gives an
// incomplete PlainCookie, so that the caller can tell the user of the loss.
std::optional<PlainCookie> plainCookieOf(platform::Preferences& prefs, const QString& key) {
  platform::PreferenceStore& store = *prefs.store();
  if (store.contains(prefs.buildKey(key)))
    return PlainCookie{prefs::readString(prefs, key, QString())};
  auto salvaged = store.takeSalvaged(prefs.buildKey(key));
  const QString idKey = QStringLiteral("userId");
  const QString nameKey = QStringLiteral("userName");
  auto userId = store.takeSalvaged(prefs.buildKey(idKey));
  auto userName = store.takeSalvaged(prefs.buildKey(nameKey));
  const bool unreadable = store.salvaged().unreadable.contains(prefs.buildKey(key));
  if (!unreadable && (!salvaged || salvaged->isEmpty())) return std::nullopt;
  PlainCookie cookie{salvaged.value_or(QString()), true};
  // A cookie "abc" salvaged without a user id is incomplete: its value is cleared below and the
  // caller reports it lost. With id "7" it is complete, and the id and name return to the
  // preferences unless an id is already there.
  cookie.complete = !cookie.value.isEmpty() && userId && !userId->isEmpty();
  // The rest of the sign-in goes back where it was; without it the cookie
  // signs nobody in and is not kept.
  if (cookie.complete && !store.contains(prefs.buildKey(idKey)))
    prefs.update({{idKey, *userId}, {nameKey, userName.value_or(QString())}});
  if (!cookie.complete) cookie.value.clear();
  return cookie;
}

}  // namespace

// Names the same three keys that plainCookieOf takes back out; change the two together.
platform::PreferenceStore::Salvage loginSalvage() {
  return {{QString::fromLatin1(kCookieKey)},
          {QStringLiteral("userId"), QStringLiteral("userName")}};
}

QString cookieLeftInFileText(platform::FileWriteFailure reason) {
  return QStringLiteral(
             "The sign-in stays in clear text in the settings file, which cannot be written (%1). "
             "Once it can, Plovix takes the sign-in out of it at the next start.")
      .arg(whyNotWritten(reason));
}

QString cookieTakenFromDamagedFileText(bool keyring) {
  return keyring ? QStringLiteral(
                       "The damaged settings file's copy holds no sign-in: the sign-in was taken "
                       "out of it and moved to the keyring.")
                 : QStringLiteral(
                       "The damaged settings file's copy holds no sign-in: the sign-in was taken "
                       "out of it.");
}

QString cookieLostWithDamagedFileText() {
  return QStringLiteral(
      "The sign-in in the damaged settings file could not be read, and the copy kept holds none "
      "of it: please sign in again.");
}

QCoro::Task<AuthPreferences> loadAuthPreferences(platform::Preferences prefs,
                                                 std::shared_ptr<platform::CredentialStore> store,
                                                 TellUser tell) {
  const QString key = QString::fromLatin1(kCookieKey);
  // An empty `tell` is allowed and makes the notices silent. The reference stays valid across the
  // awaits because `tell` is a parameter, kept in the coroutine's frame.
  const auto say = [&tell](const QString& text) {
    if (tell) tell(text);
  };
  // The file never keeps a credential past the start when it can be
  // written: a cookie an older version left there, or one read out of a
  // damaged file, goes into the credential store and leaves the file, even
  // when that store keeps it only for this run (no keyring) or refuses it;
  // the run then signs in with it from memory. A file that cannot be
  // written keeps it, and the user learns so.
  std::optional<QString> plainForRun;
  if (auto plain = plainCookieOf(prefs, key)) {
    // For a damaged file the question is whether secrets stayed in it; for a clean one, whether it
    // can be written now. Any reason other than `none` skips the move, so a cookie in a busy file
    // stays there, is reported, and still signs this run in.
    platform::PreferenceStore& file = *prefs.store();
    const platform::PreferenceStore::Salvaged& damage = file.salvaged();
    const platform::FileWriteFailure blocked =
        plain->fromDamagedFile
            ? (damage.secretsLeftInFile ? damage.why : platform::FileWriteFailure::none)
            : file.writeBlocked();
    // Stays false when the store refuses the cookie, so the later notice does not claim that it
    // went to the keyring.
    bool moved = false;
    if (blocked == platform::FileWriteFailure::none && !plain->value.isEmpty()) {
      try {
        auto moving = store->write(key, plain->value);
        co_await moving;
        moved = true;
        logger().info(store->keepsValues()
                          ? QStringLiteral("moved the session cookie into the credential store")
                          : QStringLiteral("the session cookie is kept in memory for this run"));
      } catch (const std::exception& e) {
        logFailure(QStringLiteral("unable to move the session cookie into the credential store"),
                   e);
        say(cookieNotStoredText());
      }
    }
    platform::FileWriteFailure left = blocked;
    // Comes after the attempt to store the cookie, so the file's copy is not dropped before the
    // store was tried. An empty value is not stored, but its key is removed all the same.
    if (!plain->fromDamagedFile && blocked == platform::FileWriteFailure::none) {
      if (prefs.remove(key)) {
        logger().info(QStringLiteral("removed the session cookie from the preference file"));
      } else {
        // The file looked writable, yet the removal failed: the reason of that write is reported
        // instead.
        left = file.lastWriteFailure();
      }
    }
    if (left != platform::FileWriteFailure::none) {
      logger().warning(QStringLiteral(
          "the session cookie stays in the preference file, which cannot be written"));
      say(cookieLeftInFileText(left));
    } else if (plain->fromDamagedFile) {
      logger().info(
          plain->complete
              ? QStringLiteral("took the session cookie out of the damaged preference file")
              : QStringLiteral("the damaged preference file's session cookie is lost"));
      // The keyring is named only if the move succeeded and the store keeps values beyond this
      // run; a memory-only store gets the shorter text.
      say(plain->complete ? cookieTakenFromDamagedFileText(moved && store->keepsValues())
                          : cookieLostWithDamagedFileText());
    }
    // An empty value leaves plainForRun unset, so the credential store is asked below.
    if (!plain->value.isEmpty()) plainForRun = plain->value;
  }
  AuthPreferences record;
  // Tested before plainForRun, so a cookie just moved from the file is removed again and does not
  // undo the sign-out. The mark goes only after the store has removed the cookie; on failure it
  // stays and the next start tries again.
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
  } else if (plainForRun) {
    // What the file held is this run's sign-in, wherever it went.
    record.cookie = *plainForRun;
  } else {
    try {
      auto reading = store->read(key);
      // No stored cookie is an ordinary signed-out start and gives an empty string without a
      // notice; only an exception is told.
      record.cookie = (co_await reading).value_or(QString());
    } catch (const std::exception& e) {
      logFailure(QStringLiteral("unable to read the session cookie"), e);
      say(cookieNotReadText());
    }
  }
  // Read on every path, so the record may carry an id without a cookie; isValid() is then false.
  record.userId = prefs::readString(prefs, "userId", QString());
  record.userName = prefs::readString(prefs, "userName", QString());
  co_return record;
}

CredentialWriteQueue::CredentialWriteQueue() : state_(std::make_shared<State>()) {}

// Starts a drain only when none is running; otherwise the running one reaches the new operation in
// its turn. QCoro tasks start eagerly, so with an idle queue the operation begins inside this call
// and may even end there.
void CredentialWriteQueue::enqueue(Operation operation) {
  state_->operations.push_back(std::move(operation));
  if (!state_->running) drain(state_);
}

// Holds the state by shared pointer, so writes already queued still run when the queue object is
// destroyed. An operation that throws a std::exception is logged and gets onFailed, and the loop
// goes on with the next.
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
  // The list is moved out before resuming: a resumed waiter may call idle() again and add itself
  // while the loop runs. Waiters resume after the callbacks of the operations they waited for, so
  // they see the results.
  auto waiters = std::move(state->waiters);
  state->waiters.clear();
  for (auto handle : waiters) handle.resume();
}

// Returns at once when nothing runs, otherwise when the queue has run dry; a write added during
// the wait prolongs it. The local copy keeps the state alive for the awaiter's raw pointer.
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
  // The state changes before anything is stored, so a refused write still leaves this run signed
  // in.
  setState({cookie, userName, userId});
  const QString key = QString::fromLatin1(kCookieKey);
  const QString pendingKey = QString::fromLatin1(kCookieRemovalPendingKey);
  // A cookie an older version left in the file belongs to an older session.
  std::vector<platform::PreferenceStore::Change> changes{{key, std::nullopt}};
  // Only a cookie with a user id is stored. setAuth("abc", "", "") shows the cookie in the state
  // but takes the other branch, which removes whatever the store held.
  if (!cookie.isEmpty() && !userId.isEmpty()) {
    // The callbacks capture copies, not `this`, because the queue may run them after the notifier
    // is gone.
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
    // The mark must be written before the removal is queued: a removal that ends at once clears
    // it, and a later write would set it again for nothing.
    prefs_.update(changes);
    removeCookie({});
  }
}

QCoro::Task<void> AuthPreferencesNotifier::load() {
  if (loaded_) co_return;
  // Set before the first await, so a second call made meanwhile returns at once, without waiting
  // for the record.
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
  // Needs the pending mark stored by the caller beforehand.
  auto store = credentials_;
  auto prefs = prefs_;
  auto removals = removalsQueued_;
  const QString key = QString::fromLatin1(kCookieKey);
  const QString pendingKey = QString::fromLatin1(kCookieRemovalPendingKey);
  // Counted when asked, not when run. If a sign-in's write is still queued at sign-out, it ends
  // with the count at 1 and leaves the mark; the removal then brings the count to 0 and clears it.
  ++*removals;
  writes_.enqueue({[store, key] { return store->remove(key); },
                   [prefs, pendingKey, removals]() mutable {
                     // With two removals queued, the first goes from 2 to 1 and keeps the mark,
                     // the second from 1 to 0 and clears it.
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
  // The removal is already queued, so waiting for the queue includes it, and its failure callback
  // has set the flag before the wait ends.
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

// Throws when read without an override, so a forgotten load at start does not pass for a
// signed-out user.
const platform::state::Provider<AuthPreferences> storedAuthPreferencesProvider(
    [](const Ref&) -> AuthPreferences {
      throw UnimplementedError("the login record is loaded at start");
    });

const platform::state::Provider<bool> authPreferencesReadAtRestoreProvider([](const Ref&) {
  return false;
});

// The stored record must be overridden before this is first read, or building the notifier throws.
// Failures told by the notifier go to the storage notices.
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
