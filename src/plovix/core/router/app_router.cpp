/*
 * Assembles the router's configuration from the edition's branches, the redirect rule and the
 * caller's options, then creates the router and hands it to the application.
 */
#include "plovix/core/router/app_router.h"

#include "plovix/components/application/application.h"
#include "plovix/components/login/auth_backend.h"
#include "plovix/core/router/redirect.h"
#include "plovix/core/router/router_error_page.h"
#include "qel/router/router.h"

#include <QPointer>

namespace plovix {

qel::router::Router* createAppRouter(Application& application, AuthBackend& auth,
                                     AppRouterOptions options, QWidget* parent) {
  qel::router::RouterConfig config;
  // Throws std::logic_error when a route has no page, before any router exists.
  config.branches = plovixBranches(options.mainEdition, options.pages);
  // The redirect closure may run after either object is gone. The guarded pointers then read as
  // null, and the rule gets uninitialized and unauthenticated instead.
  QPointer<Application> app(&application);
  QPointer<AuthBackend> session(&auth);
  config.redirect = [app, session](const qel::router::RouterState& state) {
    return handleRedirect(state, app ? app->state() : ApplicationState::uninitialized,
                          session ? session->status() : AuthenticationStatus::unauthenticated);
  };
  config.redirectLimit = 5;
  config.initialLocation = options.initialLocation;
  config.shellBuilder = std::move(options.shellBuilder);
  config.errorBuilder = [](const qel::router::RouterState& s) -> QWidget* {
    return new RouterErrorPage(s);
  };
  config.observers = std::move(options.observers);
  auto* router = new qel::router::Router(std::move(config), parent);
  application.setRouter(router);
  return router;
}

}  // namespace plovix
