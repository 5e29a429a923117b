#pragma once
// One tweet of a detail page: given, or loaded from the service.

#include "platform/logging/logger.h"
#include "platform/state/async_value.h"
#include "platform/state/family.h"
#include "plovix/api/twitter/data/tweet_data.h"

#include <QCoroTask>

#include <memory>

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

}  // namespace plovix
