#pragma once
// The timeline views the home tabs show. Where a timeline's view is not in
// the app yet, a page names it.

#include <QString>

class QWidget;

namespace platform::state {
class ProviderContainer;
}

namespace plovix {

struct HomeTimelineOffsets;

QWidget* homeTimelineView(platform::state::ProviderContainer& container,
                          const HomeTimelineOffsets& offsets);
QWidget* followingTimelineView(platform::state::ProviderContainer& container,
                               const HomeTimelineOffsets& offsets);
QWidget* homeMediaTimelineView();
QWidget* listTimelineView(platform::state::ProviderContainer& container, const QString& listId,
                          const QString& name, const HomeTimelineOffsets& offsets);
QWidget* bookmarksTimelineView();
QWidget* myTweetsPageView();
QWidget* myLikesPageView();

}  // namespace plovix
