/*
 * Builds the bookmarks and likes timelines from one template: storedTimeline fills the options
 * both share, and each timeline adds its provider, its list key and a function that makes its top
 * row. Provider and key both depend on the user id, which keeps the lists of different users
 * apart. The option functions hold the container by reference, so it must outlive them.
 */
#include "plovix/components/timeline/widgets/bookmarks_likes_views.h"

#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/home/widgets/home_app_bar.h"
#include "plovix/components/timeline/provider/bookmarks_likes_provider.h"
#include "plovix/components/timeline/widgets/top_actions.h"
#include "plovix/core/preferences/general_preferences.h"
#include "qel/widgets/spacers.h"

namespace plovix {

using platform::state::ProviderContainer;

namespace {

std::optional<QString> signedInUserId(ProviderContainer& container) {
  const auto auth = container.read(authenticationStateProvider);
  if (!auth.user()) return std::nullopt;
  return auth.user()->id();
}

template <class P>
Timeline* storedTimeline(ProviderContainer& container, const P& provider, const QString& key,
                         std::function<QWidget*()> topActions, QWidget* parent) {
  TimelineOptions o;
  o.listKey = key;
  // Read once, when the timeline is built, whereas the place of the bar is read again each time
  // the trailing items are made.
  o.performanceMode = container.read(generalPreferencesProvider).timeLinePerformanceMode;
  // Takes a function instead of a finished row, so that each call for the leading items gets a new
  // widget.
  o.leadingItems = [topActions] { return QList<QWidget*>{topActions()}; };
  o.trailingItems = [&container] {
    return QList<QWidget*>{
        new HomeBottomSliverPadding(container.read(generalPreferencesProvider).bottomAppBar)};
  };
  return Timeline::of(container, provider, std::move(o), parent);
}

}  // namespace

QWidget* bookMarksTimelineTopActions(ProviderContainer& container, const QString& userId) {
  const auto provider = bookMarksTimelineProvider(userId);
  QList<QWidget*> widgets{timelineRefreshButton(container, *provider),
                          qel::smallHorizontalSpacer()};
  // Bookmarks are always the signed-in user's own.
  widgets.append(storedTweetsSearchField(container.read(provider->notifier())));
  return topActionsRow(widgets);
}

QWidget* likesTimelineTopActions(ProviderContainer& container, const UserData& user) {
  const auto provider = likesTimelineProvider(user.id());
  QList<QWidget*> widgets{timelineRefreshButton(container, *provider),
                          qel::smallHorizontalSpacer()};
  // Only the user's own likes get the search field. For another user a null entry takes its place,
  // so the row has three entries either way.
  if (signedInUserId(container) == user.id())
    widgets.append(storedTweetsSearchField(container.read(provider->notifier())));
  else
    widgets.append(nullptr);
  return topActionsRow(widgets);
}

QWidget* bookMarksTimeline(ProviderContainer& container, QWidget* parent) {
  const auto userId = signedInUserId(container);
  // Returning here also guards the dereferences of the id below.
  if (!userId) return new QWidget(parent);
  // The id is copied into the function: rows made later stay with the account this timeline was
  // built for, even if another one has signed in since.
  return storedTimeline(
      container, *bookMarksTimelineProvider(*userId),
      QStringLiteral("bookmarks_timeline_") + *userId,
      [&container, id = *userId] { return bookMarksTimelineTopActions(container, id); }, parent);
}

// `user` is captured by value, as the top row may be made long after the caller's object is gone.
Timeline* likesTimeline(ProviderContainer& container, const UserData& user, QWidget* parent) {
  return storedTimeline(
      container, *likesTimelineProvider(user.id()), QStringLiteral("likes_timeline_") + user.id(),
      [&container, user] { return likesTimelineTopActions(container, user); }, parent);
}

}  // namespace plovix
