#include "plovix/db/kept_card.h"

#include "../data/tweet_json.h"
#include "captured_tweets.h"
#include "db_fixture.h"
#include "fixture_file.h"
#include "ketrion/model/tweet_storage.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/model/item_result.h"
#include "ketrion_generated/model/tweet.h"
#include "ketrion_generated/model/tweet_legacy.h"
#include "platform/async/clock.h"
#include "plovix/api/twitter/data/shared_users.h"
#include "plovix/db/stored_tweets.h"
#include "stored_tweet_fixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

using namespace plovix;

namespace {

// A tweet that converts: its author has every field the app's user needs.
ConsumedTweet consumedTweet(const std::string& id, const char* text) {
  const QString qid = QString::fromStdString(id);
  const QJsonObject tweet = plovix_test::tweetJson(qid, QString::fromUtf8(text),
                                                   plovix_test::userJson("u" + qid, "user" + qid));
  return ketrion::buildTweetApiUtils(ketrion_generated::ItemResult::fromJson(
      QJsonDocument(plovix_test::itemResult(tweet)).toJson(QJsonDocument::Compact).toStdString()));
}

// Every tweet a kept card is made of reads back as the conversion of the
// tweet rebuilt from its stored JSON makes it (nested quotes, retweets,
// media, entities and users in UTF-8 included), with the item's own author
// and text for the block lists and mute keywords: a search reads the card in
// place of that conversion.
TEST(KeptCards, ReadBackAsTheConversionMakesTheTweet) {
  platform::VirtualClock clock;
  std::vector<ConsumedTweet> tweets{consumedTweet("1", "Hello World"),
                                    consumedTweet("2", "caf\xc3\xa9 \xf0\x9f\x98\x80 #tag @who")};
  for (const char* name : {"raw_user_tweets.json", "raw_search.json", "raw_tweet_details.json",
                           "manual_tweet_with_video_1.json"}) {
    const auto text = plovix_test::readFixture(name);
    if (!text) continue;
    std::vector<QJsonObject> results;
    plovix_test::tweetResultsIn(QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object(),
                                results);
    for (const QJsonObject& one : results)
      if (auto tweet = ketrion::buildTweetApiUtils(ketrion_generated::ItemResult::fromJson(
              QJsonDocument(one).toJson(QJsonDocument::Compact).toStdString())))
        tweets.push_back(tweet);
  }
  int carded = 0;
  SharedUsers users;
  for (const auto& tweet : tweets) {
    if (!tweet || !tweet->tweet()) continue;
    SCOPED_TRACE(tweet->tweet()->restId());
    const auto record = storedTweetFrom(tweet, clock);
    const auto item = rebuildStoredTweet(record.json->toStdString());
    const auto card = keptCardOfRecord(record);
    if (!card) continue;
    ++carded;
    const auto read = readKeptCard(std::string_view(card->constData(), size_t(card->size())));
    ASSERT_TRUE(read);
    const LegacyTweetData converted = LegacyTweetData::fromV3(*item->tweet());
    EXPECT_EQ(read->tweet, converted);
    EXPECT_EQ(read->tweet.toString(), converted.toString());
    EXPECT_EQ(read->tweet.hasText(), converted.hasText());
    EXPECT_EQ(read->authorIdStr, QString::fromStdString(item->tweet()->legacy()->userIdStr()));
    EXPECT_EQ(read->hasAuthor, item->user() != nullptr);
    EXPECT_EQ(read->fullText, QString::fromStdString(item->tweet()->legacy()->fullText()));
    // Through a table of users, each user is the one kept for its id.
    const auto shared =
        readKeptCard(std::string_view(card->constData(), size_t(card->size())), &users);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->tweet, converted);
  }
  EXPECT_GE(carded, 2);
}

// A card of another form, or bytes cut short, is not read: the row is read
// from its JSON instead.
TEST(KeptCards, OtherFormsAndCutBytesDoNotRead) {
  platform::VirtualClock clock;
  const auto card = keptCardOfRecord(storedTweetFrom(consumedTweet("1", "Hello"), clock));
  ASSERT_TRUE(card);
  const std::string bytes = card->toStdString();
  EXPECT_TRUE(readKeptCard(bytes));
  for (size_t cut : {size_t(0), size_t(1), bytes.size() / 2, bytes.size() - 1})
    EXPECT_FALSE(readKeptCard(std::string_view(bytes).substr(0, cut))) << cut;
  std::string other = bytes;
  other[0] = char(other[0] + 2);  // the next form's number
  EXPECT_FALSE(readKeptCard(other));
  EXPECT_FALSE(readKeptCard(bytes + "x"));
}

