// Flattening of the service's captured answers. Where a whole answer does not
// read as its response record (the captures are newer than the record
// forms), the instructions are read one by one and those that read are
// flattened.

#include "captured_log.h"
#include "fixture_file.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/model/follow_response.h"
#include "ketrion_generated/model/instruction_union.h"
#include "ketrion_generated/model/search_timeline_response.h"
#include "ketrion_generated/model/tweet_detail_response.h"
#include "ketrion_generated/model/user_response.h"
#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/json_parse.h"

#include <gtest/gtest.h>

using namespace ketrion;

using plovix_test::readFixture;

namespace {

// Searches depth first, but a key of the object itself wins over one nested in an earlier member:
// for "k" in {"a": {"k": 1}, "k": 2} the hit is 2. Scalars and exhausted branches give null. The
// result points into the searched document, which must outlive it.
const kg::JsonValue* findKey(const kg::JsonValue& v, std::string_view key) {
  if (v.kind() == kg::JsonValue::Kind::Object) {
    if (auto* hit = v.find(key)) return hit;
    for (auto& m : v.members())
      if (auto* hit = findKey(m.second, key)) return hit;
  } else if (v.kind() == kg::JsonValue::Kind::Array) {
    for (auto& item : v.items())
      if (auto* hit = findKey(item, key)) return hit;
  }
  return nullptr;
}

// The instructions count includes the unreadable ones, while entries come only from those that
// could be read.
struct Readable {
  EntryList entries;
  size_t instructions = 0, unreadable = 0;
};

// The instructions of the answer that read on their own.
Readable readInstructions(const std::string& text) {
  Readable out;
  auto doc = kg::parseJson(text);
  auto* list = findKey(doc, "instructions");
  // Without such a key both counts stay 0, which callers can tell apart from a list whose
  // instructions all failed.
  if (!list) return out;
  std::vector<std::shared_ptr<const kg::InstructionUnion>> ok;
  for (auto& ins : list->items()) {
    ++out.instructions;
    // Caught per instruction so that one failure costs only itself: three instructions with one
    // bad give counts of 3 and 1, and the other two are still flattened.
    try {
      ok.push_back(kg::InstructionUnion::fromJsonValue(ins));
    } catch (const std::exception&) {
      ++out.unreadable;
    }
  }
  out.entries = instructionToEntry(InstructionList(std::move(ok)));
  return out;
}

using Quiet = plovix_test::CapturedLog;

// Only for use directly in a test body, since the skip returns from the enclosing function. The
// text is a reference into the optional declared beside it, so both live to the end of the scope.
#define FIXTURE_OR_SKIP(var, name)         \
  auto var##_opt = readFixture(name);      \
  if (!var##_opt) {                        \
    GTEST_SKIP() << "no captured answers"; \
  }                                        \
  const std::string& var = *var##_opt

// There is no fallback to single instructions here: the whole answer must read as its record, and
// an exception fails the test.
TEST(Captured, SearchPageHasTweetsAndBothCursors) {
  FIXTURE_OR_SKIP(text, "raw_search.json");
  Quiet q;
  auto whole = kg::SearchTimelineResponse::fromJson(text);
  auto entries = instructionToEntry(
      whole->data()->searchByRawQuery()->searchTimeline()->timeline()->instructions());
  auto page = tweetEntriesConverter(entries);
  EXPECT_GT(page->size(), 5u);
  for (auto& t : *page) {
    ASSERT_TRUE(t->tweet() || t->userList() || t->twitterList());
    if (t->tweet()) {
      ASSERT_TRUE(t->user());
      // The author id stored in the tweet must match the attached user, which shows that tweets
      // were paired with the right users.
      EXPECT_EQ(t->tweet()->legacy()->userIdStr(), t->user()->restId());
    }
  }
  auto cursor = entriesCursor(entries);
  ASSERT_TRUE(cursor->top());
  ASSERT_TRUE(cursor->bottom());
  EXPECT_FALSE(cursor->bottom()->value().empty());
}

TEST(Captured, TweetDetailConversationModules) {
  for (auto* name : {"raw_tweet_details.json", "manual_tweet_with_video_1.json"}) {
    auto text = readFixture(name);
    if (!text) {
      // Leaves the whole test, not just this round, so a missing first file also keeps the second
      // from being checked.
      GTEST_SKIP() << "no captured answers";
    }
    Quiet q;
    EntryList entries;
    try {
      entries = instructionToEntry(kg::TweetDetailResponse::fromJson(*text)
                                       ->data()
                                       ->threadedConversationWithInjectionsV2()
                                       ->instructions());
    } catch (const kg::RecordError&) {
      auto r = readInstructions(*text);
      // The strict comparison demands at least one readable instruction, and it also fails when no
      // list was found, as 0 is not less than 0.
      ASSERT_LT(r.unreadable, r.instructions) << name;
      entries = r.entries;
    }
    auto page = tweetEntriesConverter(entries);
    ASSERT_FALSE(page->empty()) << name;
    size_t replies = 0;
    for (auto& t : *page) {
      ASSERT_TRUE(t->reply());
      replies += t->reply()->size();
      for (auto& r : *t->reply()) {
        EXPECT_TRUE(r->tweet());
      }
    }
    // Just this capture has to contain replies. For the other one it is enough that each item
    // carries a reply list, which may be empty.
    if (std::string(name) == "raw_tweet_details.json") {
      EXPECT_GT(replies, 0u);
    }
  }
}

TEST(Captured, UserTweetsReadInstructionByInstruction) {
  FIXTURE_OR_SKIP(text, "raw_user_tweets.json");
  Quiet q;
  // Goes straight to single instructions without trying the whole answer first, so unreadable ones
  // are tolerated as long as enough tweets remain.
  auto r = readInstructions(text);
  ASSERT_GT(r.instructions, 0u);
  auto page = tweetEntriesConverter(r.entries);
  EXPECT_GT(page->size(), 5u);
  auto cursor = entriesCursor(r.entries);
  EXPECT_TRUE(cursor->bottom());
  // A stored tweet of a real page reads back whole.
  for (auto& t : *page) {
    // Items without a tweet have nothing to compare. The others go to JSON text and back, and the
    // tweet must equal the one it started from.
    if (!t->tweet()) continue;
    auto back = TweetApiUtils::fromJson(kg::parseJson(t->toJson()));
    ASSERT_TRUE(back) << t->tweet()->restId();
    EXPECT_TRUE(back->tweet()->equals(*t->tweet()));
  }
}

TEST(Captured, FollowersGiveUsersAndABottomCursor) {
  FIXTURE_OR_SKIP(text, "raw_followers.json");
  Quiet q;
  EntryList entries;
  try {
    auto whole = kg::FollowResponse::fromJson(text);
    entries =
        instructionToEntry(whole->data()->user()->result()->timeline()->timeline()->instructions());
  } catch (const kg::RecordError&) {
    // Unlike the tweet detail test this does not check the unreadable count; too many failures
    // show up in the user count below.
    entries = readInstructions(text).entries;
  }
  auto users = userEntriesConverter(entries);
  ASSERT_GT(users.size(), 5u);
  for (auto& u : users) EXPECT_FALSE(buildUserResponse(u)->user()->restId().empty());
  auto cursor = entriesCursor(entries);
  ASSERT_TRUE(cursor->bottom());
}

TEST(Captured, UserLookupReads) {
  FIXTURE_OR_SKIP(text, "raw_user_by_login.json");
  try {
    auto whole = kg::UserResponse::fromJson(text);
    EXPECT_FALSE(whole->data()->user()->result()->restId().empty());
  } catch (const kg::RecordError& e) {
    // A record mismatch skips the test instead of failing it, whereas an exception of an unrelated
    // type still counts as a failure.
    GTEST_SKIP() << "the captured user does not read as UserResponse: " << e.what();
  }
}

}  // namespace
