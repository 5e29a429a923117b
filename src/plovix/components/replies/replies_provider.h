#pragma once
// The replies of one tweet: the direct answers in the tweet's conversation,
// without block-listed authors and muted words, paged by the conversation's
// bottom cursor. A page that arrives after dispose or after a newer first
// load is dropped.

#include "platform/async/lifetime.h"
#include "platform/logging/logger.h"
#include "platform/prefs/preferences.h"
#include "platform/state/family.h"
#include "platform/state/state_notifier.h"
#include "plovix/components/replies/replies_state.h"
#include "plovix/components/timeline/provider/request_lock.h"

#include <QCoroTask>
#include <QSet>

#include <memory>
#include <optional>

namespace ketrion {
class TweetApiUtils;
}

namespace plovix {

using ReplyItem = std::shared_ptr<const ketrion::TweetApiUtils>;

// Removes, in place, the items whose authors are on an open block list and
// those whose text holds a mute keyword (any case); tells the user how many
// went for a block. Answers the same list.
// The block lists and the toast come through `ref`.
QList<ReplyItem>& filterTweetByBlackUser(QList<ReplyItem>& items,
                                         const platform::Preferences& prefs,
                                         const platform::state::Ref& ref);

class RepliesNotifier : public platform::state::StateNotifier<RepliesState>,
                        public platform::LoggerMixin {
 public:
  RepliesNotifier(platform::state::Ref ref, LegacyTweetData tweet);

  // Starts the first page at once; needs the shared owner, hence not in
  // the constructor.
  static std::shared_ptr<RepliesNotifier> create(const platform::state::Ref& ref,
                                                 const LegacyTweetData& tweet);

  QCoro::Task<void> load();
  // The next page; at most once a second.
  QCoro::Task<void> loadMore();
  // The further replies of the thread whose last reply shown is `replyId`,
  // put in below it (see RepliesState::threads).
  QCoro::Task<void> loadThread(QString replyId);
  // The page that failed, asked again with the same cursor.
  QCoro::Task<void> retryMore();

  void dispose() override;

 private:
  struct Page {
    std::optional<QList<LegacyTweetData>> replies;  // none: no tweets at all
    QString cursor;
    RepliesState::Threads threads;
  };
  QCoro::Task<Page> fetch(QString tweetId, QString cursor);
  struct ThreadPage {
    QList<LegacyTweetData> replies;
    QString more;  // the cursor of the thread's further replies, "" at its end
  };
  QCoro::Task<ThreadPage> fetchThread(QString tweetId, QString cursor);
  QCoro::Task<void> fetchMore(RepliesState before);

  platform::state::Ref ref_;
  LegacyTweetData tweet_;
  platform::Preferences prefs_;
  RequestLock lock_;
  QSet<QString> threadsLoading_;
  platform::Lifetime lifetime_;
};

struct LegacyTweetDataHash {
  size_t operator()(const LegacyTweetData& tweet) const;
};

extern const platform::state::Family<platform::state::StateNotifierProvider<RepliesNotifier>,
                                     LegacyTweetData, LegacyTweetDataHash>
    repliesProvider;

}  // namespace plovix
