/*
 * Puts together the timelines for mentions, a user's tweets, media and replies, and a list. Each
 * function starts from baseOptions(), adds functions that create the widgets around the tweets,
 * and gives the result with its provider to Timeline::of(). The two page classes put such a
 * timeline into a page frame, and the list page also turns button presses into routes. Callbacks
 * needed both by a button row and by the options are copied into the row's function first and
 * moved into the options afterwards; the other order would leave the row without them.
 */
#include "plovix/components/timeline/widgets/other_timeline_views.h"

#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/home/widgets/home_app_bar.h"
#include "plovix/components/timeline/provider/list_timeline_provider.h"
#include "plovix/components/timeline/provider/mentions_timeline_provider.h"
#include "plovix/components/timeline/provider/user_timeline_provider.h"
#include "plovix/components/timeline/widgets/top_actions.h"
#include "plovix/core/preferences/general_preferences.h"
#include "qel/router/router.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"

#include <QTimer>
#include <QVBoxLayout>

namespace plovix {

using platform::state::ProviderContainer;

namespace {

TimelineOptions baseOptions(ProviderContainer& container, const QString& key) {
  TimelineOptions o;
  // The key carries the user or list id where there is one, so two users' timelines do not share a
  // key.
  o.listKey = key;
  o.performanceMode = container.read(generalPreferencesProvider).timeLinePerformanceMode;
  return o;
}

TimelineItems bottomPadding() {
  // Gives a function, not a widget, so each call creates a new padding for the timeline that asks.
  return [] { return QList<QWidget*>{new qel::SliverBottomPadding}; };
}

// A page frame with the scroll direction published to the views below.
void frame(QWidget* page, QWidget* content) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoScaffold(new qel::ScrollDirectionListener(content), true));
}

template <class P>
void startAfterFirstFrame(QWidget* view, ProviderContainer& container, const P& provider) {
  // The notifier is fetched now and kept alive by the lambda until the timer fires. With `view` as
  // context, a view deleted before then starts no load.
  std::shared_ptr<TimelineNotifier> notifier = container.read(provider.notifier());
  QTimer::singleShot(0, view, [notifier] { notifier->loadInitial(); });
}

}  // namespace

MentionsTimeline::MentionsTimeline(ProviderContainer& container, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("MentionsTimeline"));
  auto o = baseOptions(container, QStringLiteral("mentions_timeline"));
  // The setting is read when the items are created, whereas the offsets below are fixed when the
  // page is built.
  o.leadingItems = [&container] {
    return QList<QWidget*>{
        new HomeTopSliverPadding(container.read(generalPreferencesProvider).bottomAppBar),
        topActionsRow({timelineRefreshButton(container, mentionsTimelineProvider), nullptr})};
  };
  o.trailingItems = bottomPadding();
  const bool bottomAppBar = container.read(generalPreferencesProvider).bottomAppBar;
  const double barHeight = HomeAppBar::height(this, bottomAppBar);
  // The bar's position decides which offset carries its height. With a height of 56 and a base
  // spacing of 16, a bottom bar gives a refresh offset of 0 and a scroll-to-top offset of 72; a
  // top bar gives a refresh offset of 56 and leaves the other unset.
  if (bottomAppBar) {
    o.refreshIndicatorOffset = 0;
    o.scrollToTopOffset = barHeight + qel::spacingOf(this).base;
  } else {
    o.refreshIndicatorOffset = barHeight;
  }
  // Created without a parent; frame() below brings it into the page's widget tree.
  timeline_ = Timeline::of(container, mentionsTimelineProvider, std::move(o));
  auto notifier = container.read(mentionsTimelineProvider.notifier());
  QTimer::singleShot(0, this, [notifier] {
    notifier->loadInitial();
    notifier->updateViewedMentions();
  });
  frame(this, timeline_);
}

QWidget* userTimelineTopActions(ProviderContainer& container, const UserData& user,
                                std::function<void()> onChangeFilter) {
  QList<QWidget*> widgets{timelineRefreshButton(container, *userTimelineProvider(user.id())),
                          qel::smallHorizontalSpacer()};
  const auto auth = container.read(authenticationStateProvider);
  // Signed out there is no user to compare with, so no profile counts as one's own and the search
  // field is left out.
  const bool own = auth.user() && auth.user()->id() == user.id();
  if (own)
    widgets.append(
        storedTweetsSearchField(container.read(userTimelineProvider(user.id())->notifier())));
  if (onChangeFilter) {
    // The search field takes the room; without it the button goes to the end.
    widgets.append(own ? qel::smallHorizontalSpacer() : nullptr);
    widgets.append(timelineFilterButton(std::move(onChangeFilter)));
  }
  return topActionsRow(widgets);
}

