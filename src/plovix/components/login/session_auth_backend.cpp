/*
 * Answers the login code's questions from the providers in the container and passes its orders on
 * to them. It keeps no sign-in state of its own: status() and user() read the container on each
 * call, and changed() tells listeners to ask again. The container is held by reference and must
 * outlive this object.
 */
#include "plovix/components/login/session_auth_backend.h"

#include "plovix/components/authentication/auth_preferences.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/authentication/authentication_state.h"

#include <stdexcept>

namespace plovix {

namespace {
// A user may have no profile image, or one without an original; the address then stays empty.
SignedInUser toSignedIn(const UserData& user) {
  SignedInUser s{user.id(), user.screenName(), user.name(), {}};
  if (user.profileImage() && user.profileImage()->original())
    s.profileImageUrl = user.profileImage()->original()->toString();
  return s;
}
}  // namespace

SessionAuthBackend::SessionAuthBackend(const platform::state::ProviderContainer& container,
                                       QObject* parent)
    : AuthBackend(parent), container_(container) {
  subscription_ = container_.listen(authenticationStateProvider,
                                    [this](const AuthenticationState&) { emit changed(); });
}

AuthenticationStatus SessionAuthBackend::status() const {
  switch (container_.read(authenticationStateProvider).kind()) {
    case AuthenticationState::Kind::authenticated:
      return AuthenticationStatus::authenticated;
    case AuthenticationState::Kind::awaitingAuthentication:
      return AuthenticationStatus::awaitingAuthentication;
    case AuthenticationState::Kind::unauthenticated:
      break;
  }
  // Also covers a kind outside the three named ones, which thus counts as signed out.
  return AuthenticationStatus::unauthenticated;
}

std::optional<SignedInUser> SessionAuthBackend::user() const {
  // The state is held in a local, so the user that is tested and the user that is converted belong
  // to the same state.
  const AuthenticationState state = container_.read(authenticationStateProvider);
  if (!state.user()) return std::nullopt;
  return toSignedIn(*state.user());
}

// A call with `authenticated` changes nothing.
void SessionAuthBackend::setStatus(AuthenticationStatus status) {
  // Only the session services make a state authenticated: they hold the user.
  auto notifier = container_.read(authenticationStateProvider.notifier());
  if (status == AuthenticationStatus::awaitingAuthentication)
    notifier->setState(AuthenticationState::awaitingAuthentication());
  else if (status == AuthenticationStatus::unauthenticated)
    notifier->setState(AuthenticationState::unauthenticated());
}

QCoro::Task<void> SessionAuthBackend::restoreSession() {
  const Authentication auth = container_.read(authenticationProvider);
  co_await auth.restoreSession();
}

QCoro::Task<void> SessionAuthBackend::setAuth(QString cookie, QString userId, QString userName) {
  auto notifier = container_.read(authPreferencesProvider.notifier());
  notifier->setAuth(cookie, userId, userName);
  // The task completes only after the flush, so a caller that awaits it knows the write has been
  // dealt with.
  co_await notifier->flush();
}

QCoro::Task<void> SessionAuthBackend::clearAuth() {
  auto notifier = container_.read(authPreferencesProvider.notifier());
  notifier->clearAuth();
  co_await notifier->flush();
}

// Signs in with the record as it stands in the preferences, so setAuth() has to come first. An
// empty result becomes an exception, and the caller never receives a blank user.
QCoro::Task<SignedInUser> SessionAuthBackend::onLogin() {
  const Authentication auth = container_.read(authenticationProvider);
  const auto user = co_await auth.onLogin(container_.read(authPreferencesProvider));
  if (!user) throw std::runtime_error("unable to initialize user");
  co_return toSignedIn(*user);
}

QCoro::Task<void> SessionAuthBackend::onLogout() {
  const Authentication auth = container_.read(authenticationProvider);
  co_await auth.onLogout();
}

}  // namespace plovix
