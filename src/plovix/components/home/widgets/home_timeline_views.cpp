/*
 * Makes the page widgets for the home tabs by calling the timeline factories, handing on the
 * offsets that each one takes and giving most results an object name. The home and list timelines
 * also need actions that open other routes. Those actions look up the router from the finished
 * view, which does not exist when they are created, so they share a pointer that is filled once
 * the factory returns.
 */
#include "plovix/components/home/widgets/home_timeline_views.h"

#include "platform/state/container.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/home/widgets/home_tab_view.h"
#include "plovix/components/mylikes/my_likes_page.h"
#include "plovix/components/mytweets/my_tweets_page.h"
#include "plovix/components/timeline/widgets/bookmarks_likes_views.h"
#include "plovix/components/timeline/widgets/home_timeline_view.h"
#include "plovix/components/timeline/widgets/media_timeline_view.h"
#include "plovix/components/timeline/widgets/other_timeline_views.h"
#include "qel/router/router.h"

#include <QPointer>
#include <QVBoxLayout>

namespace plovix {

QWidget* homeTimelineView(platform::state::ProviderContainer& container,
                          const HomeTimelineOffsets& offsets) {
  // The callback outlives this function, so the holder is shared rather than local. Its QPointer
  // is empty until the view is stored and again after the view is destroyed; in both cases the
  // callback does nothing.
  auto self = std::make_shared<QPointer<QWidget>>();
  platform::state::ProviderContainer* c = &container;
  auto changeFilter = [self, c] {
    auto* router = *self ? qel::router::Router::of(*self) : nullptr;
    if (!router) return;
    // Read when the action runs, not when the view is made, so the route gets the account of that
    // moment, or "0" when nobody is signed in.
    const auto user = c->read(authenticationStateProvider).user();
    router->pushNamed(QStringLiteral("home_timeline_filter"),
                      {{QStringLiteral("userId"), user ? user->id() : QStringLiteral("0")}});
  };
  QWidget* view = homeTimeline(
      container, {offsets.refreshIndicatorOffset, offsets.scrollToTopOffset}, changeFilter);
  *self = view;
  view->setObjectName(QStringLiteral("HomeTimeline"));
  return view;
}

QWidget* followingTimelineView(platform::state::ProviderContainer& container,
                               const HomeTimelineOffsets& offsets) {
  QWidget* view =
      followingTimeline(container, {offsets.refreshIndicatorOffset, offsets.scrollToTopOffset});
  view->setObjectName(QStringLiteral("FollowingTimeline"));
  return view;
}

QWidget* homeMediaTimelineView(platform::state::ProviderContainer& container,
                               const HomeTimelineOffsets& offsets) {
  // This timeline takes only the scroll-to-top distance; the refresh indicator offset is not
  // passed on.
  auto* view = new HomeMediaTimeline(container, offsets.scrollToTopOffset);
  view->setObjectName(QStringLiteral("HomeMediaTimeline"));
  return view;
}

QWidget* listTimelineView(platform::state::ProviderContainer& container, const QString& listId,
                          const QString& name, const HomeTimelineOffsets& offsets) {
  // The list's filter and members pages open through the router above the view.
  auto self = std::make_shared<QPointer<QWidget>>();
  // The id and name are copied into the closure, because the references passed in may be gone when
  // an action runs. Without a view or a router above it, nothing opens.
  auto open = [self, listId, name](const char* route) {
    if (!*self) return;
    if (auto* router = qel::router::Router::of(*self))
      router->pushNamed(QString::fromLatin1(route), {{QStringLiteral("listId"), listId}},
                        {{QStringLiteral("name"), name}});
  };
  // Both actions share the same arguments and differ only in the route name.
  ListTimelineActions actions{[open] { open("list_timeline_filter"); },
                              [open] { open("list_members"); }};
  QWidget* view = listTimeline(container, listId, name, offsets.refreshIndicatorOffset,
                               offsets.scrollToTopOffset, actions);
  *self = view;
  view->setObjectName(QStringLiteral("ListTimeline"));
  // Several list tabs can exist at once under the same object name; this property tells them
  // apart.
  view->setProperty("listId", listId);
  return view;
}

// No offsets are taken here, so the bar's position does not reach this timeline.
QWidget* bookmarksTimelineView(platform::state::ProviderContainer& container) {
  QWidget* view = bookMarksTimeline(container);
  view->setObjectName(QStringLiteral("BookMarksTimeline"));
  return view;
}

QWidget* myTweetsPageView(platform::state::ProviderContainer& container) {
  return new MyTweetsPage(container);
}

QWidget* myLikesPageView(platform::state::ProviderContainer& container) {
  return new MyLikesPage(container);
}

}  // namespace plovix
