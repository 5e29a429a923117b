#include "plovix/db/stored_tweets.h"

#include "ketrion/model/tweet.h"
#include "ketrion/model/tweet_storage.h"
#include "ketrion/util/date_format.h"
#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "platform/async/clock.h"
#include "platform/logging/logger.h"

#include <stdexcept>

namespace plovix {

namespace kg = ketrion_generated;

namespace {
// The stored tweet's "json" property.
constexpr int kJsonProperty = 6;

std::optional<QString> qs(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return QString::fromStdString(*s);
}
}  // namespace

StoredTweet storedTweetFrom(const ConsumedTweet& tweet, platform::Clock& clock) {
  if (!tweet || !tweet->tweet()) throw std::runtime_error("a stored tweet needs its tweet record");
  const auto& t = *tweet->tweet();
  const std::string json = tweet->toJsonValue().toJson();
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

KeepPageResult keepPage(platform::db::Collection<StoredTweet> collection,
                        const std::vector<ConsumedTweet>& page, platform::Clock& clock,
                        platform::db::Database::LaterFailure failedLater) {
  KeepPageResult result;
  for (const auto& tweet : page) {
    try {
      const QString tid =
          tweet && tweet->tweet() ? QString::fromStdString(tweet->tweet()->restId()) : QString();
      auto q = collection.filter();
      auto found = StoredTweetQueryFilter::tidEqualTo(q, tid).findFirst();
      if (found && !found->id().isEmpty()) continue;  // never updated
      auto record = storedTweetFrom(tweet, clock);
      // Looked up again when it runs: a write that waited may find the
      // tweet kept meanwhile, and leaves it as it is.
      const bool now = collection.database().writeSoon(
          [collection, record]() mutable {
            auto again = collection.filter();
            auto kept = StoredTweetQueryFilter::tidEqualTo(again, record.id()).findFirst();
            if (!kept || kept->id().isEmpty()) collection.put(record);
          },
          failedLater);
      ++(now ? result.written : result.waiting);
    } catch (const platform::db::DatabaseError& e) {
      platform::Logger::get(QStringLiteral("StoredTweets")).warning(QString::fromUtf8(e.what()));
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

std::vector<int64_t> findStoredTweetKeys(const platform::db::Collection<StoredTweet>& collection,
                                         const QString& query) {
  auto q = collection.filter();
  return StoredTweetQueryFilter::contentContains(q, query).findKeys();
}

platform::db::QuerySpec storedTweetSearch(const platform::db::Collection<StoredTweet>& collection,
                                          const QString& query) {
  auto q = collection.filter();
  return StoredTweetQueryFilter::contentContains(q, query).spec();
}

std::vector<std::string> readStoredTweetJson(
    const platform::db::Collection<StoredTweet>& collection, const std::vector<int64_t>& keys) {
  return collection.utf8Values(keys, kJsonProperty);
}

std::shared_ptr<const platform::db::TextReader> storedTweetJsonReader(
    const platform::db::Collection<StoredTweet>& collection) {
  return collection.textReader(kJsonProperty);
}

ConsumedTweet rebuildStoredTweet(std::string_view json) {
  auto tweet = ketrion::readStoredTweet(json);
  if (!tweet) throw std::runtime_error("a stored tweet cannot be read");
  return tweet;
}

std::vector<ConsumedTweet> rebuildStoredTweets(const std::vector<std::string>& json) {
  std::vector<ConsumedTweet> out;
  out.reserve(json.size());
  for (const std::string& text : json) out.push_back(rebuildStoredTweet(text));
  return out;
}

std::vector<ConsumedTweet> searchStoredTweets(
    const platform::db::Collection<StoredTweet>& collection, const QString& query) {
  return rebuildStoredTweets(
      readStoredTweetJson(collection, findStoredTweetKeys(collection, query)));
}

}  // namespace plovix
