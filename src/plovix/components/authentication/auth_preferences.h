#pragma once
// The login record: the session cookie string, the user's id and display
// name. The cookie lives only in the platform's credential store; the id and
// the name in the preference store under global keys.

#include "platform/prefs/preferences.h"
#include "platform/state/providers.h"

#include <QCoroTask>
#include <QString>

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>

namespace platform {
class CredentialStore;
}

namespace plovix {

struct AuthPreferences {
  QString cookie;
  QString userName;
  QString userId;

  static AuthPreferences empty() { return {}; }
  bool isValid() const { return !cookie.isEmpty() && !userId.isEmpty(); }
  bool operator==(const AuthPreferences&) const = default;
  size_t hash() const;
  // Never holds the cookie.
  QString toString() const;
};

// The credential store's key of the cookie string.
inline constexpr const char* kCookieKey = "cookie";
// Set in the preference store while a cookie the user gave up (sign-out) may
// still be in the credential store; the next start removes it and signs in
// nobody until it is gone.
inline constexpr const char* kCookieRemovalPendingKey = "cookieRemovalPending";

// What the user is told.
QString cookieNotRemovedText();
QString cookieNotStoredText();
QString cookieNotReadText();
// The preference file cannot be written, so the cookie stays in it.
QString cookieLeftInFileText(platform::FileWriteFailure reason);
// The cookie of a damaged preference file: taken out of it (and, `keyring`,
// moved to the keyring), or lost with it.
QString cookieTakenFromDamagedFileText(bool keyring);
QString cookieLostWithDamagedFileText();

// What the preference store reads out of a damaged file for the login
// record: the cookie, never left in the copy it keeps, and the user.
platform::PreferenceStore::Salvage loginSalvage();

using TellUser = std::function<void(const QString&)>;

// Reads the stored record. A cookie left in the plain preference store by an
// older version, or read out of a damaged one, moves into the credential
// store and leaves the file: without a keyring it lasts for this run only,
// as the store's notice says, and a keyring that refuses it is told and
// leaves it in memory for the run. A file that cannot be written keeps it
// (and signs in with it at every start): the user is told why.
// A removal left pending at sign-out is tried again first. Failures of the
// credential store are told through `tell` and give a record without a
// cookie.
QCoro::Task<AuthPreferences> loadAuthPreferences(platform::Preferences prefs,
                                                 std::shared_ptr<platform::CredentialStore> store,
                                                 TellUser tell = {});

// Runs credential writes one after another, in the order they were asked.
class CredentialWriteQueue {
 public:
  struct Operation {
    std::function<QCoro::Task<void>()> run;
    std::function<void()> onDone;
    std::function<void()> onFailed;
  };

  CredentialWriteQueue();
  void enqueue(Operation operation);
  // Completes once every write asked so far has ended.
  QCoro::Task<void> idle() const;

 private:
  struct State {
    std::deque<Operation> operations;
    bool running = false;
    std::vector<std::coroutine_handle<>> waiters;
  };
  static QCoro::Task<void> drain(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

class AuthPreferencesNotifier : public platform::state::StateNotifier<AuthPreferences> {
 public:
  AuthPreferencesNotifier(platform::Preferences prefs,
                          std::shared_ptr<platform::CredentialStore> credentials,
                          AuthPreferences initial, TellUser tell = {});

  // Keeps the cookie in protected storage only for a confirmed record (one
  // with a user id): a sign-in that is still unconfirmed leaves no cookie
  // stored. A store that refuses is told to the user.
  void setAuth(const QString& cookie, const QString& userId, const QString& userName);
  // A cookie the store did not remove is told to the user and removed at
  // the next start.
  void clearAuth();
  // clearAuth, then waits for the stored cookie's removal; fails when the
  // credential store could not remove it (the cookie may then remain, and
  // the next start removes it), without telling the user itself.
  QCoro::Task<void> clearAuthAndRemoveCookie();
  // Completes when the credential writes asked so far have ended.
  QCoro::Task<void> flush() const { return writes_.idle(); }
  // Reads the record from the stores (loadAuthPreferences) and makes it the
  // state, once; the caller holds the notifier until it completes.
  QCoro::Task<void> load();

 private:
  void clearRecord();
  void removeCookie(std::function<void()> onFailed);

  platform::Preferences prefs_;
  std::shared_ptr<platform::CredentialStore> credentials_;
  TellUser tell_;
  CredentialWriteQueue writes_;
  bool loaded_ = false;
  // Removals asked and not yet ended: until they have, a stored cookie does
  // not end the pending removal.
  std::shared_ptr<int> removalsQueued_ = std::make_shared<int>(0);
};

// The platform's credential store; tests put a memory store here.
extern const platform::state::Provider<std::shared_ptr<platform::CredentialStore>>
    credentialStoreProvider;
// The record loaded at start by loadAuthPreferences; start-up overrides it.
extern const platform::state::Provider<AuthPreferences> storedAuthPreferencesProvider;
// True: the record is not loaded before the container is made but read by
// restoreSession, behind the splash page, for as long as the credential
// store takes (an unlock prompt waits for the user).
extern const platform::state::Provider<bool> authPreferencesReadAtRestoreProvider;
extern const platform::state::StateNotifierProvider<AuthPreferencesNotifier>
    authPreferencesProvider;

}  // namespace plovix

template <>
struct std::hash<plovix::AuthPreferences> {
  size_t operator()(const plovix::AuthPreferences& a) const noexcept { return a.hash(); }
};
