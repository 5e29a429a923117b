#pragma once
// The mentions page, the three timelines of a user's page, and the list
// timeline with its page. The views open routes through the given actions;
// the pages through the router that holds them.

#include "plovix/api/twitter/data/user_data.h"
#include "plovix/components/timeline/widgets/timeline_view.h"

namespace plovix {

// The mentions page (the route "mentions" and the mentions branch): loads
// and marks the newest mention seen after its first frame.
class MentionsTimeline : public QWidget {
  Q_OBJECT
 public:
  explicit MentionsTimeline(platform::state::ProviderContainer& container,
                            QWidget* parent = nullptr);
  Timeline* timeline() const { return timeline_; }

 private:
  Timeline* timeline_;
};

// `onChangeFilter` opens the user filter page; the search field shows only
// on the signed-in user's own timeline.
Timeline* userTimeline(platform::state::ProviderContainer& container, const UserData& user,
                       std::function<void()> onChangeFilter = {}, QWidget* parent = nullptr);
Timeline* userMediaTimeline(platform::state::ProviderContainer& container, const UserData& user,
                            QWidget* parent = nullptr);
Timeline* userRepliesTimeline(platform::state::ProviderContainer& container, const UserData& user,
                              QWidget* parent = nullptr);
// Refresh, the kept-tweets search on one's own timeline, and the filter
// button when `onChangeFilter` is given.
QWidget* userTimelineTopActions(platform::state::ProviderContainer& container, const UserData& user,
                                std::function<void()> onChangeFilter = {});

struct ListTimelineActions {
  std::function<void()> onChangeFilter;  // the list filter page
  std::function<void()> onOpenMembers;   // the list members page
};
Timeline* listTimeline(platform::state::ProviderContainer& container, const QString& listId,
                       const QString& name, std::optional<double> refreshIndicatorOffset,
                       std::optional<double> scrollToTopOffset, ListTimelineActions actions,
                       QWidget* parent = nullptr);

// The page of one list (the route "list_timeline"): its filter and members
// pages open through the router above it.
class ListTimelinePage : public QWidget {
  Q_OBJECT
 public:
  ListTimelinePage(platform::state::ProviderContainer& container, const QString& listId,
                   const QString& name, QWidget* parent = nullptr);
  Timeline* timeline() const { return timeline_; }

 private:
  void open(const QString& route);
  QString listId_, name_;
  Timeline* timeline_;
};

}  // namespace plovix
