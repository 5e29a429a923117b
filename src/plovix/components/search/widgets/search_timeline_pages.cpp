/*
 * Builds each tab in two steps: a timeline over the provider for the query, then a scaffold with a
 * scroll-direction listener around it. One helper supplies the options the three timelines share.
 * The videos tab adds two offsets, worked out from the bar's height and position.
 */
#include "plovix/components/search/widgets/search_timeline_pages.h"

#include "plovix/components/home/widgets/home_app_bar.h"
#include "plovix/components/search/provider/search_timeline_providers.h"
#include "plovix/components/timeline/widgets/timeline_view.h"
#include "plovix/core/preferences/general_preferences.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/segments.h"

namespace plovix {

using platform::state::ProviderContainer;

namespace {

// The key joins a tab prefix and the query, so "cats" gives latest_timeline_cats and
// photos_timeline_cats, and two tabs never share a key. The performance mode is read once, here.
TimelineOptions searchOptions(ProviderContainer& container, const QString& key) {
  TimelineOptions o;
  o.listKey = key;
  o.performanceMode = container.read(generalPreferencesProvider).timeLinePerformanceMode;
  // The bar setting is read when this runs, not when the options are made. The container is held
  // by reference, so it must outlive the options.
  o.leadingItems = [&container] {
    const bool bottomAppBar = container.read(generalPreferencesProvider).bottomAppBar;
    return QList<QWidget*>{new HomeTopSliverPadding(bottomAppBar),
                           new HomeTopSliverPadding(bottomAppBar)};
  };
  o.trailingItems = [] { return QList<QWidget*>{new qel::SliverBottomPadding}; };
  return o;
}

QWidget* page(QWidget* view, QWidget* parent) {
  return new qel::VelkoScaffold(new qel::ScrollDirectionListener(view), true, parent);
}

}  // namespace

Timeline* latestTimeline(ProviderContainer& container, const QString& query) {
  return Timeline::of(container, *latestTimelineProvider(query),
                      searchOptions(container, QStringLiteral("latest_timeline_") + query));
}

Timeline* photosTimeline(ProviderContainer& container, const QString& query) {
  return Timeline::of(container, *photosTimelineProvider(query),
                      searchOptions(container, QStringLiteral("photos_timeline_") + query));
}

Timeline* videosTimeline(ProviderContainer& container, const QString& query,
                         std::optional<double> refreshIndicatorOffset,
                         std::optional<double> scrollToTopOffset) {
  auto o = searchOptions(container, QStringLiteral("videos_timeline_") + query);
  o.refreshIndicatorOffset = refreshIndicatorOffset;
  o.scrollToTopOffset = scrollToTopOffset;
  return Timeline::of(container, *videosTimelineProvider(query), std::move(o));
}

QWidget* latestTimelinePage(ProviderContainer& container, const QString& query, QWidget* parent) {
  return page(latestTimeline(container, query), parent);
}

QWidget* photosTimelinePage(ProviderContainer& container, const QString& query, QWidget* parent) {
  return page(photosTimeline(container, query), parent);
}

QWidget* videosTimelinePage(ProviderContainer& container, const QString& query, QWidget* parent) {
  const bool bottomAppBar = container.read(generalPreferencesProvider).bottomAppBar;
  // The height and spacing lookups take a widget, so a local one that is never shown serves for
  // both.
  QWidget probe;
  const double barHeight = HomeAppBar::height(&probe, bottomAppBar);
  std::optional<double> refreshOffset;
  std::optional<double> toTopOffset;
  // With a bar height of 56 and a base spacing of 16, a bottom bar gives offsets 0 and 72;
  // otherwise the refresh offset is 56 and the button's stays unset.
  if (bottomAppBar) {
    refreshOffset = 0;
    toTopOffset = barHeight + qel::spacingOf(&probe).base;
  } else {
    refreshOffset = barHeight;
  }
  return page(videosTimeline(container, query, refreshOffset, toTopOffset), parent);
}

}  // namespace plovix