Timeline* userTimeline(ProviderContainer& container, const UserData& user,
                       std::function<void()> onChangeFilter, QWidget* parent) {
  auto o = baseOptions(container, QStringLiteral("user_timeline_") + user.id());
  // Copies `user` and the callback, because the function may run after the caller's arguments are
  // gone.
  o.leadingItems = [&container, user, onChangeFilter] {
    return QList<QWidget*>{userTimelineTopActions(container, user, onChangeFilter)};
  };
  o.trailingItems = [&container] {
    return QList<QWidget*>{
        new HomeBottomSliverPadding(container.read(generalPreferencesProvider).bottomAppBar)};
  };
  o.onChangeFilter = std::move(onChangeFilter);
  const auto provider = userTimelineProvider(user.id());
  auto* view = Timeline::of(container, *provider, std::move(o), parent);
  startAfterFirstFrame(view, container, *provider);
  return view;
}

Timeline* userMediaTimeline(ProviderContainer& container, const UserData& user, QWidget* parent) {
  auto o = baseOptions(container, QStringLiteral("user_media_timeline_") + user.id());
  o.trailingItems = bottomPadding();
  return Timeline::of(container, *userMediaTimelineProvider(user.id()), std::move(o), parent);
}

Timeline* userRepliesTimeline(ProviderContainer& container, const UserData& user, QWidget* parent) {
  auto o = baseOptions(container, QStringLiteral("user_replies_timeline_") + user.id());
  o.trailingItems = bottomPadding();
  return Timeline::of(container, *userRepliesTimelineProvider(user.id()), std::move(o), parent);
}

Timeline* listTimeline(ProviderContainer& container, const QString& listId, const QString& name,
                       std::optional<double> refreshIndicatorOffset,
                       std::optional<double> scrollToTopOffset, ListTimelineActions actions,
                       QWidget* parent) {
  Q_UNUSED(name);
  const auto provider = listTimelineProvider(listId);
  auto o = baseOptions(container, QStringLiteral("list_timeline_") + listId);
  // Both callbacks are copied out of `actions` here, so moving onChangeFilter into the options
  // further down leaves the button's copy intact.
  o.leadingItems = [&container, provider, onOpenMembers = actions.onOpenMembers,
                    onChangeFilter = actions.onChangeFilter] {
    const bool bottomAppBar = container.read(generalPreferencesProvider).bottomAppBar;
    auto* members = cardIconButton(QStringLiteral("group"), onOpenMembers);
    // The button reflects the state at the moment the row is created: disabled if the list is
    // loading then, enabled otherwise.
    members->setEnabled(!container.read(*provider).is(TimelineState::Kind::loading));
    QList<QWidget*> row{timelineRefreshButton(container, *provider), nullptr};
    // With a filter the row is refresh, gap, filter, spacer, members; without one the members
    // button follows the gap directly.
    if (onChangeFilter) row << timelineFilterButton(onChangeFilter) << qel::smallHorizontalSpacer();
    row << members;
    return QList<QWidget*>{new HomeTopSliverPadding(bottomAppBar),
                           new HomeTopSliverPadding(bottomAppBar), topActionsRow(row)};
  };
  o.trailingItems = bottomPadding();
  o.refreshIndicatorOffset = refreshIndicatorOffset;
  o.scrollToTopOffset = scrollToTopOffset;
  o.onChangeFilter = std::move(actions.onChangeFilter);
  return Timeline::of(container, *provider, std::move(o), parent);
}

ListTimelinePage::ListTimelinePage(ProviderContainer& container, const QString& listId,
                                   const QString& name, QWidget* parent)
    : QWidget(parent), listId_(listId), name_(name) {
  setObjectName(QStringLiteral("ListTimelinePage"));
  // Both callbacks capture the page. That holds because frame() makes the timeline a descendant of
  // the page, so its buttons do not outlive it.
  ListTimelineActions actions{[this] { open(QStringLiteral("list_timeline_filter")); },
                              [this] { open(QStringLiteral("list_members")); }};
  timeline_ = listTimeline(container, listId, name, std::nullopt, std::nullopt, std::move(actions));
  frame(this, timeline_);
}

void ListTimelinePage::open(const QString& route) {
  // Without a router above the page a press does nothing. The list id and the name go to the route
  // in separate maps.
  if (auto* router = qel::router::Router::of(this))
    router->pushNamed(route, {{QStringLiteral("listId"), listId_}},
                      {{QStringLiteral("name"), name_}});
}

}  // namespace plovix