// A card an earlier version wrote, of the first form (a tweet's text and
// entity set laid out as plain values), reads as the conversion of its tweet:
// the tweets kept before stay searched from their cards.
TEST(KeptCards, ACardOfTheFirstFormReadsAsTheConversion) {
  QJsonObject tweet = plovix_test::tweetJson(
      "7", QString::fromUtf8("Hi @ann #tag \u00e9t\u00e9 \U0001F600 https://t.co/a"),
      plovix_test::userJson("u7", "user7"));
  const QJsonObject entities{
      {"hashtags", QJsonArray{QJsonObject{{"indices", QJsonArray{8, 12}}, {"text", "tag"}}}},
      {"symbols", QJsonArray{}},
      {"user_mentions", QJsonArray{QJsonObject{{"id_str", "5"},
                                               {"name", "Ann"},
                                               {"screen_name", "ann"},
                                               {"indices", QJsonArray{3, 7}}}}},
      {"urls", QJsonArray{QJsonObject{{"display_url", "example.com/a"},
                                      {"expanded_url", "https://example.com/a"},
                                      {"url", "https://t.co/a"},
                                      {"indices", QJsonArray{21, 35}}}}}};
  tweet = plovix_test::withLegacy(tweet, "entities", entities);
  const auto item = ketrion::buildTweetApiUtils(ketrion_generated::ItemResult::fromJson(
      QJsonDocument(plovix_test::itemResult(tweet)).toJson(QJsonDocument::Compact).toStdString()));
  // Written by the first form's writer for this very tweet.
  const QByteArray firstForm = QByteArray::fromHex(
      "02047537020e6e6f64652d75374c48692040616e6e202374616720c3a974c3a920f09f98802068747470733a2f"
      "2f742e636f2f6102c0b392facb59047537144e616d652075736572370a75736572370000000202466874747073"
      "3a2f2f7062732e6578616d706c652f702f75375f6e6f726d616c2e6a706700000014283c0202c0b392facb5902"
      "3702374c48692040616e6e202374616720c3a974c3a920f09f98802068747470733a2f2f742e636f2f610e5765"
      "6220417070020604000000000004656e02067461670000021a6578616d706c652e636f6d2f612a68747470733a"
      "2f2f6578616d706c652e636f6d2f611c68747470733a2f2f742e636f2f610206616e6e0000000000022a687474"
      "70733a2f2f6578616d706c652e636f6d2f61000000");
  const auto read = readKeptCard(std::string_view(firstForm.constData(), size_t(firstForm.size())));
  ASSERT_TRUE(read);
  const LegacyTweetData converted = LegacyTweetData::fromV3(*item->tweet());
  ASSERT_EQ(converted.entities().urls().size(), 1);
  EXPECT_EQ(read->tweet, converted);
  EXPECT_EQ(read->tweet.text(), converted.text());
  EXPECT_EQ(read->tweet.visibleText(), converted.visibleText());
  EXPECT_EQ(read->fullText, QString::fromStdString(item->tweet()->legacy()->fullText()));
  // Cut short, it is refused as a card of the current form is.
  EXPECT_FALSE(readKeptCard(std::string_view(firstForm.constData(), size_t(firstForm.size() - 1))));
}

// Bytes a damaged or hostile file may hold: a tweet quoting a tweet
// thousands of times over is refused (it ran the reader out of stack), as is
// a date of a kind no card is written with. The layout is the form's: a
// change of the form changes these bytes.
TEST(KeptCards, DeepNestingAndUnknownKindsAreRefused) {
  // One tweet's fields, all empty, up to its quote's presence; then the rest.
  const std::string fields = std::string(1 + 14 + 4 + 8 + 1 + 1 + 2, '\0');
  const std::string rest(6, '\0');
  const std::string head = std::string("\x04") + std::string(4, '\0');  // form 2, the item's own
  const auto nested = [&](int depth) {
    std::string b = head;
    for (int i = 0; i < depth; ++i) b += fields + '\x02';
    b += fields + '\0' + rest;
    for (int i = 0; i < depth; ++i) b += rest;
    return b;
  };
  EXPECT_TRUE(readKeptCard(nested(0)));
  EXPECT_TRUE(readKeptCard(nested(3))) << "a quote of a quote of a quote";
  EXPECT_FALSE(readKeptCard(nested(8000)));
  std::string date = nested(0);
  date[head.size()] = '\x08';  // a date of kind 4
  date.insert(head.size() + 1, 1, '\0');
  EXPECT_FALSE(readKeptCard(date));
}

class KeptCardRows : public plovix_test::LocalDatabaseTest {
 protected:
  // The keys' rows as a search reads them: "card" or "text" each.
  std::vector<std::string> howRead(const std::vector<int64_t>& keys) {
    std::vector<std::string> how;
    storedTweetJsonReader(db->bookMarks())
        ->forEachCardOrUtf8Value(
            keys,
            [&how](std::string_view bytes) {
              if (!readKeptCard(bytes)) return false;
              how.push_back("card");
              return true;
            },
            [&how](std::string_view) { how.push_back("text"); });
    return how;
  }
  platform::VirtualClock clock;
};

// A kept tweet has its card; a row written without one (as rows were kept
// before cards) is read from its JSON, and a row written again without one
// loses the old; clearing the collection clears its cards.
TEST_F(KeptCardRows, ACardIsOfItsRowAsWritten) {
  auto bookmarks = db->bookMarks();
  keepPage(bookmarks, {consumedTweet("1", "one"), consumedTweet("2", "two")}, clock);
  auto older = storedTweetFrom(consumedTweet("3", "three"), clock);
  bookmarks.put(older);
  const std::vector<int64_t> keys{platform::db::keyHash("1"), platform::db::keyHash("2"),
                                  platform::db::keyHash("3")};
  EXPECT_EQ(howRead(keys), (std::vector<std::string>{"card", "card", "text"}));
  bookmarks.put(*bookmarks.get("2"));
  EXPECT_EQ(howRead(keys), (std::vector<std::string>{"card", "text", "text"}));
  reopen();
  EXPECT_EQ(howRead(keys), (std::vector<std::string>{"card", "text", "text"}));
  // A program that knows no cards (an older one) writes the record: its
  // card goes with the write, as it does here.
  db.reset();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(QDir(dir.path()).filePath("default.sqlite").toUtf8().constData(), &raw),
            SQLITE_OK);
  const std::string touch =
      "UPDATE \"BookMarks\" SET \"key\" = \"key\" WHERE \"key\" = " + std::to_string(keys[0]);
  EXPECT_EQ(sqlite3_exec(raw, touch.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  reopen();
  EXPECT_EQ(howRead(keys), (std::vector<std::string>{"text", "text", "text"}));
  db->bookMarks().clear();
  keepRecords(db->bookMarks(), {older});
  EXPECT_EQ(howRead(keys), (std::vector<std::string>{"card"}));
}

}  // namespace
