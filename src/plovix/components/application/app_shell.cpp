/*
 * Wires the root widget together in its constructor: theme, session, messages, start-up, sign-in,
 * routes and then the router, which fills the window. The order matters, because later steps take
 * pointers to objects made by earlier ones. The page builders are only stored here and run later,
 * so they capture values or objects that belong to the shell. On destruction the router is deleted
 * first, while the session and the observers still exist.
 */
#include "plovix/components/application/app_shell.h"

#include "platform/async/clock.h"
#include "plovix/components/application/application.h"
#include "plovix/components/application/message_host.h"
#include "plovix/components/application/shell_navigator_context.h"
#include "plovix/components/desktop/navigation_scaffold.h"
#include "plovix/components/login/auth_backend.h"
#include "plovix/components/login/login.h"
#include "plovix/components/login/login_pages.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/components/splash/splash_page.h"
#include "plovix/components/webview/webview_page.h"
#include "plovix/core/router/app_router.h"
#include "plovix/core/router/container_page.h"
#include "qel/router/router.h"
#include "qel/theme/theme_scope.h"
#include "qel/theme/velko_theme.h"

#include <QVBoxLayout>

namespace plovix {

using qel::router::RouterState;

AppShell::AppShell(AppShellOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("VelkoApp"));
  // Must come before the message host, the logout object and the splash builder, which take the
  // clock without checking it for null.
  if (!options_.clock) options_.clock = &platform::Clock::system();
  // "Fresh Sky" until the theme settings give one.
  qel::setTheme(this,
                options_.theme
                    ? options_.theme
                    : qel::VelkoTheme(predefinedThemeData().front(), 0, true, {}, {}).themeData);
  if (options_.auth) {
    auth_ = options_.auth;
  } else {
    // Owned by the shell, whereas a backend given in the options remains the caller's and must
    // outlive the shell. From here on only auth_ is used, whichever of the two it points to.
    ownAuth_ = std::make_unique<UnwiredAuthBackend>();
    auth_ = ownAuth_.get();
  }
  messages_ = new MessageHost(this, *options_.clock);
  messageService_ = MessageService(std::make_shared<ShellNavigatorContext>(this),
                                   std::make_shared<MessageHostOverlay>(messages_));
  application_ = new Application(*auth_, this);
  application_->setInitializeServices(options_.initializeServices);
  login_ = new Login(
      *auth_, options_.addresses, [this](const QString& text) { messageService_.showText(text); },
      this);
  logout_ = new Logout(*auth_, *options_.clock, this);

  // Each sign-in builder captures this by value, since the builders outlive the constructor. What
  // it takes, login_ and messageService_ included, must therefore be set up before this line.
  LoginContext lc{auth_,          login_, options_.clock, options_.addresses, options_.webView,
                  messageService_};
  Application* app = application_;
  platform::Clock* clock = options_.clock;
  PageBuilders pages = options_.pages;
  addPage(pages, QStringLiteral("splash"), [app, clock](const RouterState& s) -> QWidget* {
    // A missing parameter gives nullopt and a present but empty one gives an empty string, so the
    // splash page can tell them apart.
    const auto it = s.queryParameters.find(QStringLiteral("redirect"));
    std::optional<QString> redirect;
    if (it != s.queryParameters.end()) redirect = *it;
    return new SplashPage(*app, *clock, redirect);
  });
  addPage(pages, QStringLiteral("login"),
          [lc](const RouterState&) -> QWidget* { return new LoginPage(lc); });
  addPage(pages, QStringLiteral("login_cookies"),
          [lc](const RouterState&) -> QWidget* { return new LoginCookie(lc); });
  addPage(pages, QStringLiteral("desktop_login"),
          [lc](const RouterState&) -> QWidget* { return new LoginDesktopPage(lc); });
  addPage(pages, QStringLiteral("desktop_login_cookie"),
          [lc](const RouterState&) -> QWidget* { return new LoginDesktopPageCookie(lc); });
  addPage(pages, QStringLiteral("mlogin"),
          [](const RouterState&) -> QWidget* { return new MobieLoginWebView; });
  addPage(pages, QStringLiteral("webview"), [](const RouterState& s) -> QWidget* {
    // Taken out of the route state now, because the inner builder gets only the container.
    const QString url = qel::router::requireParam(s, QStringLiteral("initialUrl"));
    return new ContainerPage(QStringLiteral("WebviewPage"),
                             [url](platform::state::ProviderContainer& c) -> QWidget* {
                               return new WebviewPage(c, url);
                             });
  });

  AppRouterOptions ro;
  ro.mainEdition = options_.mainEdition;
  ro.pages = pages;
  ro.initialLocation = options_.initialLocation;
  // The router gets raw pointers, while options_ holds the shared ones. They stay valid because
  // the destructor deletes the router in its body, before the members are destroyed.
  for (const auto& o : options_.observers) ro.observers.push_back(o.get());
  AuthBackend* auth = auth_;
  const bool mainEdition = options_.mainEdition;
  ro.shellBuilder = [this, auth, mainEdition](qel::router::Router& router,
                                              QWidget* branches) -> QWidget* {
    // Asks the backend at each call, so the scaffold gets the current user and not the one at
    // build time.
    auto user = [auth] { return auth->user(); };
    if (mainEdition)
      scaffold_ = new PlovixScaffoldWithNestedNavigation(router, branches, user);
    else
      scaffold_ = new ZulhavenScaffoldWithNestedNavigation(router, branches, user);
    return scaffold_;
  };
  router_ = createAppRouter(*application_, *auth_, std::move(ro), this);
  // The logout object is made before the router exists, so it is given the router here.
  logout_->setRouter(router_);
  // The scaffold is null until the router has called shellBuilder; a session change before that
  // has nothing to update.
  connect(auth_, &AuthBackend::changed, this, [this] {
    if (scaffold_) scaffold_->updateUser();
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(router_);
}

// The pages go before the session they watch.
AppShell::~AppShell() { delete router_; }

void AppShell::start() { router_->start(); }

}  // namespace plovix
