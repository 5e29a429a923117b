// The exact failure texts of whole answers read through the registry.

#include "ketrion_generated/runtime/serializers.h"
#include "test_util.h"

#include <gtest/gtest.h>

using namespace ketrion_generated;

namespace {

// One input that must fail, with the complete message expected for it.
struct Case {
  // The wire name from which reading starts. It also decides the first link of the message,
  // "Deserializing to '...'".
  const char* type;
  const char* json;
  const char* error;
};

// A tweet that is complete but for its "rest_id".
#define TWEET_WITHOUT_REST_ID                                                                                 \
  R"({"__typename":"Tweet","core":{"user_results":{"result":{"__typename":"User","id":"u","rest_id":"1"}}},)" \
  R"("legacy":{"conversation_id_str":"1","created_at":"c","favorite_count":0,"favorited":false,)"             \
  R"("full_text":"t","id_str":"1","is_quote_status":false,"lang":"en","quote_count":0,"reply_count":0,)"      \
  R"("retweet_count":0,"retweeted":false,"user_id_str":"1"}})"

// A message is a chain from the outermost type inwards. A level that was present in the JSON adds
// "Deserializing to 'X' failed due to:", and a level that was absent and built from presets adds
// "Tried to build class". The last link gives the cause. For example, FavoriteTweetResponseData
// from `{}` is one read level, then the absent `data` as one build level, then FavoriteTweet
// without its `favoriteTweet`. Fields appear under their C++ names, so `rest_id` in the JSON is
// "restId" in the text.
const Case kCases[] = {
    {"Tweet", "{}",
     R"(Deserializing to 'Tweet' failed due to: Tried to build class "Tweet" but nested builder for field "core" threw: )"
     R"(Tried to build class "UserResultCore" but nested builder for field "userResults" threw: )"
     R"(Tried to build class "UserResults" but nested builder for field "result" threw: )"
     R"(Tried to construct class "User" with null for non-nullable field "typename".)"},
    {"UserTweetsResponse", "{}",
     R"(Deserializing to 'UserTweetsResponse' failed due to: )"
     R"(Tried to build class "UserTweetsResponse" but nested builder for field "data" threw: )"
     R"(Tried to build class "UserTweetsData" but nested builder for field "user" threw: )"
     R"(Tried to build class "UserTweetsUser" but nested builder for field "result" threw: )"
     R"(Tried to construct class "UserTweetsResult" with null for non-nullable field "typename".)"},
    // Every level above the result was read, so each wraps it as a read, not as a build.
    {"FollowResponse",
     R"({"data":{"user":{"result":{"timeline":{"timeline":{"instructions":[]}}}}}})",
     R"(Deserializing to 'FollowResponse' failed due to: Deserializing to 'FollowResponseData' failed due to: )"
     R"(Deserializing to 'FollowResponseUser' failed due to: Deserializing to 'FollowResponseResult' failed due to: )"
     R"(Tried to construct class "FollowResponseResult" with null for non-nullable field "typename".)"},
    // Under an item result the same tweet is none (see below).
    {"TweetUnion", TWEET_WITHOUT_REST_ID,
     R"(Deserializing to 'TweetUnion' failed due to: )"
     R"(Deserializing to 'Tweet' failed due to: Tried to construct class "Tweet" with null for non-nullable field "restId".)"},
    {"CreateRetweetResponse", "{}",
     R"(Deserializing to 'CreateRetweetResponse' failed due to: )"
     R"(Tried to build class "CreateRetweetResponse" but nested builder for field "data" threw: )"
     R"(Tried to build class "CreateRetweetResponseData" but nested builder for field "createRetweet" threw: )"
     R"(Tried to build class "CreateRetweetResponseResult" but nested builder for field "retweetResults" threw: )"
     R"(Tried to build class "CreateRetweet" but nested builder for field "result" threw: )"
     R"(Tried to build class "Retweet" but nested builder for field "legacy" threw: )"
     R"(Tried to construct class "RetweetLegacy" with null for non-nullable field "fullText".)"},
    // The union compares the seven names exactly, though the enum would take the value name.
    {"InstructionUnion", R"({"type":"timelineClearCache"})",
     "Deserializing to 'InstructionUnion' failed due to: "
     "Couldn't deserialize oneOf for the discriminator value: timelineClearCache"},
    // The failing nested union is reported before the missing "__typename".
    {"TimelineTimelineItem", R"({"entryType":"TimelineTimelineItem"})",
     R"(Deserializing to 'TimelineTimelineItem' failed due to: )"
     R"(Tried to build class "TimelineTimelineItem" but nested builder for field "itemContent" threw: )"
     R"(Tried to construct class "ItemContentUnion" with null for non-nullable field "oneOf".)"},
    {"TweetUnion", R"({"__typename":"TimelineTweet"})",
     "Deserializing to 'TweetUnion' failed due to: Couldn't deserialize oneOf for the "
     "discriminator value: TimelineTweet"},
    {"TimelinePinEntry", R"({"type":"TimelinePinEntry"})",
     R"(Deserializing to 'TimelinePinEntry' failed due to: )"
     R"(Tried to build class "TimelinePinEntry" but nested builder for field "entry" threw: )"
     R"(Tried to build class "TimelineAddEntry" but nested builder for field "content" threw: )"
     R"(Tried to construct class "ContentUnion" with null for non-nullable field "oneOf".)"},
    {"FavoriteTweetResponseData", "{}",
     R"(Deserializing to 'FavoriteTweetResponseData' failed due to: )"
     R"(Tried to build class "FavoriteTweetResponseData" but nested builder for field "data" threw: )"
     R"(Tried to construct class "FavoriteTweet" with null for non-nullable field "favoriteTweet".)"},
    {"DeleteBookmarkResponse", R"({"data":{}})",
     R"(Deserializing to 'DeleteBookmarkResponse' failed due to: Deserializing to 'DeleteBookmarkResponseData' failed due to: )"
     R"(Tried to construct class "DeleteBookmarkResponseData" with null for non-nullable field "tweetBookmarkDelete".)"},
    {"UserResponse", "{}",
     R"(Deserializing to 'UserResponse' failed due to: Tried to build class "UserResponse" but nested builder for field "data" threw: )"
     R"(Tried to build class "UserResponseData" but nested builder for field "user" threw: )"
     R"(Tried to build class "UserResults" but nested builder for field "result" threw: )"
     R"(Tried to construct class "User" with null for non-nullable field "typename".)"},
    // Inside a page the same entry costs itself only (see below).
    {"TimelineAddEntry",
     R"({"entryId":"e","sortIndex":"1","content":{"entryType":"TimelineTimelineItem","__typename":"Timeline_Item",)"
     R"("itemContent":{"itemType":"TimelinePrompt"}}})",
     "Deserializing to 'TimelineAddEntry' failed due to: Deserializing to 'ContentUnion' failed "
     "due to: "
     "Deserializing to 'TimelineTimelineItem' failed due to: Deserializing to 'TypeName' failed "
     "due to: "
     "Invalid argument(s): Timeline_Item"},
};

}  // namespace

