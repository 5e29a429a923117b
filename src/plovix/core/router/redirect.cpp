/*
 * Answers a navigation with a new location, or with nullopt to let it through; the first check
 * that applies wins.
 */
#include "plovix/core/router/redirect.h"

#include "plovix/components/application/application.h"
#include "plovix/components/login/auth_backend.h"
#include "qel/router/route.h"

namespace plovix {

std::optional<QString> handleRedirect(const qel::router::RouterState& state,
                                      ApplicationState application,
                                      AuthenticationStatus authentication) {
  // Has to come first: the next rule leads to this very path, which would otherwise redirect to
  // itself.
  if (state.fullPath == QStringLiteral("/a/splash")) return std::nullopt;
  if (application != ApplicationState::initialized)
    // The rule never sees a route path here, so the splash page always gets "null".
    return QStringLiteral("/a/splash?transition=fade&redirect=null");
  // The substring test exempts the sign-in routes together: "/a/mlogin" and
  // "/a/desktop_login_cookie" both contain "login".
  if (authentication != AuthenticationStatus::authenticated &&
      !state.fullPath.contains(QStringLiteral("splash")) &&
      !state.fullPath.contains(QStringLiteral("login")))
    return QStringLiteral("/a/desktop_login");
  return std::nullopt;
}

}  // namespace plovix
