#include "plovix/components/timeline/timeline_routes.h"

#include "platform/router/router.h"
#include "plovix/components/timeline/widgets/other_timeline_views.h"
#include "plovix/components/timeline/widgets/own_tweets_pages.h"
#include "plovix/core/router/container_page.h"

#include <QPointer>

namespace plovix {

using platform::router::RouterState;
using platform::state::ProviderContainer;

namespace {

PageBuilder containerPage(const QString& name, ContainerPage::Build build) {
  return [name, build](const RouterState&) -> QWidget* { return new ContainerPage(name, build); };
}

QWidget* listTimelineRoutePage(const QString& listId, const QString& name) {
  auto self = std::make_shared<QPointer<QWidget>>();
  // The list's filter and members pages open above this page.
  auto open = [self, listId, name](const QString& route) {
    if (!*self) return;
    if (auto* router = platform::router::Router::of(*self))
      router->pushNamed(route, {{QStringLiteral("listId"), listId}},
                        {{QStringLiteral("name"), name}});
  };
  auto* page = new ContainerPage(
      QStringLiteral("ListTimelinePage"), [listId, name, open](ProviderContainer& c) -> QWidget* {
        ListTimelineActions actions{[open] { open(QStringLiteral("list_timeline_filter")); },
                                    [open] { open(QStringLiteral("list_members")); }};
        return listTimelinePage(c, listId, name, actions);
      });
  *self = page;
  return page;
}

}  // namespace

void registerTimelinePages(PageBuilders& pages) {
  const auto mentions = containerPage(QStringLiteral("MentionsTimeline"),
                                      [](ProviderContainer& c) { return mentionsTimelinePage(c); });
  addPage(pages, QStringLiteral("mentions"), mentions);
  addPage(pages, QStringLiteral("mymentions"), mentions);
  addPage(pages, QStringLiteral("list_timeline"), [](const RouterState& s) -> QWidget* {
    return listTimelineRoutePage(platform::router::requireParam(s, QStringLiteral("listId")),
                                 platform::router::requireParam(s, QStringLiteral("name")));
  });
  const auto bookmarks = containerPage(QStringLiteral("BookMarkPage"),
                                       [](ProviderContainer& c) { return new BookMarkPage(c); });
  addPage(pages, QStringLiteral("bookmark"), bookmarks);
  addPage(pages, QStringLiteral("mybookmark"), bookmarks);
  addPage(pages, QStringLiteral("mylikes"),
          containerPage(QStringLiteral("MyLikesPage"),
                        [](ProviderContainer& c) { return new MyLikesPage(c); }));
  const auto myTweets = containerPage(QStringLiteral("MyTweetsPage"),
                                      [](ProviderContainer& c) { return new MyTweetsPage(c); });
  addPage(pages, QStringLiteral("mytweets_list"), myTweets);
  addPage(pages, QStringLiteral("mytweetslist"), myTweets);
}

}  // namespace plovix
