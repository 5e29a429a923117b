/*
 * Opens and closes pages by finding a router from a widget. The router around the widget comes
 * first; failing that, the app's router is read from the provider container, and without either
 * the call does nothing.
 */
#include "plovix/components/search/widgets/search_navigation.h"

#include "platform/state/provider_scope.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "qel/router/router.h"

namespace plovix {

void pushSearchRoute(const QWidget* from, const QString& name,
                     const QMap<QString, QString>& queryParameters, std::any extra) {
  if (auto* router = qel::router::Router::of(from)) {
    router->pushNamed(name, {}, queryParameters, std::move(extra));
    // Returning here also matters because the extra has been moved away.
    return;
  }
  auto* container = platform::state::ProviderScope::containerOf(from);
  if (!container) return;
  if (auto router = container->read(routerProvider))
    router->pushNamed(name, {}, queryParameters, std::move(extra));
}

void openAllSearch(const QWidget* from, const QString& query) {
  pushSearchRoute(from, QStringLiteral("all_search"), {{QStringLiteral("query"), query}});
}

// Has no fallback to the app's router: outside a router there is no page to close.
void popSearchRoute(const QWidget* from) {
  if (auto* router = qel::router::Router::of(from)) router->pop();
}

}  // namespace plovix