// The whole text is compared, so adding or removing a nesting level in a model, or changing which
// required field is checked first, changes the expected messages.
TEST(ResponseErrors, ExactTexts) {
  const auto& s = standardSerializers();
  for (auto& c : kCases) {
    // An EXPECT, so one wrong message does not keep the later cases from running. The type printed
    // on failure is not unique: TweetUnion appears twice in the table, and the message tells the
    // two apart.
    EXPECT_EQ(errorOf([&] { s.deserialize(std::string_view(c.json), FullType(c.type)); }), c.error)
        << c.type;
  }
}

// The counterpart of the FollowResponse case in the table. There `result` is present but has no
// `__typename`, which is an error; here it is absent altogether, which is allowed.
TEST(ResponseErrors, FollowResponseWithoutResultReads) {
  const auto& s = standardSerializers();
  auto v = s.deserialize(std::string_view("{}"), FullType("FollowResponse"));
  // `data` and `user` were not in the input but are built and written as objects, while the absent
  // `result` is left out and not written as null. In UserTweetsResponse the same absence fails,
  // because there `result` is required and gets built.
  EXPECT_EQ(s.serialize(v, FullType("FollowResponse")), R"({"data":{"user":{}}})");
}

// What fails above costs only its element inside an answer: the entry is
// left out, the tweet is none.
TEST(ResponseErrors, InsideAnAnswerAnElementCostsItselfOnly) {
  const auto& s = standardSerializers();
  // The two entries differ, apart from their ids, only in `__typename`. Entry "e" is the one from
  // the last case of the table: `Timeline_Item` is no TypeName value, so read on its own it
  // throws. Entry "f" has the valid name and must survive, which shows that the bad entry does not
  // end the reading of the list.
  auto page = s.deserialize(
      std::string_view(
          R"({"data":{"home":{"home_timeline_urt":{"instructions":[{"type":"TimelineAddEntries","entries":[)"
          R"({"entryId":"e","sortIndex":"1","content":{"entryType":"TimelineTimelineItem","__typename":"Timeline_Item",)"
          R"("itemContent":{"itemType":"TimelinePrompt"}}},)"
          R"({"entryId":"f","sortIndex":"1","content":{"entryType":"TimelineTimelineItem",)"
          R"("__typename":"TimelineTimelineItem","itemContent":{"itemType":"TimelinePrompt"}}}]}]}}}})"),
      FullType("TimelineResponse"));
  // Only "f" is left, with no null or gap in the place of "e". The keys come out in the
  // serializer's order, so `entries` now stands before `type` although the input had them the
  // other way round.
  EXPECT_EQ(s.serialize(page, FullType("TimelineResponse")),
            R"({"data":{"home":{"home_timeline_urt":{"instructions":[{"entries":[)"
            R"({"content":{"__typename":"TimelineTimelineItem","entryType":"TimelineTimelineItem",)"
            R"("itemContent":{"itemType":"TimelinePrompt"}},"entryId":"f","sortIndex":"1"}],)"
            R"("type":"TimelineAddEntries"}]}}}})");
  // The tweet text is a macro so that it can be joined with the neighbouring literals at compile
  // time; a `const char*` variable could not stand between them.
  auto result = s.deserialize(std::string_view("{\"result\":" TWEET_WITHOUT_REST_ID "}"),
                              FullType("ItemResult"));
  // Read directly as a TweetUnion the same tweet throws. Under ItemResult it becomes an empty
  // `result`, which is left out when written, so the output looks the same as for an item that
  // never had one. Code that uses an ItemResult has to expect that.
  EXPECT_EQ(s.serialize(result, FullType("ItemResult")), "{}");
}
