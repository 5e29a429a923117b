#include "plovix/components/home/widgets/home_page.h"

#include "platform/state/container.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/home/provider/home_tab_configuration_provider.h"
#include "plovix/components/home/widgets/container_watch.h"
#include "plovix/components/home/widgets/home_drawer.h"
#include "plovix/components/home/widgets/home_timeline_views.h"
#include "plovix/core/router/route_observer.h"
#include "plovix/global.h"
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

bool homePageOpensOnHomeTimeline(const platform::state::Ref& ref) {
  if (!ref.read(isMainEditionProvider)) return false;
  // The tab view opens on its first tab after the drawer.
  const QList<HomeTabItem> tabs = visibleTabItems(ref.read(homeTabConfigurationProvider));
  return !tabs.isEmpty() && tabs.first().type == HomeTabEntryType::defaultType &&
         tabs.first().id == QLatin1String("home");
}

HomeTabViewOptions mainHomeTabViewOptions() {
  HomeTabViewOptions o;
  o.icons = HomeTabIconEdition::main;
  o.drawer = [] { return new HomeDrawerPlovix; };
  o.view = homeTabEntryView;
  o.watchTabs = watchTabsOf(homeTabConfigurationProvider);
  o.followLanguage = followLanguageOf(homeTabConfigurationProvider);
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
  whenContainerReady(this, [this](platform::state::ProviderContainer& c) {
    container_ = &c;
    // The subscription is the page's: it ends with it.
    signedIn_ = c.listen(authenticationStateProvider, [this](const AuthenticationState&) {
      maybeStartDelayed();
      maybeOffer();
    });
    maybeStartDelayed();
  });
}

void HomePage::showEvent(QShowEvent* e) {
  HomePageFrame::showEvent(e);
  maybeStartDelayed();
  maybeOffer();
}

bool HomePage::shownSignedIn() const {
  return container_ && isVisible() &&
         container_->read(authenticationStateProvider).kind() ==
             AuthenticationState::Kind::authenticated;
}

void HomePage::maybeStartDelayed() {
  // Built behind the sign-in steps, the page waits to be the one shown.
  if (delayedStarted_ || !shownSignedIn()) return;
  delayedStarted_ = true;
  const HomeDelayedStart steps = container_->read(homeDelayedStartProvider);
  platform::Clock& clock = container_->clock();
  auto ticket = lifetime_.ticket();
  clock.singleShot(std::chrono::seconds(10), [this, ticket, steps, &clock] {
    if (!ticket) return;
    if (steps.fetchAppInfo) steps.fetchAppInfo();
    clock.singleShot(std::chrono::seconds(15), [this, ticket] {
      if (!ticket) return;
      offerDue_ = true;
      maybeOffer();
    });
  });
}

void HomePage::maybeOffer() {
  // Never over the sign-in steps: offered when the page is shown again.
  if (!offerDue_ || !shownSignedIn()) return;
  offerDue_ = false;
  const HomeDelayedStart steps = container_->read(homeDelayedStartProvider);
  if (steps.offerUpdate) steps.offerUpdate();
}

}  // namespace plovix
