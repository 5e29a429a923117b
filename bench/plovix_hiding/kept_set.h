#pragma once
// A large kept set made the way the program keeps tweets: from the captured
// answers (every one that holds tweets, so the kinds and sizes mix as a real
// timeline's do), every field a real tweet has, each tweet its own and by an
// author of its own. Tweet i holds "often" when i % 100 < 19 (5,700 of 30,000),
// else "seldom". With a picture base, every picture points at the bench
// service there, tweet i's at "/pbs/t<i + 1>/"; with `markHits`, those of
// the hits at "/pbs/t0/", the pictures of the marker colour, so that a hit
// on the screen can be seen there.

#include "captured_tweets.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/model/item_result.h"
#include "plovix/db/stored_tweets.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace plovix_bench {

inline bool isKeptHit(int i) { return i % 100 < 19; }

// The tweets of every captured answer that holds tweets (a user's tweets,
// a search, two conversations), as the program keeps them: a real mix of
// retweets, quotes, cards, long tweets, pictures, videos and plain replies.
// `wholeKb`, if given, is told the mean size of their whole storage form.
inline std::vector<plovix::StoredTweet> capturedKept(const QString& fixtures,
                                                     platform::Clock& clock,
                                                     double* wholeKb = nullptr) {
  std::vector<plovix::StoredTweet> out;
  qint64 whole = 0;
  for (const char* name : {"raw_user_tweets.json", "raw_search.json", "raw_tweet_details.json",
                           "manual_tweet_with_video_1.json"}) {
    QFile file(fixtures + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    std::vector<QJsonObject> results;
    plovix_test::tweetResultsIn(QJsonDocument::fromJson(file.readAll()).object(), results);
    for (const QJsonObject& one : results) {
      try {
        const auto result = ketrion_generated::ItemResult::fromJson(
            QJsonDocument(one).toJson(QJsonDocument::Compact).toStdString());
        if (auto tweet = ketrion::buildTweetApiUtils(result)) {
          out.push_back(plovix::storedTweetFrom(tweet, clock));
          whole += static_cast<qint64>(tweet->toJsonValue().toJson().size());
        }
      } catch (...) {
        // A tweet the program would not keep either.
      }
    }
  }
  if (wholeKb && !out.empty()) *wholeKb = static_cast<double>(whole) / out.size() / 1024;
  return out;
}

inline std::vector<plovix::StoredTweet> keptSet(const std::vector<plovix::StoredTweet>& templates,
                                                int count, const QString& pictureBase = {},
                                                bool markHits = false) {
  std::vector<plovix::StoredTweet> all;
  if (templates.empty()) return all;
  all.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    plovix::StoredTweet t = templates[static_cast<size_t>(i) % templates.size()];
    const QString id = QString::number(1900000000000000000ll - i);
    // An author of its own: the id (and the record id made of it) and the
    // handle; the ids keep their length.
    const QString author = QString::number(3000000000ll + i);
    const QString handle = t.screenName.value_or(QString()) + QStringLiteral("_%1").arg(i);
    auto recordId = [](const QString& user) {
      return QString::fromLatin1(("User:" + user).toLatin1().toBase64());
    };
    QString json = t.json.value_or(QString());
    json.replace(t.id(), id)
        .replace(recordId(t.userId.value_or(QString())), recordId(author))
        .replace(t.userId.value_or(QString()), author)
        .replace(t.screenName.value_or(QString()), handle);
    if (!pictureBase.isEmpty()) {
      const int slot = markHits && isKeptHit(i) ? 0 : i + 1;
      json.replace(QStringLiteral("https://pbs.twimg.com/"),
                   pictureBase + QStringLiteral("/pbs/t%1/").arg(slot))
          .replace(QStringLiteral("https://video.twimg.com/"), pictureBase + "/video/")
          .replace(QStringLiteral("https://abs.twimg.com/"), pictureBase + "/abs/");
    }
    t.json = json;
    t.tid = id;
    t.userId = author;
    t.screenName = handle;
    t.content = t.content.value_or(QString()) +
                (isKeptHit(i) ? QStringLiteral(" often") : QStringLiteral(" seldom"));
    t.createdTime = t.markedTime = t.insertTime = 1700000000000 + i;
    all.push_back(std::move(t));
  }
  return all;
}

}  // namespace plovix_bench
