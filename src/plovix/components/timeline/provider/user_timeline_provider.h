#pragma once
// Three timelines of one user, keyed by the user's id: the tweets (kept in
// the local collection of own tweets, searchable there), the media tweets
// and the tweets with replies.

#include "platform/state/family.h"
#include "plovix/components/timeline/provider/stored_tweets_timeline.h"

namespace ketrion {
class TweetListApiUtilsResponse;
namespace api {
class TweetApiUtils;
}
}  // namespace ketrion

namespace plovix {

// Keeps every page in the collection of own tweets, searched there.
class UserTimelineNotifier : public StoredTweetsTimelineNotifier {
 public:
  UserTimelineNotifier(platform::state::Ref ref, QString userId);

  const QString& userId() const { return userId_; }
  std::optional<TimelineFilter> currentFilter() const override;
  std::optional<platform::db::Collection<StoredTweet>> collection() const override;

 protected:
  QCoro::Task<TimelinePage> fetch(std::optional<QString> cursor) override;

 private:
  QString userId_;
};

// A timeline of one user's page read by one operation of the tweet API.
class UserOperationTimelineNotifier : public TimelineNotifier {
 public:
  using Operation = QCoro::Task<std::shared_ptr<const ketrion::TweetListApiUtilsResponse>> (
      ketrion::api::TweetApiUtils::*)(std::string, std::optional<std::string>) const;
  UserOperationTimelineNotifier(platform::state::Ref ref, QString userId, Operation operation)
      : TimelineNotifier(std::move(ref)), userId_(std::move(userId)), operation_(operation) {}
  const QString& userId() const { return userId_; }

 protected:
  QCoro::Task<TimelinePage> request(std::optional<QString> cursor,
                                    QList<QString> visibleTweetIds) override;

 private:
  QString userId_;
  Operation operation_;
};

class UserMediaTimelineNotifier : public UserOperationTimelineNotifier {
 public:
  UserMediaTimelineNotifier(platform::state::Ref ref, QString userId);
};

class UserRepliesTimelineNotifier : public UserOperationTimelineNotifier {
 public:
  UserRepliesTimelineNotifier(platform::state::Ref ref, QString userId);
};

template <class N>
using TimelineFamily = platform::state::Family<platform::state::StateNotifierProvider<N>, QString>;

extern const TimelineFamily<UserTimelineNotifier> userTimelineProvider;
extern const TimelineFamily<UserMediaTimelineNotifier> userMediaTimelineProvider;
extern const TimelineFamily<UserRepliesTimelineNotifier> userRepliesTimelineProvider;

}  // namespace plovix
