#include "plovix/components/home/home_routes.h"

#include "plovix/components/home/widgets/home_page.h"
#include "plovix/components/home/widgets/home_tab_customization.h"
#include "plovix/components/home_zul/widgets/home_page_zulhaven.h"
#include "plovix/components/settings/widgets/settings_frame.h"
#include "qel/router/router.h"

namespace plovix {

using qel::router::RouterState;

void registerHomePages(PageBuilders& pages, bool mainEdition) {
  if (mainEdition)
    addPage(pages, QStringLiteral("home"),
            [](const RouterState&) -> QWidget* { return new HomePage; });
  else
    addPage(pages, QStringLiteral("home"),
            [](const RouterState&) -> QWidget* { return new HomePageZulhaven; });
  // The editor edits the main edition's tabs; the other edition has none to
  // edit (its settings page offers no way there), and its route shows the
  // same editor of the stored main tabs. Built anew in a new language.
  addPage(pages, QStringLiteral("custom_home_tab_settings"), [](const RouterState&) -> QWidget* {
    return new SettingsRoutePage(QStringLiteral("HomeTabCustomizationPage"),
                                 [](platform::state::ProviderContainer&) -> QWidget* {
                                   return new HomeTabCustomizationPage;
                                 });
  });
}

void ShellAppRouter::setRouter(qel::router::Router* router) { router_ = router; }

QString ShellAppRouter::location() const { return router_ ? router_->location() : QString(); }

void ShellAppRouter::pushNamed(const QString& name, const QMap<QString, QString>& pathParameters,
                               const QMap<QString, QString>& queryParameters, std::any extra) {
  if (router_) router_->pushNamed(name, pathParameters, queryParameters, std::move(extra));
}

}  // namespace plovix
