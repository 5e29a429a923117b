#pragma once
// The redirect rule: the splash page until the app is initialised, the
// sign-in start page until the user is signed in.

#include <QString>

#include <optional>

namespace platform::router {
struct RouterState;
}

namespace plovix {

enum class ApplicationState;
enum class AuthenticationStatus;

std::optional<QString> handleRedirect(const platform::router::RouterState& state,
                                      ApplicationState application,
                                      AuthenticationStatus authentication);

}  // namespace plovix
