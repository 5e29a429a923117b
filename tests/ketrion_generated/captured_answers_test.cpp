// Every captured answer of the service, read as its operation's response
// record. The answers are newer than the record tables: where the service has
// moved a key, the tables name today's key too and it is read from there.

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

// Reads stored service answers as typed records and checks that they survive being written and
// read again, that their timelines hold the expected instructions and entries, and that a profile
// and a video can be reached through the getters. A table row ties a fixture file to the name of
// its record type and, where there is a timeline, to a function that walks from the type-erased
// value to the instruction list. The table test finds the type by name at run time, while the two
// later tests call fromJson on a known type. The tests skip themselves when the fixtures directory
// is absent.
struct Case {
  const char* file;
  const char* type;
  std::function<const Instructions*(const std::any&)> instructions;  // null: no timeline
  std::vector<int> positions;                                        // of the instructions
  size_t entries;                                                    // of the add-entries one
};

// Throws std::bad_any_cast if the value holds another record type, so a row whose type name and
// function disagree fails here.
template <class R>
std::shared_ptr<const R> as(const std::any& v) {
  return std::any_cast<std::shared_ptr<const R>>(v);
}

// Both conversation answers keep their instructions at the same place.
const Instructions* detailInstructions(const std::any& v) {
  // The shared pointer from as() is gone after this statement, but the caller's std::any still
  // owns the record. The returned address is good only as long as that value lives.
  return &as<TweetDetailResponse>(v)
              ->data()
              ->threadedConversationWithInjectionsV2()
              ->instructions();
}

// Position 0 is TimelineAddEntries, as the video test below shows by reading instruction 0 of its
// file as one. The row {2, 0, 6} with 36 therefore means that the middle instruction brings the
// entries. The positions are listed in the order of the answer.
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
    // Today's answer holds its timeline under "timeline", not "timeline_v2".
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
     {2, 3, 0},
     22},
    {"raw_tweet_details.json", "TweetDetailResponse", detailInstructions, {2, 0, 6}, 36},
    {"manual_tweet_with_video_1.json", "TweetDetailResponse", detailInstructions, {0, 6}, 11},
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
  // GTEST_SKIP returns from the test, so the fixtures aren't opened when their directory is
  // missing.
  if (!std::filesystem::is_directory(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  const auto& s = standardSerializers();
  for (auto& c : kCases) {
    // Names the file in any failure below, since the rows share the same checks.
    SCOPED_TRACE(c.file);
    const FullType type(c.type);
    std::any value;
    // errorOf gives "" when nothing was thrown, and otherwise the message, which then shows in the
    // failure. A failure here ends the test, so later rows aren't tried.
    ASSERT_EQ(errorOf([&] { value = s.deserialize(std::string_view(fixture(c.file)), type); }), "");
    // What was read writes and reads back equal.
    std::string written = s.serialize(value, type);
    // std::any has no equality, so the second reading is written once more and the two texts are
    // compared.
    std::any again = s.deserialize(std::string_view(written), type);
    EXPECT_EQ(s.serialize(again, type), written);
    // A row with nullptr holds an empty function, and calling that would throw. Such an answer is
    // checked by the round trip alone.
    if (!c.instructions) continue;
    auto& instructions = *c.instructions(value);
    std::vector<int> positions;
    size_t entries = 0;
    for (auto& i : instructions) {
      positions.push_back(i->oneOf().position());
      // as() gives null for the other kinds of instruction, which then add nothing. The sum runs
      // over the whole list, so it would also cover an answer with several add-entries
      // instructions.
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
  // Today's answer has no "legacy": the profile is read from "core",
  // "avatar", "relationship_counts" and the rest, as if it stood in "legacy".
  auto expected = UserLegacy::fromJson(
      R"({"blocked_by":false,"blocking":false,"can_dm":true,"can_media_tag":true,)"
      R"("created_at":"Sat Dec 14 04:35:55 +0000 2013","description":"The voice of the X Dev )"
      R"(team and your official source for updates, news, and events, related to the X API.",)"
      R"("entities":{"description":{},"url":{"urls":[{"display_url":"docs.x.com",)"
      R"("expanded_url":"https://docs.x.com/","indices":[0,23],"url":"https://t.co/NIwHVIVyrN"}]}},)"
      R"("favourites_count":2642,"follow_request_sent":false,"followed_by":false,)"
      R"("followers_count":695695,"following":true,"friends_count":762,"location":"127.0.0.1",)"
      R"("media_count":829,"muting":false,"name":"Developers","notifications":false,)"
      R"("pinned_tweet_ids_str":["2019881223666233717"],"possibly_sensitive":false,)"
      R"("profile_banner_url":"https://pbs.twimg.com/profile_banners/2244994945/1690213128",)"
      R"("profile_image_url_https":"https://pbs.twimg.com/profile_images/1683501992314798080/)"
      R"(xl1POYLw_normal.jpg","profile_interstitial_type":"","protected":false,)"
      R"("screen_name":"XDevelopers","statuses_count":4319,"translator_type":"regular",)"
      R"("url":"https://t.co/NIwHVIVyrN","verified":false})");
  // The texts are compared first because a mismatch in them can be read field by field. The record
  // comparison after it checks equality itself.
  EXPECT_EQ(user->legacy()->toString(), expected->toString());
  EXPECT_EQ(*user->legacy(), *expected);
}

TEST(CapturedAnswers, VideoVariantsOfTheVideoTweet) {
  if (!std::filesystem::is_directory(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  auto answer = TweetDetailResponse::fromJson(fixture("manual_tweet_with_video_1.json"));
  auto& add = *answer->data()
                   ->threadedConversationWithInjectionsV2()
                   ->instructions()[0]
                   ->oneOf()
                   .as<TimelineAddEntries>();
  // The first entry has to be a single item holding the tweet; an entry of another kind would make
  // as() null.
  auto item = add.entries()[0]->content()->oneOf().as<TimelineTimelineItem>();
  auto tweet = item->itemContent()
                   ->oneOf()
                   .as<TimelineTweet>()
                   ->tweetResults()
                   ->result()
                   ->oneOf()
                   .as<Tweet>();
  // Null when the result is another alternative of the union than a plain Tweet, so this is
  // checked before the media is read.
  ASSERT_TRUE(tweet);
  auto& media = *tweet->legacy()->extendedEntities()->media()[0];
  EXPECT_EQ(media.type(), "video");
  // Both links are optional, and the next check dereferences them, so a missing one has to stop
  // the test here.
  ASSERT_TRUE(media.videoInfo() && media.videoInfo()->variants());
  EXPECT_FALSE(media.videoInfo()->variants()->empty());
}
