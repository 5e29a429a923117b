#pragma once
// A kept-tweets collection for the search benchmarks: `count` tweets, each
// with the same stored JSON, whose text `content(i)` gives.
#include "platform/async/clock.h"
#include "plovix/db/local_database.h"
#include "plovix/db/stored_tweets.h"
#include "stored_tweet_fixture.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace plovix_bench {

struct KeptStore {
  QTemporaryDir dir;
  std::shared_ptr<plovix::LocalDatabase> db;
  qsizetype jsonBytes = 0;

  KeptStore(int count, const std::function<QString(int)>& content) {
    // Past the app's size cap: this measures the search, not the limit.
    db = plovix::LocalDatabase::open(dir.path(), 4ll << 30);
    platform::VirtualClock clock;
    const auto json = plovix::storedTweetFrom(plovix_test::consumedTweet("1", "x"), clock).json;
    jsonBytes = json->toUtf8().size();
    std::vector<plovix::StoredTweet> all;
    all.reserve(count);
    for (int i = 0; i < count; ++i) {
      plovix::StoredTweet t;
      t.tid = QString::number(i);
      t.name = QStringLiteral("Name %1").arg(i % 977);
      t.screenName = QStringLiteral("user%1").arg(i % 977);
      t.userId = QString::number(i % 977);
      t.content = content(i);
      t.json = json;
      t.createdTime = t.markedTime = t.insertTime = 1700000000000 + i;
      all.push_back(std::move(t));
    }
    plovix::keepRecords(db->bookMarks(), all);
  }
};

}  // namespace plovix_bench
