#pragma once
// The home pages of the route table: "home" for each edition and the main
// edition's tab editor under "custom_home_tab_settings".

#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/core/router/app_routes.h"

#include <QPointer>

namespace qel::router {
class Router;
}

namespace plovix {

void registerHomePages(PageBuilders& pages, bool mainEdition);

// How the tweets of the home timelines reach the router: start-up hands it
// to the provider container before the router exists and sets the router
// once the shell has made it.
class ShellAppRouter final : public AppRouter {
 public:
  void setRouter(qel::router::Router* router);
  QString location() const override;
  void pushNamed(const QString& name, const QMap<QString, QString>& pathParameters,
                 const QMap<QString, QString>& queryParameters, std::any extra) override;

 private:
  QPointer<qel::router::Router> router_;
};

}  // namespace plovix
