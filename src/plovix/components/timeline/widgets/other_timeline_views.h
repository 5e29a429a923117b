#pragma once
// The mentions page, the three timelines of a user's page, and the list
// timeline with its page. Routes are opened by the host through the given
// actions.

#include "plovix/api/twitter/data/user_data.h"
#include "plovix/components/timeline/widgets/timeline_view.h"

namespace plovix {

// The mentions page: loads and marks the newest mention seen after its
// first frame.
QWidget* mentionsTimelinePage(platform::state::ProviderContainer& container,
                              QWidget* parent = nullptr);

// `onChangeFilter` opens the user filter page; the search field shows only
// on the signed-in user's own timeline.
Timeline* userTimeline(platform::state::ProviderContainer& container, const UserData& user,
                       std::function<void()> onChangeFilter = {}, QWidget* parent = nullptr);
Timeline* userMediaTimeline(platform::state::ProviderContainer& container, const UserData& user,
                            QWidget* parent = nullptr);
Timeline* userRepliesTimeline(platform::state::ProviderContainer& container, const UserData& user,
                              QWidget* parent = nullptr);
QWidget* userTimelineTopActions(platform::state::ProviderContainer& container,
                                const UserData& user);

struct ListTimelineActions {
  std::function<void()> onChangeFilter;  // the list filter page
  std::function<void()> onOpenMembers;   // the list members page
};
Timeline* listTimeline(platform::state::ProviderContainer& container, const QString& listId,
                       const QString& name, std::optional<double> refreshIndicatorOffset,
                       std::optional<double> scrollToTopOffset, ListTimelineActions actions,
                       QWidget* parent = nullptr);
QWidget* listTimelinePage(platform::state::ProviderContainer& container, const QString& listId,
                          const QString& name, ListTimelineActions actions,
                          QWidget* parent = nullptr);

}  // namespace plovix
