// The app's tweets from every tweet record of the captured service answers.

#include "captured_log.h"
#include "fixture_file.h"
#include "ketrion_generated/model/tweet.h"
#include "ketrion_generated/runtime/errors.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "ketrion_generated/runtime/json_value.h"
#include "plovix/api/twitter/data/tweet_data.h"

#include <gtest/gtest.h>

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
