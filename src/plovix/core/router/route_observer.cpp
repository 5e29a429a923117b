/*
 * Defines the provider of the route observer and gathers the list of observers for a router.
 */
#include "plovix/core/router/route_observer.h"

#include "platform/state/container.h"
#include "plovix/components/widgets/video_player/video_autopause_observer.h"
#include "qel/animations/hero.h"
#include "qel/widgets/navigator.h"

namespace plovix {

const platform::state::Provider<std::shared_ptr<qel::RouteObserver>> routeObserver(
    [](const platform::state::Ref&) { return std::make_shared<qel::RouteObserver>(); },
    platform::state::ProviderOptions{QStringLiteral("RouteObserver")});

std::vector<std::shared_ptr<qel::NavigatorObserver>> appRouteObservers(
    const platform::state::ProviderContainer& container) {
  // The first two come from the container, but each call makes a new HeroController, so two calls
  // do not share one.
  return {container.read(routeObserver), container.read(videoAutoPauseObserver),
          std::make_shared<qel::HeroController>()};
}

}  // namespace plovix
