#include "plovix/components/home/home_routes.h"

#include "plovix/components/home/widgets/home_page.h"
#include "plovix/components/home/widgets/home_tab_customization.h"
#include "plovix/components/home_zul/widgets/home_page_zulhaven.h"

namespace plovix {

using platform::router::RouterState;

PageBuilders withHomePages(PageBuilders pages, bool mainEdition) {
  if (!pages.contains(QStringLiteral("home"))) {
    if (mainEdition)
      pages.insert(QStringLiteral("home"),
                   [](const RouterState&) -> QWidget* { return new HomePage; });
    else
      pages.insert(QStringLiteral("home"),
                   [](const RouterState&) -> QWidget* { return new HomePageZulhaven; });
  }
  if (mainEdition && !pages.contains(QStringLiteral("custom_home_tab_settings")))
    pages.insert(QStringLiteral("custom_home_tab_settings"),
                 [](const RouterState&) -> QWidget* { return new HomeTabCustomizationPage; });
  return pages;
}

}  // namespace plovix
