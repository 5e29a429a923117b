// Hand-made stored tweet and home page: read, write, read again equal, and the
// second write is byte-identical to the first.

#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/serializers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace ketrion_generated;

namespace {

// Binary mode keeps the bytes of the file as they are. A file that cannot be opened gives an empty
// string here, with no error of its own.
std::string readData(const std::string& name) {
  std::ifstream in(std::string(PLOVIX_TEST_DATA_DIR) + "/data/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads the file, writes it, and reads the written text again. The written text is compared with
// the second writing and not with the file, so the file may differ in layout. The checks are
// EXPECTs, so the second record is returned even after a mismatch, and callers inspect values that
// have already been through one write.
template <class R>
std::shared_ptr<const R> roundTrip(const std::string& file) {
  auto first = R::fromJson(readData(file));
  std::string written = first->toJson();
  auto second = R::fromJson(written);
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(first->hashCode(), second->hashCode());
  EXPECT_EQ(second->toJson(), written);
  EXPECT_EQ(second->toString(), first->toString());
  return second;
}

}  // namespace

TEST(RoundTrip, StoredTweetKeepsEveryPart) {
  auto item = roundTrip<ItemResult>("stored_tweet.json");
  ASSERT_TRUE(item->result());
  auto tweet = item->result()->oneOf().as<Tweet>();
  ASSERT_TRUE(tweet);
  // Raw JSON keeps its nulls and its 1.0 as a double.
  EXPECT_EQ(tweet->unmentionData()->toJson(),
            R"({"mentioned":null,"weights":[1.0,2,-0.5,null],"nested":{"deep":[null,{"x":1.0}]}})");
  // position() tells which alternative the union holds; it is checked before as<>() asks for that
  // type.
  auto quoted = tweet->quotedStatusResult()->result()->oneOf();
  EXPECT_EQ(quoted.position(), 2);
  EXPECT_EQ(quoted.as<TweetWithVisibilityResults>()->tweet()->restId(), "1600000000000000002");
  auto retweeted = tweet->legacy()->retweetedStatusResult()->result()->oneOf().as<Tweet>();
  EXPECT_EQ(retweeted->legacy()->fullText(), "Retweeted");
  const auto& variants = tweet->legacy()->extendedEntities()->media()[0]->videoInfo()->variants();
  // Must stop the test on failure, since the lines below index up to element 2.
  ASSERT_EQ(variants->size(), 3u);
  // A variant without a bitrate stays without one and is not turned into 0.
  EXPECT_FALSE((*variants)[0]->bitrate());
  EXPECT_EQ((*variants)[2]->bitrate(), 2176000);
  EXPECT_EQ(tweet->card()->legacy()->bindingValues().size(), 3u);
  EXPECT_EQ(tweet->noteTweet()->noteTweetResults()->result()->text(),
            "A long text \u2028 with a line separator and \U0001F600");
}

TEST(RoundTrip, HomePageKeepsEveryInstruction) {
  auto page = roundTrip<TimelineResponse>("home_page.json");
  auto& instructions = page->data()->home()->homeTimelineUrt()->instructions();
  ASSERT_EQ(instructions.size(), 5u);
  // Five instructions, each of another kind: the positions show which alternative each one was
  // read as, in list order. 1 and 2 do not occur on this page.
  std::vector<int> positions;
  for (auto& i : instructions) positions.push_back(i->oneOf().position());
  EXPECT_EQ(positions, (std::vector<int>{0, 3, 4, 5, 6}));
  auto& entries = instructions[0]->oneOf().as<TimelineAddEntries>()->entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_TRUE(entries[0]->content()->oneOf().isType<TimelineTimelineItem>());
  auto module = entries[1]->content()->oneOf().as<TimelineTimelineModule>();
  ASSERT_TRUE(module && module->items());
  EXPECT_EQ(module->items()->size(), 2u);
  EXPECT_FALSE(module->footer());  // null reads as absent
  EXPECT_EQ(entries[2]->content()->oneOf().as<TimelineTimelineCursor>()->cursorType(), "Top");
  // Here the cursor sits inside an item, while entries[2] holds its cursor directly as content;
  // both nestings have to survive.
  auto bottom = entries[3]->content()->oneOf().as<TimelineTimelineItem>()->itemContent()->oneOf();
  EXPECT_EQ(bottom.as<TimelineTimelineCursor>()->itemType(),
            ContentEntryType::timelineTimelineCursor);
  EXPECT_EQ(bottom.as<TimelineTimelineCursor>()->value(), "DAABCgABBottom");
}
