#pragma once
// The route pages of the filter pages: the selection page of the home, a
// user's and a list's timeline, and the creation page with its extra.

#include "plovix/components/timeline/filter/model/timeline_filter.h"
#include "plovix/core/router/app_routes.h"

#include <functional>
#include <optional>

namespace plovix {

// The extra of "timeline_filter_creation".
struct TimelineFilterCreationExtra {
  std::optional<TimelineFilter> initialTimelineFilter;
  std::function<void(const TimelineFilter&)> onSaved;
};

// Adds "home_timeline_filter", "user_timeline_filter" (extra: the UserData,
// else the path's user id), "list_timeline_filter" (path list id, query
// "name") and "timeline_filter_creation".
void addTimelineFilterPages(PageBuilders& pages);

}  // namespace plovix
