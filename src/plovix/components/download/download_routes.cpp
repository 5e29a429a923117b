/*
 * Registers one builder under both names of the download page, so either route creates a
 * ContainerPage holding a function that makes the DownloadPage from a provider container.
 */
#include "plovix/components/download/download_routes.h"

#include "plovix/components/download/widgets/download_page.h"
#include "plovix/core/router/container_page.h"

namespace plovix {

void registerDownloadPages(PageBuilders& pages) {
  const PageBuilder page = [](const qel::router::RouterState&) -> QWidget* {
    return new ContainerPage(
        QStringLiteral("DownloadPage"),
        [](platform::state::ProviderContainer& c) { return new DownloadPage(c); });
  };
  addPage(pages, QStringLiteral("download_page"), page);
  addPage(pages, QStringLiteral("mydownloadpage"), page);
}

}  // namespace plovix
