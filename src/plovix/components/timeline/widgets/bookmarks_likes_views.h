#pragma once
// The bookmarks and likes timelines with their top row: the refresh button
// and, on the signed-in user's own timeline, the search over the stored
// tweets.

#include "plovix/api/twitter/data/user_data.h"
#include "plovix/components/timeline/widgets/timeline_view.h"

namespace plovix {

// The signed-in user's bookmarks; an empty box when nobody is signed in.
QWidget* bookMarksTimeline(platform::state::ProviderContainer& container,
                           QWidget* parent = nullptr);
// The likes of `user`.
Timeline* likesTimeline(platform::state::ProviderContainer& container, const UserData& user,
                        QWidget* parent = nullptr);

QWidget* bookMarksTimelineTopActions(platform::state::ProviderContainer& container,
                                     const QString& userId);
QWidget* likesTimelineTopActions(platform::state::ProviderContainer& container,
                                 const UserData& user);

}  // namespace plovix
