#pragma once
// The redirect rule: the splash page until the app is initialised, the
// sign-in start page until the user is signed in.

#include <QString>

#include <optional>

namespace qel::router {
struct RouterState;
}

namespace plovix {

enum class ApplicationState;
enum class AuthenticationStatus;

std::optional<QString> handleRedirect(const qel::router::RouterState& state,
                                      ApplicationState application,
                                      AuthenticationStatus authentication);

}  // namespace plovix
