#pragma once
// Builds the app's router for one edition over the route table.

#include "plovix/core/router/app_routes.h"

#include <QWidget>

namespace platform::router {
class Router;
}
namespace qel {
class NavigatorObserver;
}

namespace plovix {

class Application;
class AuthBackend;

struct AppRouterOptions {
  bool mainEdition = true;
  PageBuilders pages;
  std::vector<qel::NavigatorObserver*> observers;
  // The frame around the branches (the navigation rail).
  std::function<QWidget*(platform::router::Router&, QWidget*)> shellBuilder;
  QString initialLocation = QStringLiteral("/a");
};

platform::router::Router* createAppRouter(Application& application, AuthBackend& auth,
                                          AppRouterOptions options, QWidget* parent = nullptr);

}  // namespace plovix
