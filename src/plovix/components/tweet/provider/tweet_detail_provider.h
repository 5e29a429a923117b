#pragma once
// One tweet of a detail page (given, or loaded from the service) and the
// paged replies under it.

#include "platform/async/lifetime.h"
#include "platform/logging/logger.h"
#include "platform/state/async_value.h"
#include "platform/state/family.h"
#include "plovix/api/twitter/data/tweet_data.h"

#include <QCoroTask>
#include <QDateTime>

#include <memory>

namespace ketrion {
class TweetListApiUtilsResponse;
}

namespace plovix {

class TweetDetailNotifier
    : public platform::state::StateNotifier<platform::state::AsyncValue<LegacyTweetData>>,
      public platform::LoggerMixin {
 public:
  TweetDetailNotifier(platform::state::Ref ref, QString id);
  // With a tweet: that tweet, once the client is there. Without: the first
  // tweet of the service's conversation answer.
  QCoro::Task<void> load(std::optional<LegacyTweetData> tweet);
  const QString& id() const { return id_; }

 private:
  platform::state::Ref ref_;
  QString id_;
};

// Keyed by the tweet id; ends when no page watches it.
extern const platform::state::Family<platform::state::StateNotifierProvider<TweetDetailNotifier>,
                                     QString>
    tweetDetailProvider;

class RepliesState {
 public:
  enum class Kind { loading, data, noData, loadingMore, error };
  Kind kind = Kind::loading;
  QList<LegacyTweetData> replies;  // of data and loading more
  QString tweetId;
  QString cursor;  // of data: empty when there is no more
  bool canLoadMore() const { return kind == Kind::data && !cursor.isEmpty(); }
  bool operator==(const RepliesState&) const = default;
};

class RepliesNotifier : public platform::state::StateNotifier<RepliesState>,
                        public platform::LoggerMixin {
 public:
  RepliesNotifier(platform::state::Ref ref, LegacyTweetData tweet);
  // The first page again.
  QCoro::Task<void> load();
  // The next page, at most one request a second.
  QCoro::Task<void> loadMore();
  void dispose() override;

 private:
  platform::state::Ref ref_;
  LegacyTweetData tweet_;
  platform::Lifetime lifetime_;
  std::optional<QDateTime> lastMore_;
};

struct TweetKeyHash {
  size_t operator()(const LegacyTweetData& t) const { return t.hash(); }
};
extern const platform::state::Family<platform::state::StateNotifierProvider<RepliesNotifier>,
                                     LegacyTweetData, TweetKeyHash>
    repliesProvider;

// The replies in a conversation answer: the tweets after the focal one (or
// every tweet but it when it is not in the page), answers to answers after
// the answer they follow.
QList<LegacyTweetData> repliesOf(const ketrion::TweetListApiUtilsResponse& page,
                                 const QString& focalId);

}  // namespace plovix
