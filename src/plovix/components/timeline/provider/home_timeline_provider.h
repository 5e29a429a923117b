#pragma once
// The home ("For You") and following timelines of the home page's first
// tabs. Home reports the tweets the user has seen back to the service and
// takes tweets posted or deleted in this run.

#include "platform/state/providers.h"
#include "plovix/components/timeline/provider/timeline_notifier.h"

namespace plovix {

// The two home tabs restore to the same per-account reading point.
class HomeTabTimelineNotifier : public TimelineNotifier {
 public:
  using TimelineNotifier::TimelineNotifier;

 protected:
  qint64 restoredTweetId() const override;
  QString topCursor() const override;
};

class HomeTimelineNotifier : public HomeTabTimelineNotifier {
 public:
  using HomeTabTimelineNotifier::HomeTabTimelineNotifier;

  // A posted tweet goes first; a reply is not inserted.
  void addTweet(const LegacyTweetData& tweet);
  // A deleted tweet leaves the list; a deleted reply stays.
  void removeTweet(const LegacyTweetData& tweet);
  // The id of the tweet being read, once.
  void addVisibleTweetIds(const QString& id);

  std::optional<TimelineFilter> currentFilter() const override;

 protected:
  QCoro::Task<TimelinePage> request(std::optional<QString> cursor,
                                    QList<QString> visibleTweetIds) override;
  bool restoreInitialPosition() const override;
  bool restoreRefreshPosition() const override;
};

class FollowingTimelineNotifier : public HomeTabTimelineNotifier {
 public:
  using HomeTabTimelineNotifier::HomeTabTimelineNotifier;

  std::optional<TimelineFilter> currentFilter() const override;

 protected:
  QCoro::Task<TimelinePage> request(std::optional<QString> cursor,
                                    QList<QString> visibleTweetIds) override;
  bool restoreInitialPosition() const override;
  bool restoreRefreshPosition() const override;
};

extern const platform::state::StateNotifierProvider<HomeTimelineNotifier> homeTimelineProvider;
extern const platform::state::StateNotifierProvider<FollowingTimelineNotifier>
    followingTimelineProvider;

}  // namespace plovix
