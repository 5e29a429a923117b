/*
 * Registers the mentions and list timelines under their route names. Opening a route runs its
 * builder, which makes a ContainerPage and gives it a function that makes the actual view from a
 * container.
 */
#include "plovix/components/timeline/timeline_routes.h"

#include "plovix/components/timeline/widgets/other_timeline_views.h"
#include "plovix/core/router/container_page.h"
#include "qel/router/router.h"

namespace plovix {

using platform::state::ProviderContainer;
using qel::router::RouterState;

namespace {

// Name and function are captured by value, since the builder is kept after this call returns.
PageBuilder containerPage(const QString& name, ContainerPage::Build build) {
  return [name, build](const RouterState&) -> QWidget* { return new ContainerPage(name, build); };
}

}  // namespace

void registerTimelinePages(PageBuilders& pages) {
  const auto mentions =
      containerPage(QStringLiteral("MentionsTimeline"),
                    [](ProviderContainer& c) -> QWidget* { return new MentionsTimeline(c); });
  // Two names share one builder, yet each opening makes a new page.
  addPage(pages, QStringLiteral("mentions"), mentions);
  addPage(pages, QStringLiteral("mymentions"), mentions);
  addPage(pages, QStringLiteral("list_timeline"), [](const RouterState& s) -> QWidget* {
    // Copied out here because the inner function may run when `s` is gone.
    const QString listId = qel::router::requireParam(s, QStringLiteral("listId"));
    const QString name = qel::router::requireParam(s, QStringLiteral("name"));
    return new ContainerPage(QStringLiteral("ListTimelinePage"),
                             [listId, name](ProviderContainer& c) -> QWidget* {
                               return new ListTimelinePage(c, listId, name);
                             });
  });
}

}  // namespace plovix
