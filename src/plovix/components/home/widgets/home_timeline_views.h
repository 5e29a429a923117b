#pragma once
// The timeline views the home tabs show.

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
// The home tab "media": the media grid over the home timeline.
QWidget* homeMediaTimelineView(platform::state::ProviderContainer& container,
                               const HomeTimelineOffsets& offsets);
QWidget* listTimelineView(platform::state::ProviderContainer& container, const QString& listId,
                          const QString& name, const HomeTimelineOffsets& offsets);
// The bookmark-manager edition's tabs: the bookmarks timeline and the own
// tweets and likes pages of the signed-in user.
QWidget* bookmarksTimelineView(platform::state::ProviderContainer& container);
QWidget* myTweetsPageView(platform::state::ProviderContainer& container);
QWidget* myLikesPageView(platform::state::ProviderContainer& container);

}  // namespace plovix
