/*
 * Checks the way of a tweet into the local database and back: keepPage() turns consumed tweets
 * into records and writes them to a collection, and the search finds them by text and rebuilds
 * whole tweets from the stored JSON. Bad input is covered at both ends, with tweets that cannot be
 * stored and rows that cannot be rebuilt, as is a database that runs full halfway through a page.
 * The log is captured where a problem must be reported, and a virtual clock supplies the marked
 * times.
 */
#include "plovix/db/stored_tweets.h"

#include "captured_log.h"
#include "captured_tweets.h"
#include "db_fixture.h"
#include "fixture_file.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/model/item_result.h"
#include "platform/async/clock.h"
#include "stored_tweet_fixture.h"

#include <QJsonDocument>

#include <algorithm>
#include <cstring>

using namespace plovix;
using namespace std::chrono_literals;
using plovix_test::consumedTweet;
using plovix_test::LocalDatabaseTest;

namespace {

struct Printed {
  plovix_test::CapturedLog log;
  std::vector<std::string> lines() const { return log.snapshot(); }
};

class StoredTweets : public LocalDatabaseTest {
 protected:
  // The texts are chosen for the searches: "Hello" is only in 1, "hello" only in 2, and "o" in all
  // three.
  std::vector<ConsumedTweet> page() {
    return {consumedTweet("1", "Hello World"), consumedTweet("2", "hello there"),
            consumedTweet("3", "a tweet about nothing")};
  }
  // Sorted, for tests that care which tweets were found but not in what order.
  QStringList ids(const std::vector<ConsumedTweet>& tweets) {
    QStringList out = inOrder(tweets);
    out.sort();
    return out;
  }
  static QStringList inOrder(const std::vector<ConsumedTweet>& tweets) {
    QStringList out;
    for (const auto& t : tweets) out << QString::fromStdString(t->tweet()->restId());
    return out;
  }
  // Marked times are compared exactly against this clock; tests move it with advance().
  platform::VirtualClock clock;
};

TEST_F(StoredTweets, ARecordCarriesTheTweetsFields) {
  auto record = storedTweetFrom(consumedTweet("9", "text"), clock);
  EXPECT_EQ(record.tid, "9");
  // The fixture's JSON derives the author from the tweet id: "9" gives user "u9" with the handle
  // "useru9".
  EXPECT_EQ(record.userId, "u9");
  EXPECT_EQ(record.screenName, "useru9");
  EXPECT_EQ(record.content, "text");
  EXPECT_EQ(record.createdTime, 1539202764000);  // Wed Oct 10 20:19:24 +0000 2018
  EXPECT_EQ(record.markedTime, clock.now().toMSecsSinceEpoch());
  EXPECT_EQ(record.insertTime, record.markedTime);
  ASSERT_TRUE(record.json);
  EXPECT_TRUE(record.json->startsWith(R"({"raw":")"));
}

TEST_F(StoredTweets, KeepingTheSamePageTwiceStoresEachTweetOnce) {
  auto bookmarks = db->bookMarks();
  EXPECT_EQ(keepPage(bookmarks, page(), clock).written, 3);
  const auto firstMarked = bookmarks.get("1")->markedTime;
  // With the clock moved on, a record written anew would show a later markedTime.
  clock.advance(60s);
  // Tweets already in the collection are not counted as written, and their first marked time
  // stays.
  EXPECT_EQ(keepPage(bookmarks, page(), clock).written, 0);
  EXPECT_EQ(bookmarks.count(), 3);
  EXPECT_EQ(bookmarks.get("1")->markedTime, firstMarked);
  // The other collections are apart.
  EXPECT_EQ(db->myLikes().count(), 0);
  EXPECT_EQ(keepPage(db->myLikes(), page(), clock).written, 3);
}

TEST_F(StoredTweets, SearchIsCaseSensitiveAndLooksAtTheTextOnly) {
  keepPage(db->myTweets(), page(), clock);
  struct Case {
    const char* query;
    QStringList found;
  };
  // "%" finding nothing shows that the query is taken literally, not as a pattern.
  const Case cases[] = {{"Hello", {"1"}},       {"hello", {"2"}}, {"HELLO", {}},
                        {"useru1", {}},  // the author's handle is not searched
                        {"o", {"1", "2", "3"}}, {"%", {}}};
  for (const auto& c : cases)
    EXPECT_EQ(ids(searchStoredTweets(db->myTweets(), c.query)), c.found) << c.query;
  // Rebuilt tweets are whole again.
  auto hit = searchStoredTweets(db->myTweets(), "World");
  ASSERT_EQ(hit.size(), 1u);
  EXPECT_EQ(hit[0]->tweet()->legacy()->fullText(), "Hello World");
  EXPECT_EQ(hit[0]->user()->restId(), "u1");
}

// The hits come in the collection's id order (a hash of the tweet id), not
// in the order of the texts' index nor of storing; read by key on a worker,
// they are the same.
TEST_F(StoredTweets, HitsComeInTheCollectionsIdOrder) {
  std::vector<ConsumedTweet> kept;
  std::vector<QString> hits;
  for (int i = 1; i <= 60; ++i) {
    const std::string id = std::to_string(1000 + i);
    // Every fourth text lacks the word, so 45 of the 60 tweets are hits; 1004, for example, is
    // not.
    const bool hit = i % 4 != 0;
    kept.push_back(consumedTweet(id, (hit ? "a often " : "z seldom ") + id));
    if (hit) hits.push_back(QString::fromStdString(id));
  }
  keepPage(db->bookMarks(), kept, clock);
  // Sorting the expected ids with the database's own keyHash gives the order the collection must
  // deliver.
  std::sort(hits.begin(), hits.end(), [](const QString& a, const QString& b) {
    return platform::db::keyHash(a) < platform::db::keyHash(b);
  });
  EXPECT_EQ(inOrder(searchStoredTweets(db->bookMarks(), "often")),
            QStringList(hits.begin(), hits.end()));
  // The second way splits the search: the keys are found first, then the JSON is read by key and
  // rebuilt, and the order of the keys must survive both steps.
  const auto keys = findStoredTweetKeys(db->bookMarks(), "often");
  const auto reader = storedTweetJsonReader(db->bookMarks());
  ASSERT_TRUE(reader);
  EXPECT_EQ(inOrder(rebuildStoredTweets(reader->utf8Values(keys))),
            QStringList(hits.begin(), hits.end()));
}

TEST_F(StoredTweets, AnUnreadableTweetIsPrintedAndSkipped) {
  Printed printed;
  std::vector<ConsumedTweet> tweets{consumedTweet("1", "ok"),
                                    consumedTweet("2", "bad date", "not a date"), nullptr,
                                    consumedTweet("3", "ok too")};
  EXPECT_EQ(keepPage(db->bookMarks(), tweets, clock).written, 2);
  // One line for the unreadable date and one for the null entry.
  EXPECT_EQ(printed.lines().size(), 2u);
  EXPECT_FALSE(db->bookMarks().get("2"));
}

// A damaged row (a record that cannot be rebuilt) costs only itself: the
// other hits come, it is counted and written to the log once, however
// often a search meets it.
TEST_F(StoredTweets, ARecordThatCannotBeRebuiltCostsOnlyItself) {
  keepPage(db->bookMarks(), page(), clock);
  for (const char* json : {"{}", "not json at all"}) {
    StoredTweet broken;
    // The length of the JSON makes the ids distinct, "92" and "915", so the second row does not
    // replace the first.
    broken.tid = QStringLiteral("9%1").arg(std::strlen(json));
    // The text matches "Hello", so the search does meet these rows and fails only when rebuilding
    // them.
    broken.content = "Hello broken";
    broken.json = QString::fromLatin1(json);
    db->bookMarks().put(broken);
  }
  Printed printed;
  const auto noted = [&printed] {
    const auto lines = printed.lines();
    return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("cannot be read and is left out") != std::string::npos;
    });
  };
  qsizetype unreadable = 0;
  EXPECT_EQ(ids(searchStoredTweets(db->bookMarks(), "Hello", &unreadable)), QStringList{"1"});
  EXPECT_EQ(unreadable, 2);
  EXPECT_EQ(noted(), 2);
  // Reset so that the next count belongs to the second search alone: it counts both rows again but
  // logs neither.
  unreadable = 0;
  EXPECT_EQ(ids(searchStoredTweets(db->bookMarks(), "Hello", &unreadable)), QStringList{"1"});
  EXPECT_EQ(unreadable, 2);
  EXPECT_EQ(noted(), 2) << "each damaged row is written to the log once";
  // The counter may be left out. Only tweet 2 matches here, as the damaged rows have a capital H.
  EXPECT_EQ(searchStoredTweets(db->bookMarks(), "hello").size(), 1u);
}

