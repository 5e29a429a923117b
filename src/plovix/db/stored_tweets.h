#pragma once
// Keeping loaded timeline pages in a stored-tweet collection, and the local
// search over one.

#include "plovix/db/model/stored_tweet.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <string>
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

// The card (plovix/db/kept_card.h) of a record, made from its stored JSON
// as a search rebuilds it; none when it has none.
std::optional<QByteArray> keptCardOfRecord(const StoredTweet& record);
// Stores the records, each with its card, in one write transaction: as
// keepPage stores each tweet, for many made at once.
void keepRecords(platform::db::Collection<StoredTweet> collection,
                 const std::vector<StoredTweet>& records);

struct KeepPageResult {
  int written = 0;
  // Kept for later: another program holds the database. They are written
  // once it lets go; the caller tells the user `waitingText()`.
  int waiting = 0;
  // The database or its disk is full: nothing more was written, nothing
  // stored was lost. The caller tells the user `fullText`.
  bool full = false;
  QString fullText;
};

// Stores each tweet of the page not stored yet, with its card, each in its
// own write transaction; a tweet that cannot be stored is printed and
// skipped. Never
// waits for another program holding the database: what it cannot write now
// is written later, in order (Database::writeSoon); `failedLater` hears a
// later write that failed.
KeepPageResult keepPage(platform::db::Collection<StoredTweet> collection,
                        const std::vector<ConsumedTweet>& page, platform::Clock& clock,
                        platform::db::Database::LaterFailure failedLater = {});
// What the user is told once when tweets wait to be kept.
QString waitingText();
// What the user is told once when a search meets kept tweets that cannot be
// read.
QString unreadableKeptText();

// The stored tweets whose text contains `query` (case-sensitive), rebuilt,
// in the collection's id order. A record that cannot be rebuilt (a damaged
// row) costs only itself: it is left out, logged once, and counted in
// `unreadable`.
std::vector<ConsumedTweet> searchStoredTweets(
    const platform::db::Collection<StoredTweet>& collection, const QString& query,
    qsizetype* unreadable = nullptr);

// The search in its halves, so that a long list of hits can be read a part
// at a time: the match and the reading run on the database's thread, the
// rebuilding touches no database and may run on a worker.
// The keys of the hits, in the collection's id order.
std::vector<int64_t> findStoredTweetKeys(const platform::db::Collection<StoredTweet>& collection,
                                         const QString& query);
// The same search as a query, for a reader's findKeys on a worker.
platform::db::QuerySpec storedTweetSearch(const platform::db::Collection<StoredTweet>& collection,
                                          const QString& query);
// The stored JSON of these hits (UTF-8), in their order; a hit no longer
// stored is left out.
std::vector<std::string> readStoredTweetJson(
    const platform::db::Collection<StoredTweet>& collection, const std::vector<int64_t>& keys);
// ... the same on a worker; none for a store kept in memory, whose hits
// are read with readStoredTweetJson.
std::shared_ptr<const platform::db::TextReader> storedTweetJsonReader(
    const platform::db::Collection<StoredTweet>& collection);
// One stored tweet's JSON as its item; throws when it cannot be read.
ConsumedTweet rebuildStoredTweet(std::string_view json);
// The same, null when it cannot be read: logged then, once per row and run.
ConsumedTweet rebuildStoredTweetOrNote(std::string_view json);
// Those that can be rebuilt, in order; the others are left out (as
// rebuildStoredTweetOrNote) and counted in `unreadable`.
std::vector<ConsumedTweet> rebuildStoredTweets(const std::vector<std::string>& json,
                                               qsizetype* unreadable = nullptr);

}  // namespace plovix
