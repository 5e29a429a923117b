#pragma once
// The latest tweets of one list, keyed by the list's id: a page of its own
// and a home tab for every pinned list share one notifier.

#include "plovix/components/timeline/provider/user_timeline_provider.h"

namespace plovix {

class ListTimelineNotifier : public TimelineNotifier {
 public:
  ListTimelineNotifier(platform::state::Ref ref, QString listId)
      : TimelineNotifier(std::move(ref)), listId_(std::move(listId)) {}
  const QString& listId() const { return listId_; }

  std::optional<TimelineFilter> currentFilter() const override;

 protected:
  QCoro::Task<TimelinePage> request(std::optional<QString> cursor,
                                    QList<QString> visibleTweetIds) override;

 private:
  QString listId_;
};

extern const TimelineFamily<ListTimelineNotifier> listTimelineProvider;

}  // namespace plovix
