// Post-processing of a 100-tweet page, and the app's tweets built from every
// tweet of the captured answers beside the record read of the same tweets.

#include "ketrion/model/tweet.h"
#include "ketrion_generated/model/tweet.h"
#include "ketrion_generated/model/user_result_core.h"
#include "ketrion_generated/model/user_results.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "ketrion_generated/runtime/json_value.h"
#include "platform/logging/logger.h"
#include "plovix/api/twitter/data/tweet_data.h"
#include "plovix/api/twitter/handle_tweets.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace kg = ketrion_generated;

// Builds the JSON of made-up tweet i: its id is 1000 + i and its author one of seven users, i % 7,
// so authors recur within a page. i = 50 gives id 1050, user 1 and a text that starts "Tweet
// number 1050".
std::string tweetText(int i) {
  const std::string id = std::to_string(1000 + i);
  const std::string user = std::to_string(i % 7);
  // Empty for two tweets in three. When set, it starts with a comma because it follows the last
  // key of "legacy", and the braces that close the objects come after it, so the JSON is whole
  // either way. 34 of 100 tweets (i = 0, 3, ... 99) get a photo.
  std::string media;
  if (i % 3 == 0) {
    media =
        R"(,"extended_entities":{"media":[{"display_url":"pic","expanded_url":"https://e/p","id_str":"m","indices":[],"media_url_https":"https://p/m.jpg","original_info":{},"sizes":{"large":{"w":1200,"h":800}},"type":"photo","url":"https://t.co/m"}]})";
  }
  return R"({"__typename":"Tweet","rest_id":")" + id +
         R"(","core":{"user_results":{"result":{"__typename":"User","id":"node-)" + user +
         R"(","rest_id":")" + user +
         R"(","legacy":{"created_at":"Wed Oct 10 20:19:24 +0000 2018","name":"User","screen_name":"user)" +
         user +
         R"(","profile_image_url_https":"https://p/u_normal.jpg","followers_count":1,"friends_count":2,"statuses_count":3,"entities":{}}}}},"source":"<a href=\"https://e\">Web App</a>","legacy":{"conversation_id_str":")" +
         id +
         R"(","created_at":"Wed Oct 10 20:19:24 +0000 2018","display_text_range":[],"entities":{"hashtags":[{"text":"Cats"}],"symbols":[],"urls":[{"url":"https://t.co/a","expanded_url":"https://news.example/a","display_url":"news.example/a"}],"user_mentions":[{"screen_name":"bob"}]},"favorite_count":3,"favorited":false,"full_text":"Tweet number )" +
         id + R"( about cats &amp; dogs https://t.co/a","id_str":")" + id +
         R"(","is_quote_status":false,"lang":"en","quote_count":0,"reply_count":2,"retweet_count":1,"retweeted":false,"user_id_str":")" +
         user + "\"" + media + "}}";
}

plovix::HandleTweetsInput page() {
  plovix::HandleTweetsInput input;
  for (int i = 0; i < 100; ++i) {
    auto tweet = kg::Tweet::fromJson(tweetText(i));
    input.tweets.append(ketrion::TweetApiUtils::create([&](ketrion::TweetApiUtilsBuilder& b) {
      // Tweet and author come from the same parsed record, so the user handed over always matches
      // the tweet.
      b.tweet(tweet);
      b.user(tweet->core()->userResults()->result());
    }));
  }
  // "node-3" is the id of user 3, author of i = 3, 10, ... 94: 14 of the 100 tweets. "number 1050"
  // occurs only in the text of i = 50, by user 1, so the two lists point at different tweets.
  input.blockedIds = {"node-3", "", " "};
  input.muteKeywords = {"number 1050", " spam"};
  // Neither value occurs in the page: its only hashtag is Cats, its only mention is bob, and
  // "dogs" stands in the text without a #.
  input.filter = plovix::TimelineFilter::empty().copyWithExcludes(
      {.hashtags = QList<QString>{"#dogs"}, .mentions = QList<QString>{"@carol"}});
  return input;
}

