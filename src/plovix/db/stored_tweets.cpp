/*
 * Keeps tweets in the local database and rebuilds them from there for searching. Keeping runs from
 * a live tweet through storedTweetFrom, which picks the JSON form, to a record that is put with a
 * small card when one can be made. Searching runs the other way: a text query gives keys, the keys
 * give JSON, and the JSON gives tweets. Tweets that cannot be kept or read are logged and skipped,
 * so one bad tweet does not cost the rest of the page or the result.
 */
#include "plovix/db/stored_tweets.h"

#include "ketrion/model/tweet.h"
#include "ketrion/model/tweet_storage.h"
#include "ketrion/util/api_util.h"
#include "ketrion/util/date_format.h"
#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "platform/async/clock.h"
#include "platform/logging/logger.h"
#include "plovix/db/kept_card.h"

#include <QMutex>
#include <QSet>

#include <functional>
#include <stdexcept>

namespace plovix {

namespace kg = ketrion_generated;

namespace {
// The stored tweet's "json" property.
constexpr int kJsonProperty = 6;

// Keeps the difference between a missing text and an empty one.
std::optional<QString> qs(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return QString::fromStdString(*s);
}

// The form a kept tweet is written in. A plain tweet (no replies, no
// promotion) whose tweet, author and quoted or retweeted tweet are all
// built again from its raw result keeps that raw result only: the copies of
// them beside it are read only where the raw result lacks them, so they
// stand as empty records, and each search hit reads a fifth of what the
// whole form holds. Any other tweet keeps the whole form.
std::string keptForm(const ketrion::TweetApiUtils& t) {
  const auto& raw = t.raw();
  const auto whole = [&t] { return t.toJsonValue().toJson(); };
  // Replies and promotion would be lost in the short form, which writes neither, and without a raw
  // result there is nothing to rebuild from.
  if (!raw || (t.reply() && !t.reply()->empty()) || t.promotedMetadata()) return whole();
  // The raw result is converted here as a trial, before anything is left out. If the tweet or its
  // author does not come back, the copies beside it are still needed.
  const auto tweet = ketrion::tweetResultsConverter(raw);
  if (!tweet || !tweet->core() || !tweet->core()->userResults() ||
      !tweet->core()->userResults()->result())
    return whole();
  if (t.quoted() && !ketrion::buildTweetApiUtils(tweet->quotedStatusResult())) return whole();
  // A retweet sits inside the legacy part of the raw result, so that part must exist as well as
  // the retweeted tweet being rebuildable from it.
  if (t.retweeted() &&
      !(tweet->legacy() && ketrion::buildTweetApiUtils(tweet->legacy()->retweetedStatusResult())))
    return whole();
  // An empty object records that there was a quoted or retweeted tweet, and the default value that
  // there was none, so the fact survives although the content is left out.
  const auto present = [](bool is) { return is ? kg::JsonValue::object({}) : kg::JsonValue(); };
  return kg::JsonValue::object({
                                   {"raw", raw->toJson()},
                                   {"tweet", "{}"},
                                   {"user", "{}"},
                                   {"reply", kg::JsonValue()},
                                   {"quoted", present(t.quoted() != nullptr)},
                                   {"retweeted", present(t.retweeted() != nullptr)},
                                   {"promotedMetadata", "null"},
                               })
      .toJson();
}
}  // namespace

// Throws when the tweet record or its legacy part is missing. A missing author is accepted and
// leaves userId, name and screenName absent.
StoredTweet storedTweetFrom(const ConsumedTweet& tweet, platform::Clock& clock) {
  if (!tweet || !tweet->tweet()) throw std::runtime_error("a stored tweet needs its tweet record");
  const auto& t = *tweet->tweet();
  const std::string json = keptForm(*tweet);
  StoredTweet r;
  r.tid = QString::fromStdString(t.restId());
  if (const auto& user = tweet->user()) {
    r.userId = QString::fromStdString(user->restId());
    if (const auto& profile = user->legacy()) {
      r.name = qs(profile->name());
      r.screenName = qs(profile->screenName());
    }
  }
  if (const auto& body = t.legacy()) {
    r.content = QString::fromStdString(body->fullText());
    const auto created = ketrion::dateFormatFromTwitterFormat(body->createdAt());
    // Milliseconds since the epoch, the same unit as markedTime and insertTime below.
    r.createdTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(created.instant.time_since_epoch())
            .count();
  } else {
    throw std::runtime_error("a stored tweet needs its creation time");
  }
  r.json = QString::fromStdString(json);
  r.markedTime = clock.now().toMSecsSinceEpoch();
  r.insertTime = clock.now().toMSecsSinceEpoch();
  return r;
}

// Reads the JSON just as it will be stored, rather than the live tweet, so the card shows what the
// row can give back. Failure is no obstacle to keeping: the record is then put without a card.
std::optional<QByteArray> keptCardOfRecord(const StoredTweet& record) {
  try {
    return keptCardOf(ketrion::readStoredTweet(record.json.value_or(QString()).toStdString()));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void keepRecords(platform::db::Collection<StoredTweet> collection,
                 const std::vector<StoredTweet>& records) {
  // One transaction covers all the records instead of one for each. Unlike keepPage, this does not
  // look for a tweet that is already there but puts each record it is given.
  collection.database().writeTxn([&] {
    for (const auto& record : records) {
      if (const auto card = keptCardOfRecord(record))
        collection.put(record, *card);
      else
        collection.put(record);
    }
  });
}

// Handles the tweets one by one, so an error costs only the tweet it struck unless the database is
// full. Tweets already kept and tweets that failed are in neither count: with 20 tweets, 15 known
// and 1 unreadable, written and waiting add up to 4.
KeepPageResult keepPage(platform::db::Collection<StoredTweet> collection,
                        const std::vector<ConsumedTweet>& page, platform::Clock& clock,
                        platform::db::Database::LaterFailure failedLater) {
  KeepPageResult result;
  for (const auto& tweet : page) {
    try {
      // A missing tweet gets an empty id here; storedTweetFrom then throws for it, and it is
      // logged and passed over. A row found with an empty id does not count as kept.
      const QString tid =
          tweet && tweet->tweet() ? QString::fromStdString(tweet->tweet()->restId()) : QString();
      auto q = collection.filter();
      auto found = StoredTweetQueryFilter::tidEqualTo(q, tid).findFirst();
      if (found && !found->id().isEmpty()) continue;  // never updated
      auto record = storedTweetFrom(tweet, clock);
      const auto card = keptCardOfRecord(record);
      // Looked up again when it runs: a write that waited may find the
      // tweet kept meanwhile, and leaves it as it is.
      const bool now = collection.database().writeSoon(
          [collection, record, card]() mutable {
            auto again = collection.filter();
            auto kept = StoredTweetQueryFilter::tidEqualTo(again, record.id()).findFirst();
            if (kept && !kept->id().isEmpty()) return;
            if (card)
              collection.put(record, *card);
            else
              collection.put(record);
          },
          failedLater);
      // True means the write is done, false that it waits for the database to be free. A waiting
      // write that fails later is reported through failedLater, not through this result.
      ++(now ? result.written : result.waiting);
    } catch (const platform::db::DatabaseError& e) {
      platform::Logger::get(QStringLiteral("StoredTweets")).warning(QString::fromUtf8(e.what()));
      // A full database or disk ends the page, as the remaining tweets would need room too. What
      // was written before stays counted, and the message goes to the caller; other database
      // errors are only logged.
      if (e.kind() == platform::db::DatabaseErrorKind::full ||
          e.kind() == platform::db::DatabaseErrorKind::diskFull) {
        result.full = true;
        result.fullText = QString::fromUtf8(e.what());
        break;
      }
    } catch (const std::exception& e) {
      platform::Logger::get(QStringLiteral("StoredTweets")).warning(QString::fromUtf8(e.what()));
    }
  }
  return result;
}

QString waitingText() {
  return QStringLiteral(
      "Another program is using the local database: some tweets are not kept offline yet. "
      "Plovix keeps them as soon as it is free.");
}

QString unreadableKeptText() {
  return QStringLiteral("Some kept tweets could not be read and are left out of the search.");
}

// Gives keys only, so that the much larger JSON can be read afterwards, for as many keys at a time
// as the caller wants.
std::vector<int64_t> findStoredTweetKeys(const platform::db::Collection<StoredTweet>& collection,
                                         const QString& query) {
  auto q = collection.filter();
  return StoredTweetQueryFilter::contentContains(q, query).findKeys();
}

// The same search as findStoredTweetKeys, returned as a description instead of being run, so both
// must keep using the same filter.
platform::db::QuerySpec storedTweetSearch(const platform::db::Collection<StoredTweet>& collection,
                                          const QString& query) {
  auto q = collection.filter();
  return StoredTweetQueryFilter::contentContains(q, query).spec();
}

// Fetches the one JSON column as UTF-8, the form the rebuilding functions take, without building
// whole records or converting through QString.
std::vector<std::string> readStoredTweetJson(
    const platform::db::Collection<StoredTweet>& collection, const std::vector<int64_t>& keys) {
  return collection.utf8Values(keys, kJsonProperty);
}

std::shared_ptr<const platform::db::TextReader> storedTweetJsonReader(
    const platform::db::Collection<StoredTweet>& collection) {
  return collection.textReader(kJsonProperty);
}

// An empty result becomes an exception, so a caller has a single kind of failure to handle.
ConsumedTweet rebuildStoredTweet(std::string_view json) {
  auto tweet = ketrion::readStoredTweet(json);
  if (!tweet) throw std::runtime_error("a stored tweet cannot be read");
  return tweet;
}

// Returns null instead of throwing, and can be called from several threads at once: the set of
// texts already logged is shared and guarded by the mutex.
ConsumedTweet rebuildStoredTweetOrNote(std::string_view json) {
  try {
    return rebuildStoredTweet(json);
  } catch (const std::exception& e) {
    // Once per row and run: the same row met again (the next search, the
    // next part) is not written again.
    static QMutex mutex;
    static QSet<size_t> noted;
    // The hash of the JSON stands for the row, so no key is needed here. Two rows holding the same
    // text are logged once between them.
    const size_t row = std::hash<std::string_view>()(json);
    {
      // The lock covers only the set, not the logging. Inserting before the message is written
      // means that a second thread with the same text returns without logging it again.
      const QMutexLocker lock(&mutex);
      if (noted.contains(row)) return nullptr;
      noted.insert(row);
    }
    platform::Logger::get(QStringLiteral("StoredTweets"))
        .warning(QStringLiteral("a kept tweet cannot be read and is left out (%1 bytes): %2")
                     .arg(json.size())
                     .arg(QString::fromUtf8(e.what())));
    return nullptr;
  }
}

// The result can be shorter than the input, so positions in the two do not match. The counter is
// added to and not reset, which lets a caller sum it over several parts; it may be null. A row is
// counted on each call, even when its message was logged earlier.
std::vector<ConsumedTweet> rebuildStoredTweets(const std::vector<std::string>& json,
                                               qsizetype* unreadable) {
  std::vector<ConsumedTweet> out;
  out.reserve(json.size());
  for (const std::string& text : json) {
    if (ConsumedTweet tweet = rebuildStoredTweetOrNote(text))
      out.push_back(std::move(tweet));
    else if (unreadable)
      ++*unreadable;
  }
  return out;
}

// Runs the whole search in one call: keys, then JSON, then tweets. All matches are held in memory
// together, with no limit on their number.
std::vector<ConsumedTweet> searchStoredTweets(
    const platform::db::Collection<StoredTweet>& collection, const QString& query,
    qsizetype* unreadable) {
  return rebuildStoredTweets(
      readStoredTweetJson(collection, findStoredTweetKeys(collection, query)), unreadable);
}

}  // namespace plovix
