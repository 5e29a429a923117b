#pragma once
// Keeping loaded timeline pages in a stored-tweet collection, and the local
// search over one.

#include "plovix/db/model/stored_tweet.h"

#include <memory>
#include <vector>

namespace ketrion {
class TweetApiUtils;
}
namespace platform {
class Clock;
}

namespace plovix {

using ConsumedTweet = std::shared_ptr<const ketrion::TweetApiUtils>;

// The record of a consumed tweet, times taken from the clock. Throws when
// the tweet cannot be encoded or its creation time cannot be read.
StoredTweet storedTweetFrom(const ConsumedTweet& tweet, platform::Clock& clock);

struct KeepPageResult {
  int written = 0;
  // The database or its disk is full: nothing more was written, nothing
  // stored was lost. The caller tells the user `fullText`.
  bool full = false;
  QString fullText;
};

// Stores each tweet of the page not stored yet, each in its own write
// transaction; a tweet that cannot be stored is printed and skipped.
KeepPageResult keepPage(platform::db::Collection<StoredTweet> collection,
                        const std::vector<ConsumedTweet>& page, platform::Clock& clock);

// The stored tweets whose text contains `query` (case-sensitive), rebuilt;
// a record that cannot be rebuilt throws. Unsorted.
std::vector<ConsumedTweet> searchStoredTweets(
    const platform::db::Collection<StoredTweet>& collection, const QString& query);

// The two halves of the search: the match runs in SQL on the database's
// thread and gives the stored JSON of each hit; the rebuilding touches no
// database and may run on a worker.
std::vector<QString> findStoredTweetJson(const platform::db::Collection<StoredTweet>& collection,
                                         const QString& query);
std::vector<ConsumedTweet> rebuildStoredTweets(const std::vector<QString>& json);

}  // namespace plovix
