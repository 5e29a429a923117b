// Every captured answer of the service, read as its operation's response
// record. The answers are newer than the record tables; the tables hold, so
// what a newer shape does to the read is asserted here as it is.

#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/serializers.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace ketrion_generated;

namespace {

using Instructions = List<std::shared_ptr<const InstructionUnion>>;

std::string fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(PLOVIX_FIXTURES_DIR) / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Case {
  const char* file;
  const char* type;
  std::function<const Instructions*(const std::any&)> instructions;  // null: no timeline
  std::vector<int> positions;                                        // of the instructions
  size_t entries;                                                    // of the add-entries one
};

template <class R>
std::shared_ptr<const R> as(const std::any& v) {
  return std::any_cast<std::shared_ptr<const R>>(v);
}

const Case kCases[] = {
    {"raw_search.json",
     "SearchTimelineResponse",
     [](const std::any& v) {
       return &as<SearchTimelineResponse>(v)
                   ->data()
                   ->searchByRawQuery()
                   ->searchTimeline()
                   ->timeline()
                   ->instructions();
     },
     {0},
     22},
    // Today's answer holds its timeline under "timeline", a key that
    // `UserTweetsResult` does not know: it is skipped, and the required
    // "timeline_v2" reads as an empty timeline.
    {"raw_user_tweets.json",
     "UserTweetsResponse",
     [](const std::any& v) {
       return &as<UserTweetsResponse>(v)
                   ->data()
                   ->user()
                   ->result()
                   ->timelineV2()
                   ->timeline()
                   ->instructions();
     },
     {},
     0},
    {"raw_tweet_details.json",
     "TweetDetailResponse",
     [](const std::any& v) {
       return &as<TweetDetailResponse>(v)
                   ->data()
                   ->threadedConversationWithInjectionsV2()
                   ->instructions();
     },
     {2, 0, 6},
     36},
    {"manual_tweet_with_video_1.json",
     "TweetDetailResponse",
     [](const std::any& v) {
       return &as<TweetDetailResponse>(v)
                   ->data()
                   ->threadedConversationWithInjectionsV2()
                   ->instructions();
     },
     {0, 6},
     11},
    {"raw_followers.json",
     "FollowResponse",
     [](const std::any& v) {
       return &as<FollowResponse>(v)
                   ->data()
                   ->user()
                   ->result()
                   ->timeline()
                   ->timeline()
                   ->instructions();
     },
     {2, 6, 6, 0},
     71},
    {"raw_user_by_login.json", "UserResponse", nullptr, {}, 0},
};

}  // namespace

TEST(CapturedAnswers, EachReadsAsItsResponseRecord) {
  if (!std::filesystem::is_directory(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  const auto& s = standardSerializers();
  for (auto& c : kCases) {
    SCOPED_TRACE(c.file);
    const FullType type(c.type);
    std::any value;
    ASSERT_EQ(errorOf([&] { value = s.deserialize(std::string_view(fixture(c.file)), type); }), "");
    // What was read writes and reads back equal.
    std::string written = s.serialize(value, type);
    std::any again = s.deserialize(std::string_view(written), type);
    EXPECT_EQ(s.serialize(again, type), written);
    if (!c.instructions) continue;
    auto& instructions = *c.instructions(value);
    std::vector<int> positions;
    size_t entries = 0;
    for (auto& i : instructions) {
      positions.push_back(i->oneOf().position());
      if (auto add = i->oneOf().as<TimelineAddEntries>()) entries += add->entries().size();
    }
    EXPECT_EQ(positions, c.positions);
    EXPECT_EQ(entries, c.entries);
  }
}

TEST(CapturedAnswers, UserByScreenNameGivesTheUser) {
  if (!std::filesystem::is_directory(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  auto answer = UserResponse::fromJson(fixture("raw_user_by_login.json"));
  auto& user = answer->data()->user()->result();
  EXPECT_EQ(user->typename_(), TypeName::user);
  EXPECT_EQ(user->restId(), "2244994945");
  // Today's answer has no "legacy": the profile is the one of presets alone.
  EXPECT_EQ(*user->legacy(), *UserLegacy::fromJson("{}"));
}

TEST(CapturedAnswers, VideoVariantsOfTheVideoTweet) {
  if (!std::filesystem::is_directory(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  auto answer = TweetDetailResponse::fromJson(fixture("manual_tweet_with_video_1.json"));
  auto& add = *answer->data()
                   ->threadedConversationWithInjectionsV2()
                   ->instructions()[0]
                   ->oneOf()
                   .as<TimelineAddEntries>();
  auto item = add.entries()[0]->content()->oneOf().as<TimelineTimelineItem>();
  auto tweet = item->itemContent()
                   ->oneOf()
                   .as<TimelineTweet>()
                   ->tweetResults()
                   ->result()
                   ->oneOf()
                   .as<Tweet>();
  ASSERT_TRUE(tweet);
  auto& media = *tweet->legacy()->extendedEntities()->media()[0];
  EXPECT_EQ(media.type(), "video");
  ASSERT_TRUE(media.videoInfo() && media.videoInfo()->variants());
  EXPECT_FALSE(media.videoInfo()->variants()->empty());
}
