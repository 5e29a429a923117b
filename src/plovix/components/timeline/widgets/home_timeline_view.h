#pragma once
// The home ("For You") and following tabs, and the row above their tweets.

#include "plovix/components/timeline/widgets/timeline_view.h"

namespace plovix {

// Refresh of the home timeline (enabled while it holds tweets), space, and
// the filter button when `onChangeFilter` is given.
QWidget* homeTimelineTopActions(platform::state::ProviderContainer& container,
                                std::function<void()> onChangeFilter = {});
// Refresh of the following timeline (enabled while it holds tweets).
QWidget* followingTimelineTopActions(platform::state::ProviderContainer& container);

struct HomeTabOffsets {
  double refreshIndicatorOffset = 0;
  std::optional<double> scrollToTopOffset;
};

// Both start their first load after their first frame.
Timeline* homeTimeline(platform::state::ProviderContainer& container, HomeTabOffsets offsets,
                       std::function<void()> onChangeFilter = {}, QWidget* parent = nullptr);
Timeline* followingTimeline(platform::state::ProviderContainer& container, HomeTabOffsets offsets,
                            QWidget* parent = nullptr);

}  // namespace plovix
