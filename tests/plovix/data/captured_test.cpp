// The app's tweets from the captured service answers: every tweet record
// converts, and each page of tweets reads, through the flattening, as pinned.

#include "captured_log.h"
#include "fixture_file.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/errors.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "ketrion_generated/runtime/json_value.h"
#include "plovix/api/twitter/data/shared_users.h"
#include "plovix/api/twitter/data/tweet_data.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iostream>

using namespace plovix;
using plovix_test::CapturedLog;
namespace kg = ketrion_generated;

using plovix_test::readFixture;

namespace {

// Every object whose "__typename" is "Tweet", nested ones included.
void collectTweets(const kg::JsonValue& v, std::vector<const kg::JsonValue*>& out) {
  if (v.kind() == kg::JsonValue::Kind::Object) {
    if (auto* t = v.find("__typename");
        t && t->kind() == kg::JsonValue::Kind::String && t->asString() == "Tweet")
      out.push_back(&v);
    for (const auto& m : v.members()) collectTweets(m.second, out);
  } else if (v.kind() == kg::JsonValue::Kind::Array) {
    for (const auto& item : v.items()) collectTweets(item, out);
  }
}

}  // namespace

TEST(Captured, EveryReadableTweetConvertsOrFailsOnItsAuthor) {
  const char* files[] = {"raw_search.json", "raw_user_tweets.json", "raw_tweet_details.json",
                         "manual_tweet_with_video_1.json"};
  CapturedLog quiet;
  size_t found = 0, read = 0, converted = 0, authorFailures = 0, withMedia = 0;
  bool any = false;
  for (const char* name : files) {
    auto text = readFixture(name);
    if (!text) continue;
    any = true;
    const auto doc = kg::parseJson(*text);
    std::vector<const kg::JsonValue*> tweets;
    collectTweets(doc, tweets);
    for (const auto* json : tweets) {
      ++found;
      std::shared_ptr<const kg::Tweet> record;
      try {
        record = kg::Tweet::fromJsonValue(*json);
      } catch (const kg::RecordError&) {
        continue;
      }
      ++read;
      try {
        const auto t = LegacyTweetData::fromV3(*record);
        ++converted;
        if (!t.media().isEmpty()) ++withMedia;
        EXPECT_FALSE(t.id().isEmpty()) << name;
        EXPECT_TRUE(t.createdAt().isValid()) << name;
        EXPECT_FALSE(t.user().screenName().isEmpty()) << name;
      } catch (const kg::FormatError&) {
        // The one reading failure these answers can show: an author record
        // without a readable "created_at" (today's users carry it outside
        // "legacy").
        ++authorFailures;
      }
    }
  }
  if (!any) GTEST_SKIP() << "no captured answers";
  std::cout << "tweet objects " << found << ", read " << read << ", converted " << converted << " ("
            << withMedia << " with media), failed on the author " << authorFailures << "\n";
  EXPECT_GT(read, 0u);
  EXPECT_EQ(converted + authorFailures, read);
}

namespace {

using Instructions = ketrion::InstructionList;

// One line per tweet the app shows of a page: its place (an item, a reply of
// one, a quote), id, author, time, counts and text.
void describe(const LegacyTweetData& t, const std::string& place, std::string& out, size_t& count) {
  ++count;
  out += place + " " + t.id().toStdString() + " " + t.user().id().toStdString() + " @" +
         t.user().screenName().toStdString() + " " + t.user().name().toStdString() + " " +
         t.createdAt().toString(Qt::ISODate).toStdString() + " rt " +
         std::to_string(t.retweetCount()) + " fav " + std::to_string(t.favoriteCount()) + " rep " +
         std::to_string(t.replyCount()) + " bm " + std::to_string(t.bookMarkCount()) +
         " retweeter " + (t.retweeter() ? t.retweeter()->screenName().toStdString() : "-") +
         " media " + std::to_string(t.media().size()) + "\n  " + t.text().toStdString() + "\n";
  if (t.quote()) describe(*t.quote(), place + " quote", out, count);
}

uint64_t fnv1a(const std::string& text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

// What the app reads of each captured page of tweets, through the flattening
// and the conversion, pinned: the items in order, their replies and quotes,
// and each tweet's id, author, counts and text. A change of the readers that
// alters any of it for these answers shows here.
TEST(Captured, EachPageOfTweetsReadsAsPinned) {
  using Path = std::function<Instructions(const std::string&)>;
  const Path detail = [](const std::string& text) {
    return kg::TweetDetailResponse::fromJson(text)
        ->data()
        ->threadedConversationWithInjectionsV2()
        ->instructions();
  };
  struct Case {
    const char* file;
    Path instructions;
    size_t items, tweets;
    uint64_t digest;
  };
  const Case cases[] = {
      {"raw_search.json",
       [](const std::string& text) {
         return kg::SearchTimelineResponse::fromJson(text)
             ->data()
             ->searchByRawQuery()
             ->searchTimeline()
             ->timeline()
             ->instructions();
       },
       20, 25, 13078566023058156037ull},
      {"raw_user_tweets.json",
       [](const std::string& text) {
         return kg::UserTweetsResponse::fromJson(text)
             ->data()
             ->user()
             ->result()
             ->timelineV2()
             ->timeline()
             ->instructions();
       },
       19, 32, 1698846836719801426ull},
      {"raw_tweet_details.json", detail, 35, 37, 3238800187207929952ull},
      {"manual_tweet_with_video_1.json", detail, 10, 11, 16604921945851394136ull},
  };
  CapturedLog quiet;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto text = readFixture(c.file);
    if (!text) GTEST_SKIP() << "no captured answers";
    const auto page =
        ketrion::tweetEntriesConverter(ketrion::instructionToEntry(c.instructions(*text)));
    SharedUsers users;
    std::string lines;
    size_t tweets = 0;
    for (const auto& item : *page) {
      ASSERT_TRUE(item->tweet());
      describe(LegacyTweetData::fromV3(*item->tweet(), &users), "item", lines, tweets);
      if (item->reply())
        for (const auto& reply : *item->reply())
          describe(LegacyTweetData::fromV3(*reply->tweet(), &users), "reply", lines, tweets);
    }
    EXPECT_EQ(page->size(), c.items);
    EXPECT_EQ(tweets, c.tweets);
    EXPECT_EQ(fnv1a(lines), c.digest) << lines;
  }
}
