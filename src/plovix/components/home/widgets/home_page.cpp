#include "plovix/components/home/widgets/home_page.h"

#include "platform/state/container.h"
#include "plovix/components/home/provider/home_tab_configuration_provider.h"
#include "plovix/components/home/widgets/container_watch.h"
#include "plovix/components/home/widgets/home_drawer.h"
#include "plovix/components/home/widgets/home_timeline_views.h"
#include "plovix/core/router/route_observer.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/scroll_listeners.h"

namespace plovix {

const platform::state::Provider<HomeDelayedStart> homeDelayedStartProvider(
    [](const platform::state::Ref&) { return HomeDelayedStart{}; });

QWidget* homeTabEntryView(platform::state::ProviderContainer& container, const HomeTabItem& item,
                          const HomeTimelineOffsets& offsets) {
  if (item.type == HomeTabEntryType::defaultType) {
    if (item.id == QLatin1String("home")) return homeTimelineView(container, offsets);
    if (item.id == QLatin1String("following")) return followingTimelineView(container, offsets);
    if (item.id == QLatin1String("media")) return homeMediaTimelineView(container, offsets);
  } else if (item.type == HomeTabEntryType::list) {
    return listTimelineView(container, item.id, item.name, offsets);
  }
  return new QWidget;  // an entry without a type has its tab and an empty page
}

HomeTabViewOptions mainHomeTabViewOptions() {
  HomeTabViewOptions o;
  o.icons = HomeTabIconEdition::main;
  o.drawer = [] { return new HomeDrawerPlovix; };
  o.view = homeTabEntryView;
  o.watchTabs = watchTabsOf(homeTabConfigurationProvider);
  return o;
}

HomePageFrame::HomePageFrame(HomeTabViewOptions options, QWidget* parent) : WillPopVelko(parent) {
  tabView_ = new HomeTabView(std::move(options));
  // The tab view is no scroll view of its own: the tabs' lists report at
  // depth 0, and they alone drive the direction.
  listener_ = new qel::ScrollDirectionListener(tabView_, 0);
  setChild(new qel::VelkoScaffold(listener_, true));
  // Scrolling forward again shows the bars once a page above is closed.
  auto* listener = listener_;
  whenContainerReady(listener, [listener](platform::state::ProviderContainer& c) {
    listener->setRouteObserver(c.read(routeObserver));
  });
}

HomePage::HomePage(QWidget* parent) : HomePageFrame(mainHomeTabViewOptions(), parent) {
  setObjectName(QStringLiteral("HomePage"));
  whenContainerReady(this, [this](platform::state::ProviderContainer& c) { delayedInit(c); });
}

void HomePage::delayedInit(platform::state::ProviderContainer& c) {
  const HomeDelayedStart steps = c.read(homeDelayedStartProvider);
  platform::Clock& clock = c.clock();
  auto ticket = lifetime_.ticket();
  clock.singleShot(std::chrono::seconds(10), [ticket, steps, &clock] {
    if (!ticket) return;
    if (steps.fetchAppInfo) steps.fetchAppInfo();
    clock.singleShot(std::chrono::seconds(15), [ticket, steps] {
      if (ticket && steps.offerUpdate) steps.offerUpdate();
    });
  });
}

}  // namespace plovix