// Every tweet of the captured answers (retweets, quotes, cards, long
// tweets, videos, replies) is kept in a form that reads back to the same
// record as the whole storage form, and the retweets and quotes, whose
// whole form copies their parts again and again, in far less.
TEST_F(StoredTweets, KeptTweetsReadBackWholeFromTheirRawResult) {
  qint64 kept = 0, whole = 0;
  int tweets = 0, nested = 0;
  for (const char* name : {"raw_user_tweets.json", "raw_search.json", "raw_tweet_details.json"}) {
    const auto text = plovix_test::readFixture(name);
    if (!text) GTEST_SKIP() << "no captured answers";
    std::vector<QJsonObject> results;
    plovix_test::tweetResultsIn(QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object(),
                                results);
    for (const QJsonObject& one : results) {
      const auto tweet = ketrion::buildTweetApiUtils(ketrion_generated::ItemResult::fromJson(
          QJsonDocument(one).toJson(QJsonDocument::Compact).toStdString()));
      // Results that yield no tweet are passed over and do not count towards the totals below.
      if (!tweet || !tweet->tweet()) continue;
      SCOPED_TRACE(tweet->tweet()->restId());
      const std::string form = tweet->toJsonValue().toJson();
      const auto record = storedTweetFrom(tweet, clock);
      const auto back = rebuildStoredTweet(record.json->toStdString());
      ASSERT_TRUE(back);
      // Comparing the complete storage forms as text makes a field lost on the way show up.
      EXPECT_EQ(back->toJsonValue().toJson(), form);
      kept += record.json->toUtf8().size();
      whole += static_cast<qint64>(form.size());
      ++tweets;
      if (tweet->quoted() || tweet->retweeted()) ++nested;
    }
  }
  // These lower bounds keep the test from passing on captures with hardly any tweets or nested
  // ones.
  EXPECT_GT(tweets, 50);
  EXPECT_GT(nested, 10);
  // The kept form must take less than half the bytes: 100 kept bytes need at least 201 whole ones.
  EXPECT_LT(kept * 2, whole) << kept << " of " << whole;
}

TEST(StoredTweetsFull, AFullDatabaseStopsThePageAndKeepsWhatWasStored) {
  QTemporaryDir dir;
  // The limit of 256 KiB is too small for the 200 tweets below, so the page must stop partway.
  auto db = LocalDatabase::open(dir.path(), 256 * 1024);
  platform::VirtualClock clock;
  Printed printed;
  std::vector<ConsumedTweet> page;
  for (int i = 0; i < 200; ++i)
    page.push_back(consumedTweet(std::to_string(i), "tweet " + std::to_string(i)));
  const auto result = keepPage(db->bookMarks(), page, clock);
  EXPECT_TRUE(result.full);
  EXPECT_GT(result.written, 0);
  EXPECT_LT(result.written, 200);
  // What was written before the limit stays, and the reported number agrees with the collection.
  EXPECT_EQ(db->bookMarks().count(), result.written);
  EXPECT_EQ(printed.lines().back(), platform::db::databaseFullMessage().toStdString());
  // The stored tweets can all be found by their text too, so no record is left without its search
  // entry.
  EXPECT_EQ(searchStoredTweets(db->bookMarks(), "tweet").size(), size_t(result.written));
}

}  // namespace
