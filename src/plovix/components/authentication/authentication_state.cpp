/*
 * Hashing and text form of the sign-in state, and its provider, which starts out unauthenticated.
 */
#include "plovix/components/authentication/authentication_state.h"

#include <QHash>

namespace plovix {

size_t AuthenticationState::hash() const {
  // The user joins the hash only when there is one, in step with operator==: equal states have the
  // same kind and user and so the same hash.
  const size_t kind = qHash(static_cast<int>(kind_)) ^ 0x417554u;
  return user_ ? qHashMulti(kind, user_->hash()) : kind;
}

QString AuthenticationState::toString() const {
  switch (kind_) {
    case Kind::authenticated:
      // The user can be dereferenced unchecked because the authenticated factory always sets it.
      return QStringLiteral("AuthenticationState.authenticated(user: %1)").arg(user_->toString());
    case Kind::unauthenticated:
      return QStringLiteral("AuthenticationState.unauthenticated()");
    default:
      return QStringLiteral("AuthenticationState.awaitingAuthentication()");
  }
}

const platform::state::StateProvider<AuthenticationState> authenticationStateProvider(
    [](const platform::state::Ref&) { return AuthenticationState::unauthenticated(); },
    {QStringLiteral("AuthenticationStateProvider")});

}  // namespace plovix
