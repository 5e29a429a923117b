/*
 * Enters the about page in the route table, wrapped in a ContainerPage that hands AboutPage the
 * provider container it reads from.
 */
#include "plovix/components/about/about_routes.h"

#include "plovix/components/about/widgets/about_page.h"
#include "plovix/core/router/container_page.h"

namespace plovix {

void registerAboutPages(PageBuilders& pages) {
  addPage(pages, QStringLiteral("about"), [](const qel::router::RouterState&) -> QWidget* {
    return new ContainerPage(
        QStringLiteral("AboutPage"),
        [](platform::state::ProviderContainer& c) { return new AboutPage(c); });
  });
}

}  // namespace plovix
