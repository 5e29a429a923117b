#pragma once
// The filter pages of the home, a user's and a list's timeline: each shows
// the selection over its kind's notifier, closes through the router and
// opens the creation page as the route "timeline_filter_creation".

#include "platform/state/container.h"
#include "plovix/api/twitter/data/user_data.h"

#include <QWidget>

namespace plovix {

class TimelineFilterSelection;

class TimelineFilterPageBase : public QWidget {
  Q_OBJECT
 public:
  TimelineFilterSelection* selection() const { return selection_; }

 protected:
  explicit TimelineFilterPageBase(QWidget* parent);
  template <class P>
  void build(platform::state::ProviderContainer& container, const P& provider);

 private:
  void place(TimelineFilterSelection* selection);
  platform::state::ProviderContainer* container_ = nullptr;
  TimelineFilterSelection* selection_ = nullptr;
};

// The route "home_timeline_filter".
class HomeTimelineFilter : public TimelineFilterPageBase {
  Q_OBJECT
 public:
  explicit HomeTimelineFilter(platform::state::ProviderContainer& container,
                              QWidget* parent = nullptr);
};

// The route "user_timeline_filter", given the user.
class UserTimelineFilter : public TimelineFilterPageBase {
  Q_OBJECT
 public:
  UserTimelineFilter(platform::state::ProviderContainer& container, const UserData& user,
                     QWidget* parent = nullptr);
};

// The route "list_timeline_filter", given the list's id and name.
class ListTimelineFilter : public TimelineFilterPageBase {
  Q_OBJECT
 public:
  ListTimelineFilter(platform::state::ProviderContainer& container, const QString& listId,
                     const QString& name, QWidget* parent = nullptr);
};

}  // namespace plovix
