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

// Reads the stored record. A cookie left in the plain preference store by an
// older version is moved into the credential store first and then removed.
QCoro::Task<AuthPreferences> loadAuthPreferences(platform::Preferences prefs,
                                                 std::shared_ptr<platform::CredentialStore> store);

// Runs credential writes one after another, in the order they were asked.
class CredentialWriteQueue {
 public:
  CredentialWriteQueue();
  void enqueue(std::function<QCoro::Task<void>()> operation);
  // Completes once every write asked so far has ended.
  QCoro::Task<void> idle() const;

 private:
  struct State {
    std::deque<std::function<QCoro::Task<void>()>> operations;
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
                          AuthPreferences initial);

  // Keeps the cookie in protected storage only for a confirmed record (one
  // with a user id): a sign-in that is still unconfirmed leaves no cookie
  // stored.
  void setAuth(const QString& cookie, const QString& userId, const QString& userName);
  void clearAuth();
  // clearAuth, then waits for the stored cookie's removal; fails when the
  // credential store could not remove it (the cookie may then remain).
  QCoro::Task<void> clearAuthAndRemoveCookie();
  // Completes when the credential writes asked so far have ended.
  QCoro::Task<void> flush() const { return writes_.idle(); }

 private:
  platform::Preferences prefs_;
  std::shared_ptr<platform::CredentialStore> credentials_;
  CredentialWriteQueue writes_;
};

// The platform's credential store; tests put a memory store here.
extern const platform::state::Provider<std::shared_ptr<platform::CredentialStore>>
    credentialStoreProvider;
// The record loaded at start by loadAuthPreferences; start-up overrides it.
extern const platform::state::Provider<AuthPreferences> storedAuthPreferencesProvider;
extern const platform::state::StateNotifierProvider<AuthPreferencesNotifier>
    authPreferencesProvider;

}  // namespace plovix

template <>
struct std::hash<plovix::AuthPreferences> {
  size_t operator()(const plovix::AuthPreferences& a) const noexcept { return a.hash(); }
};
