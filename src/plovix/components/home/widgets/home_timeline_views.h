#pragma once
// The timeline views the home tabs show. Where a timeline's view is not in
// the app yet, a page names it.

#include <QString>

class QWidget;

namespace plovix {

struct HomeTimelineOffsets;

QWidget* homeTimelineView(const HomeTimelineOffsets& offsets);
QWidget* followingTimelineView(const HomeTimelineOffsets& offsets);
QWidget* homeMediaTimelineView();
QWidget* listTimelineView(const QString& listId, const QString& name,
                          const HomeTimelineOffsets& offsets);
QWidget* bookmarksTimelineView();
QWidget* myTweetsPageView();
QWidget* myLikesPageView();

}  // namespace plovix
