#pragma once
// The route pages of the filter pages: the selection page of the home, a
// user's and a list's timeline, and the creation page with its extra.

#include "platform/state/container.h"
#include "plovix/components/timeline/filter/model/timeline_filter.h"
#include "plovix/core/router/app_routes.h"
#include "qel/router/route.h"

#include <functional>
#include <optional>

namespace plovix {

// The extra of "timeline_filter_creation".
struct TimelineFilterCreationExtra {
  std::optional<TimelineFilter> initialTimelineFilter;
  std::function<void(const TimelineFilter&)> onSaved;
};

// The pages of the routes, built over the container from the routing
// state: "timeline_filter_creation" (extra: TimelineFilterCreationExtra,
// optional), "user_timeline_filter" (extra: the UserData, else the path's
// user id) and "list_timeline_filter" (path "listId", query "name").
QWidget* timelineFilterCreationPage(platform::state::ProviderContainer& container,
                                    const qel::router::RouterState& state);
QWidget* userTimelineFilterPage(platform::state::ProviderContainer& container,
                                const qel::router::RouterState& state);
QWidget* listTimelineFilterPage(platform::state::ProviderContainer& container,
                                const qel::router::RouterState& state);

// Adds "home_timeline_filter", "user_timeline_filter", "list_timeline_filter"
// and "timeline_filter_creation", each built once the page finds the
// window's provider container; the router's back action reaches the page.
void addTimelineFilterPages(PageBuilders& pages);

}  // namespace plovix