void BM_HandleTweetsPage(benchmark::State& state) {
  platform::Logger::setConsoleOutput(false);
  // Built once, ahead of the timed loop, and const, so each iteration starts from the same 100
  // tweets.
  const auto input = page();
  for (auto _ : state) benchmark::DoNotOptimize(plovix::isolateHandleTweets(input).size());
  platform::Logger::setConsoleOutput(true);
  // Counts the tweets put in, however many the processing keeps.
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_HandleTweetsPage);

// Walks the whole JSON tree depth first and appends each tweet object as text, an outer tweet
// before those nested in it.
void collect(const kg::JsonValue& v, std::vector<std::string>& out) {
  if (v.kind() == kg::JsonValue::Kind::Object) {
    if (auto* t = v.find("__typename");
        t && t->kind() == kg::JsonValue::Kind::String && t->asString() == "Tweet")
      out.push_back(v.toJson());
    // The walk goes on inside a tweet already taken, so a tweet held within another is listed on
    // its own as well as being part of the outer one's text.
    for (const auto& m : v.members()) collect(m.second, out);
  } else if (v.kind() == kg::JsonValue::Kind::Array) {
    for (const auto& item : v.items()) collect(item, out);
  }
}

// Every tweet object of the captured answers, compact, that reads as a record.
const std::vector<std::string>& capturedTweets() {
  // Filled on the first call and kept for the process, so the file reading and the trial parse are
  // not repeated when a benchmark function is run again.
  static const std::vector<std::string> tweets = [] {
    std::vector<std::string> all, readable;
    for (const char* name : {"raw_search.json", "raw_user_tweets.json", "raw_tweet_details.json",
                             "manual_tweet_with_video_1.json"}) {
      std::ifstream in(std::filesystem::path(PLOVIX_FIXTURES_DIR) / name, std::ios::binary);
      // A file that can't be opened is passed over; if none opens, the list stays empty and the
      // benchmarks skip themselves.
      if (!in) continue;
      std::stringstream ss;
      ss << in.rdbuf();
      collect(kg::parseJson(ss.str()), all);
    }
    for (auto& t : all) {
      try {
        // Parsed only to see whether it throws; the text is moved to the readable list after that,
        // so a tweet that fails is left behind.
        kg::Tweet::fromJson(t);
        readable.push_back(std::move(t));
      } catch (const std::exception&) {
      }
    }
    return readable;
  }();
  return tweets;
}

void BM_CapturedRecordRead(benchmark::State& state) {
  const auto& tweets = capturedTweets();
  if (tweets.empty()) {
    state.SkipWithError("no captured answers");
    return;
  }
  for (auto _ : state)
    for (const auto& t : tweets) benchmark::DoNotOptimize(kg::Tweet::fromJson(t));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tweets.size()));
}
BENCHMARK(BM_CapturedRecordRead);

// fromV3 of every read tweet; those whose author fails count as done.
void BM_CapturedFromV3(benchmark::State& state) {
  std::vector<std::shared_ptr<const kg::Tweet>> records;
  // Parsing is done here, before timing starts, so the loop below measures the conversion alone.
  for (const auto& t : capturedTweets()) records.push_back(kg::Tweet::fromJson(t));
  if (records.empty()) {
    state.SkipWithError("no captured answers");
    return;
  }
  platform::Logger::setConsoleOutput(false);
  size_t converted = 0;
  for (auto _ : state) {
    for (const auto& r : records) {
      try {
        benchmark::DoNotOptimize(plovix::LegacyTweetData::fromV3(*r));
        // Reached only when the conversion did not throw.
        ++converted;
      } catch (const std::exception&) {
      }
    }
  }
  platform::Logger::setConsoleOutput(true);
  // The sum over all iterations is brought back to one pass: 40 conversions a pass over 200
  // iterations make 8,000, reported as 40. The item count below includes the failed ones too.
  state.counters["converted"] =
      static_cast<double>(converted) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_CapturedFromV3);

}  // namespace

BENCHMARK_MAIN();
