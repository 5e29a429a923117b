#pragma once
// The session's operations: restore a stored session at start, confirm a
// sign-in by reading the signed-in user from the service's home page, and
// sign out. The service's API client is built from the stored login record.

#include "ketrion/ketrion.h"
#include "platform/state/providers.h"
#include "plovix/api/twitter/data/user_data.h"
#include "plovix/components/authentication/auth_preferences.h"

#include <QCoroTask>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QWidget;

namespace plovix {

// The cookies of the embedded sign-in web view.
class WebViewCookieStore {
 public:
  virtual ~WebViewCookieStore() = default;
  virtual QCoro::Task<void> deleteAllCookies() = 0;
};

// Null until the web view exists; sign-out then has no web cookies to clear.
extern const platform::state::Provider<std::shared_ptr<WebViewCookieStore>>
    webViewCookieStoreProvider;

// The client of the current login record; built anew for every new record.
extern const platform::state::FutureProvider<ketrion::KetrionClient> twitterApiV3ProviderSync;

// Watched by the session's state that need not use the client (tweet states
// seeded from timelines): it goes with the session like the client's users.
extern const platform::state::Provider<bool> sessionScopeProvider;

// Told of a session's client as soon as it is built, before the signed-in
// user is read with it: what the first page shown needs can be asked then.
// Nothing by default.
using SessionClientBuilt = std::function<void(const ketrion::KetrionClient&)>;
extern const platform::state::Provider<SessionClientBuilt> sessionClientBuiltProvider;

// What the user is told when sign-out could not remove the stored cookie.
inline constexpr const char* kSessionNotRemovedMessage =
    "Signed out, but the keyring did not remove the session cookie: it may still be stored. "
    "Plovix tries again at the next start.";

// Sign-out ended the session in this run, but the credential store kept
// the cookie.
class SessionNotRemoved : public std::runtime_error {
 public:
  SessionNotRemoved() : std::runtime_error(kSessionNotRemovedMessage) {}
};

class Authentication {
 public:
  explicit Authentication(platform::state::Ref ref) : ref_(std::move(ref)) {}

  QCoro::Task<void> restoreSession() const;
  // The confirmed user, or nothing. The user comes through the client built
  // from the stored record; `auth` itself is not read.
  QCoro::Task<std::optional<UserData>> onLogin(AuthPreferences auth) const;
  // Clears the record, the state and the web view's cookies; throws
  // SessionNotRemoved (after telling the user) when the credential store
  // could not remove the cookie.
  QCoro::Task<void> onLogout() const;

 private:
  platform::state::Ref ref_;
};

extern const platform::state::Provider<Authentication> authenticationProvider;

// The question after a failed home-page read: "logout" closes it with no
// answer, "retry" with true.
QWidget* RetryAuthenticationDialog(std::function<void(QVariant)> close);
// The same question when an answer came but held no readable user: the
// connection is not to blame then.
QWidget* buildUnreadUserDialog(std::function<void(QVariant)> close);
// The same question when the service turned the cookie down (the home page
// refused, or it names no signed-in user): the cookie is to be checked.
QWidget* buildRefusedSignInDialog(std::function<void(QVariant)> close);

}  // namespace plovix
