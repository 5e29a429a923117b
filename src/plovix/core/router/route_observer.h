#pragma once
// The app's one route observer: route-aware views subscribe for their own
// page and hear when it is on top again.

#include "platform/state/providers.h"

#include <memory>
#include <vector>

namespace qel {
class NavigatorObserver;
class RouteObserver;
}  // namespace qel
namespace platform::state {
class ProviderContainer;
}

namespace plovix {

extern const platform::state::Provider<std::shared_ptr<qel::RouteObserver>> routeObserver;

// What both editions' routers register, in this order: the route observer,
// the video auto-pause observer and the flights of shared pictures.
std::vector<std::shared_ptr<qel::NavigatorObserver>> appRouteObservers(
    const platform::state::ProviderContainer& container);

}  // namespace plovix
