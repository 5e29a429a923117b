/*
 * Builds the home and following tabs and decides when each loads its first page. homeOptions fills
 * the options both share, Timeline::of makes the view from them, and LoadWhenShown starts the load
 * when the tab is first seen; a home tab whose page was asked for earlier loads at once instead.
 * The option functions hold the container by reference, so it must outlive the views.
 */
#include "plovix/components/timeline/widgets/home_timeline_view.h"

#include "plovix/components/home/widgets/home_app_bar.h"
#include "plovix/components/timeline/provider/home_timeline_provider.h"
#include "plovix/components/timeline/widgets/top_actions.h"
#include "plovix/core/preferences/general_preferences.h"

#include <QEvent>
#include <QTimer>

#include <functional>
#include <utility>

namespace plovix {

namespace {

TimelineOptions homeOptions(platform::state::ProviderContainer& container, const char* key,
                            HomeTabOffsets offsets, std::function<QWidget*()> topActions) {
  TimelineOptions o;
  o.listKey = QString::fromLatin1(key);
  // The bar's place is read at every build of the body.
  o.leadingItems = [&container, topActions = std::move(topActions)] {
    const bool bottomAppBar = container.read(generalPreferencesProvider).bottomAppBar;
    return QList<QWidget*>{new HomeTopSliverPadding(bottomAppBar), topActions()};
  };
  o.trailingItems = [&container] {
    const bool bottomAppBar = container.read(generalPreferencesProvider).bottomAppBar;
    return QList<QWidget*>{new HomeBottomSliverPadding(bottomAppBar)};
  };
  o.refreshIndicatorOffset = offsets.refreshIndicatorOffset;
  o.scrollToTopOffset = offsets.scrollToTopOffset;
  // Unlike the place of the bar, this is a copy taken once, which does not follow a later change
  // of the setting.
  o.performanceMode = container.read(generalPreferencesProvider).timeLinePerformanceMode;
  return o;
}

// Runs `load` once, soon after `view` is first shown: a home tab out of view
// fetches nothing until the user turns to it.
class LoadWhenShown : public QObject {
 public:
  // The view is the parent and so deletes this object, which is why callers can drop the pointer.
  // Create it before the view is shown: a view already on screen sends no Show event until it has
  // been hidden and shown again.
  LoadWhenShown(QWidget* view, std::function<void()> load)
      : QObject(view), view_(view), load_(std::move(load)) {
    view->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == view_ && e->type() == QEvent::Show && load_) {
      view_->removeEventFilter(this);
      // The zero timer lets the Show event finish before the load starts, and with the view as its
      // context the call is dropped if the view dies first. The exchange leaves `load_` empty, so
      // the load cannot be started twice.
      QTimer::singleShot(0, view_, std::exchange(load_, {}));
    }
    // False lets the event go on to the view, which must still handle its own Show.
    return false;
  }

 private:
  QWidget* view_;
  std::function<void()> load_;
};

}  // namespace

QWidget* homeTimelineTopActions(platform::state::ProviderContainer& container,
                                std::function<void()> onChangeFilter) {
  // The row has two entries, the second one null, and a third only when there is a callback for
  // the filter button.
  QList<QWidget*> widgets{timelineRefreshButton(container, homeTimelineProvider), nullptr};
  if (onChangeFilter) widgets.append(timelineFilterButton(std::move(onChangeFilter)));
  return topActionsRow(widgets);
}

QWidget* followingTimelineTopActions(platform::state::ProviderContainer& container) {
  return topActionsRow({timelineRefreshButton(container, followingTimelineProvider), nullptr});
}

// Loads as a disordered timeline, where a restore looks for exactly the stored id. With ids 50,
// 90, 70 and 70 stored, that is index 2; the rule for ordered timelines, the first id at or below
// it, would stop at 50, index 0.
Timeline* homeTimeline(platform::state::ProviderContainer& container, HomeTabOffsets offsets,
                       std::function<void()> onChangeFilter, QWidget* parent) {
  // The function takes its own copy of `onChangeFilter`, so this has to come before the move into
  // the options below.
  auto o = homeOptions(container, "home_timeline", offsets, [&container, onChangeFilter] {
    return homeTimelineTopActions(container, onChangeFilter);
  });
  o.onChangeFilter = std::move(onChangeFilter);
  auto notifier = container.read(homeTimelineProvider.notifier());
  o.onChangeVisibleTweet = [notifier](const LegacyTweetData& tweet, const QString&,
                                      const QString&) { notifier->addVisibleTweetIds(tweet.id()); };
  auto* view = Timeline::of(container, homeTimelineProvider, std::move(o), parent);
  // A first page asked at sign-in is read while the page is still being
  // shown; otherwise the timeline loads once it is seen.
  if (container.read(homeTimelineHeadStartProvider)->holdsPage())
    notifier->loadInitial(true);
  else
    new LoadWhenShown(view, [notifier] { notifier->loadInitial(true); });
  return view;
}

Timeline* followingTimeline(platform::state::ProviderContainer& container, HomeTabOffsets offsets,
                            QWidget* parent) {
  // Its own row: the refresh reloads the following timeline and follows
  // its tweets.
  auto* view =
      Timeline::of(container, followingTimelineProvider,
                   homeOptions(container, "following_timeline", offsets,
                               [&container] { return followingTimelineTopActions(container); }),
                   parent);
  auto notifier = container.read(followingTimelineProvider.notifier());
  // Loads with the default flag, as an ordered timeline: if the stored tweet is gone, a restore
  // can still settle on the first one below it.
  new LoadWhenShown(view, [notifier] { notifier->loadInitial(); });
  return view;
}

}  // namespace plovix
