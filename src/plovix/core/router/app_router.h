#pragma once
// Builds the app's router for one edition over the route table.

#include "plovix/core/router/app_routes.h"

#include <QWidget>

namespace qel::router {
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
  std::function<QWidget*(qel::router::Router&, QWidget*)> shellBuilder;
  QString initialLocation = QStringLiteral("/a");
};

qel::router::Router* createAppRouter(Application& application, AuthBackend& auth,
                                     AppRouterOptions options, QWidget* parent = nullptr);

}  // namespace plovix
