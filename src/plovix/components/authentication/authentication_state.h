/*
 * Holds the sign-in state as a kind plus an optional user, and lets callers branch on it without
 * testing the two separately. The three factories are the way to make a state from values, and
 * they keep the user present exactly when the kind is authenticated. The branching methods rely on
 * that when they dereference the user. Equality and the std::hash specialization cover both
 * members, so states can be compared and used as keys.
 */
#pragma once
// Who is signed in: authenticated with the user, unauthenticated, or a
// sign-in waiting for its confirmation.

#include "platform/state/providers.h"
#include "plovix/api/twitter/data/user_data.h"

#include <QString>

#include <functional>
#include <optional>

namespace plovix {

class AuthenticationState {
 public:
  enum class Kind { authenticated, unauthenticated, awaitingAuthentication };

  static AuthenticationState authenticated(UserData user) {
    return AuthenticationState(Kind::authenticated, std::move(user));
  }
  static AuthenticationState unauthenticated() {
    return AuthenticationState(Kind::unauthenticated, std::nullopt);
  }
  static AuthenticationState awaitingAuthentication() {
    return AuthenticationState(Kind::awaitingAuthentication, std::nullopt);
  }

  Kind kind() const { return kind_; }
  // The user of authenticated; nothing otherwise.
  const std::optional<UserData>& user() const { return user_; }

  // Calls the one function that fits the kind. The return type is deduced from all three branches,
  // so the functions must return exactly the same type: an int beside a long does not compile.
  template <class A, class U, class W>
  auto when(A&& authenticated, U&& unauthenticated, W&& awaiting) const {
    switch (kind_) {
      case Kind::authenticated:
        return authenticated(*user_);
      case Kind::unauthenticated:
        return unauthenticated();
      default:
        return awaiting();
    }
  }
  // Nothing when the fitting function is not given.
  template <class R>
  std::optional<R> mapOrNull(std::function<R(const UserData&)> authenticated,
                             std::function<R()> unauthenticated = {},
                             std::function<R()> awaiting = {}) const {
    // Each function is tested before its call, since calling an empty std::function throws
    // std::bad_function_call.
    switch (kind_) {
      case Kind::authenticated:
        return authenticated ? std::optional<R>(authenticated(*user_)) : std::nullopt;
      case Kind::unauthenticated:
        return unauthenticated ? std::optional<R>(unauthenticated()) : std::nullopt;
      default:
        return awaiting ? std::optional<R>(awaiting()) : std::nullopt;
    }
  }

  bool operator==(const AuthenticationState& o) const {
    return kind_ == o.kind_ && user_ == o.user_;
  }
  size_t hash() const;
  QString toString() const;

 private:
  // Private, so that outside code cannot pair a kind with the wrong user, such as authenticated
  // with nothing.
  AuthenticationState(Kind kind, std::optional<UserData> user)
      : kind_(kind), user_(std::move(user)) {}
  Kind kind_;
  std::optional<UserData> user_;
};

// Unauthenticated at start.
extern const platform::state::StateProvider<AuthenticationState> authenticationStateProvider;

}  // namespace plovix

template <>
struct std::hash<plovix::AuthenticationState> {
  size_t operator()(const plovix::AuthenticationState& s) const noexcept { return s.hash(); }
};
