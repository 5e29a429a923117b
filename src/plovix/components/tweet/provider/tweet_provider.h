#pragma once
// The live state of one tweet, shared by every view of it, and what a user
// does to it: like, retweet, bookmark (optimistic), translate and delete.

#include "platform/state/family.h"
#include "plovix/api/twitter/data/tweet_data.h"
#include "plovix/core/preferences/translate_preferences.h"
#include "plovix/core/services/message_service.h"

#include <QCoroTask>
#include <QLocale>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace plovix {

// Thousands are kept alive at once (one per tweet seen in the last minutes):
// no member beyond what its actions need.
class TweetNotifier : public platform::state::StateNotifier<std::optional<LegacyTweetData>> {
 public:
  explicit TweetNotifier(platform::state::Ref ref);

  // Seeds the state once: only while it is still empty.
  void initialize(const LegacyTweetData& tweet);

  QCoro::Task<void> favorite();
  QCoro::Task<void> unfavorite();
  QCoro::Task<void> retweet();
  QCoro::Task<void> unretweet();
  QCoro::Task<void> bookMark();
  QCoro::Task<void> unBookMark();
  QCoro::Task<void> translate(QLocale locale);
  // `onDeleted` runs once after the service confirmed the deletion.
  QCoro::Task<void> delete_(std::function<void()> onDeleted);

 private:
  enum class Action { favorite, unfavorite, retweet, unretweet, bookMark, unBookMark };
  QCoro::Task<void> perform(Action action);

  platform::state::Ref ref_;
};

// The already-done test: the failed call's answer lists an error whose
// "code" is 139, 327 or 144.
bool actionPerformed(const std::exception_ptr& error);

using TweetProvider = platform::state::StateNotifierProvider<TweetNotifier>;
// Keyed by the tweet's originalId; kept 300 s after creation, then until
// nobody watches.
extern const platform::state::Family<TweetProvider, QString> tweetProvider;

}  // namespace plovix
