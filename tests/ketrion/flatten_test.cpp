/*
 * Checks how a timeline's instructions become the page a caller sees, and how response headers
 * become a record. JSON text is parsed into the generated models and flattened by
 * instructionToEntry into one entry list, from which separate converters take tweets, users and
 * cursors. What is tested is mostly which entries drop out, which nest under another, and in what
 * order the rest appear. The header tests at the end need no timeline and build their input from
 * name and value pairs.
 */
#include "captured_log.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/models.h"
#include "throws.h"
#include "timeline_json.h"

#include <gtest/gtest.h>

using namespace ketrion;
using namespace ketrion_test;
using plovix_test::CapturedLog;

namespace {

// Goes through the JSON parser instead of building models by hand, so the tests also cover how
// each shape is read.
EntryList entriesOf(const std::vector<std::string>& instructions) {
  auto t = kg::Timeline::fromJson(timeline(instructions));
  return instructionToEntry(t->instructions());
}

// An item without a tweet, such as one of lists or users, shows as "-" and so keeps its place in
// the comparison.
std::vector<std::string> ids(const PlainList<TweetApiUtils::Ptr>& list) {
  std::vector<std::string> out;
  for (auto& t : *list) out.push_back(t->tweet() ? t->tweet()->restId() : "-");
  return out;
}

// The second case holds a pinned tweet, yet no entry comes out: clearing, terminating and pinning
// add nothing to the list. Both converters must then return empty objects rather than null ones.
TEST(Flatten, NoEntriesGiveAnEmptyPage) {
  for (auto& instructions : std::vector<std::vector<std::string>>{
           {},
           {clearCache(), terminate(),
            pinEntry(entry("p", itemContent(timelineTweet(result(tweetJson("9"))))))}}) {
    auto entries = entriesOf(instructions);
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(tweetEntriesConverter(entries)->empty());
    auto cursor = entriesCursor(entries);
    EXPECT_FALSE(cursor->top());
    EXPECT_FALSE(cursor->bottom());
  }
}

// The replacing entry removes nothing here. It takes its place by the position of its instruction,
// between the two additions, hence 1, 2, 3.
TEST(Flatten, ReplaceEntryCountsLikeAnAddedOneInInstructionOrder) {
  auto entries =
      entriesOf({addEntries({entry("a", itemContent(timelineTweet(result(tweetJson("1")))))}),
                 replaceEntry(entry("b", itemContent(timelineTweet(result(tweetJson("2")))))),
                 addEntries({entry("c", itemContent(timelineTweet(result(tweetJson("3")))))})});
  EXPECT_EQ(ids(tweetEntriesConverter(entries)), (std::vector<std::string>{"1", "2", "3"}));
}

// Three entries give one record, as the tombstone and the result without content vanish without an
// error. The visibility wrapper is opened for tweet() and user(), while raw() still holds the
// wrapper itself.
TEST(Flatten, TombstonesAndEmptyResultsDropVisibilityWrappersUnwrap) {
  auto entries = entriesOf({addEntries({
      entry("a", itemContent(timelineTweet(tombstone()))),
      entry("b", itemContent(timelineTweet("{}"))),
      entry("c", itemContent(timelineTweet(withVisibility(tweetJson("7"))))),
  })});
  auto page = tweetEntriesConverter(entries);
  ASSERT_EQ(page->size(), 1u);
  auto& rec = (*page)[0];
  EXPECT_EQ(rec->tweet()->restId(), "7");
  EXPECT_EQ(rec->user()->restId(), "u7");
  ASSERT_TRUE(rec->raw());
  EXPECT_TRUE(rec->raw()->result()->oneOf().isType<kg::TweetWithVisibilityResults>());
  EXPECT_TRUE(rec->reply()->empty());
}

// The first tweet of a module becomes the page item and the later ones its replies, so A carries B
// and C, and the cursor between them is passed over. A module of one tweet has an empty reply
// list, not a null one.
TEST(Flatten, ConversationModuleGivesHeadWithRepliesSkippingCursors) {
  auto entries = entriesOf({addEntries({
      entry("conversation-1",
            moduleContent({timelineTweet(result(tweetJson("A"))), cursorContent("ShowMore", "x"),
                           timelineTweet(result(tweetJson("B"))),
                           timelineTweet(result(tweetJson("C")))})),
      entry("conversation-2", moduleContent({timelineTweet(result(tweetJson("D")))})),
  })});
  auto page = tweetEntriesConverter(entries);
  ASSERT_EQ(ids(page), (std::vector<std::string>{"A", "D"}));
  EXPECT_EQ(ids((*page)[0]->reply()), (std::vector<std::string>{"B", "C"}));
  EXPECT_TRUE((*page)[1]->reply()->empty());
}

// Five entries give three records. The listToFollow module is left out, and lists-2 keeps its two
// lists but not the tweet between them. The whoToFollow module yields no record and accounts for
// the one log line, which is why list-4 is at index 1 and user-5 at index 2.
TEST(Flatten, ListModulesUserModulesAndListToFollow) {
  CapturedLog out;
  auto entries = entriesOf({addEntries({
      entry("listToFollowModule-1", moduleContent({timelineList("1")})),
      entry("lists-2", moduleContent({timelineList("2"), timelineTweet(result(tweetJson("T"))),
                                      timelineList("3")})),
      entry("whoToFollow-3", moduleContent({timelineUser("9")})),
      entry("list-4", itemContent(timelineList("4"))),
      entry("user-5", itemContent(timelineUser("5"))),
  })});
  auto page = tweetEntriesConverter(entries);
  ASSERT_EQ(page->size(), 3u);
  EXPECT_EQ((*page)[0]->twitterList()->size(), 2u);
  EXPECT_FALSE((*page)[0]->tweet());
  EXPECT_EQ((*page)[1]->twitterList()->size(), 1u);
  ASSERT_TRUE((*page)[2]->userList());
  EXPECT_EQ((*page)[2]->userList()->size(), 1u);
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_EQ(out.lines[0].rfind("TimelineTimelineModule: ItemContentUnion {", 0), 0u)
      << out.lines[0];
  EXPECT_NE(out.lines[0].find("TimelineUser {"), std::string::npos);
}

// The metadata belongs to the timeline item around tweet P, not to the tweet, so the record built
// for the quoted Q must not inherit it.
TEST(Flatten, PromotedMetadataStaysOnTheItemNotItsQuote) {
  auto quoted = R"(,"quoted_status_result":)" + result(tweetJson("Q"));
  auto entries = entriesOf(
      {addEntries({entry("promoted", itemContent(timelineTweet(result(tweetJson("P", "", quoted)),
                                                               R"({"advertiser":"x"})")))})});
  auto page = tweetEntriesConverter(entries);
  ASSERT_EQ(page->size(), 1u);
  auto& rec = (*page)[0];
  ASSERT_TRUE(rec->promotedMetadata());
  EXPECT_EQ(rec->promotedMetadata()->toJson(), R"({"advertiser":"x"})");
  ASSERT_TRUE(rec->quoted());
  EXPECT_EQ(rec->quoted()->tweet()->restId(), "Q");
  EXPECT_FALSE(rec->quoted()->promotedMetadata());
}

// Nested tweets are built the same way as the outer one, so R leads to Q1 and from there to Q2.
// The tombstone costs R only its quote; the record itself is still made.
TEST(Flatten, RetweetOfAQuoteRecursesAndTombstonedQuoteIsAbsent) {
  auto inner = tweetJson("Q1", "", R"(,"quoted_status_result":)" + result(tweetJson("Q2")));
  auto outer = tweetJson("R", R"(,"retweeted_status_result":)" + result(inner),
                         R"(,"quoted_status_result":)" + tombstone());
  auto rec = buildTweetApiUtils(kg::ItemResult::fromJson(result(outer)));
  ASSERT_TRUE(rec);
  EXPECT_FALSE(rec->quoted());
  ASSERT_TRUE(rec->retweeted());
  ASSERT_TRUE(rec->retweeted()->quoted());
  EXPECT_EQ(rec->retweeted()->quoted()->tweet()->restId(), "Q2");
}

// A cursor counts whether it is the entry's content or sits in an item, as "b1" does. The first of
// each kind is kept, so "b2" changes nothing, and ShowMoreThreads fills neither place.
TEST(Flatten, CursorsFirstTopAndBottomWinOthersIgnored) {
  auto entries = entriesOf({addEntries({
      entry("cursor-top", cursorEntryContent("Top", "t1")),
      entry("x", itemContent(cursorContent("ShowMoreThreads", "s"))),
      entry("cursor-bottom", itemContent(cursorContent("Bottom", "b1"))),
      entry("cursor-bottom-2", cursorEntryContent("Bottom", "b2")),
      entry("mod", moduleContent({cursorContent("Top", "inside")})),
  })});
  auto cursor = entriesCursor(entries);
  ASSERT_TRUE(cursor->top());
  ASSERT_TRUE(cursor->bottom());
  EXPECT_EQ(cursor->top()->value(), "t1");
  EXPECT_EQ(cursor->bottom()->value(), "b1");
}

// An operation without a cursor, as in m1, is skipped and does not end the search, so the value
// comes from m2.
TEST(Flatten, MentionsCursorConverts) {
  auto entries = entriesOf({addEntries({
      entry("m1", R"({"entryType":"MentionsTimelineTimelineCursor","operation":{}})"),
      entry(
          "m2",
          R"({"entryType":"MentionsTimelineTimelineCursor","operation":{"cursor":{"cursorType":"Bottom","value":"mb"}}})"),
  })});
  auto cursor = entriesCursor(entries);
  ASSERT_TRUE(cursor->bottom());
  EXPECT_EQ(cursor->bottom()->value(), "mb");
  EXPECT_FALSE(cursor->top());
}

// Only entries that are a single user count, so user 3 inside the module is left out along with
// the cursor. Each response keeps the user item it was built from as its raw().
TEST(Flatten, UserPages) {
  auto entries = entriesOf({addEntries({
      entry("user-1", itemContent(timelineUser("1"))),
      entry("cursor", cursorEntryContent("Bottom", "b")),
      entry("module", moduleContent({timelineUser("3")})),
      entry("user-2", itemContent(timelineUser("2"))),
  })});
  auto users = userEntriesConverter(entries);
  ASSERT_EQ(users.size(), 2u);
  auto first = buildUserResponse(users[0]);
  EXPECT_EQ(first->user()->restId(), "1");
  EXPECT_EQ(first->raw(), users[0]);
  EXPECT_EQ(buildUserResponse(users[1])->user()->restId(), "2");
}

// Holds the five headers buildHeader is given in every successful case. The extras are appended
// without merging, so a name passed twice really occurs twice, which the repeated-value test
// relies on. The capitals in the first name check that lookup ignores case.
std::shared_ptr<const HttpHeaders> serviceHeaders(
    std::vector<std::pair<std::string, std::string>> extra) {
  std::vector<std::pair<std::string, std::string>> all{
      {"X-Connection-Hash", "h"},
      {"x-content-type-options", "nosniff"},
      {"x-frame-options", "SAMEORIGIN"},
      {"x-transaction-id", "tid"},
      {"x-twitter-response-tags", "BouncerCompliant"}};
  all.insert(all.end(), extra.begin(), extra.end());
  return std::make_shared<const HttpHeaders>(std::move(all));
}

// Numbers may have blanks around them, a sign or a hex prefix: " 0x1F " is 1 * 16 + 15 = 31. Text
// that is no integer, such as "1; mode=block", and an absent header both give 0. The flag is true
// only for the exact text "true".
TEST(BuildHeader, NumbersFlagsAndTexts) {
  auto h = buildHeader(serviceHeaders({{"x-rate-limit-remaining", "42"},
                                       {"X-Rate-Limit-Limit", " 0x1F "},
                                       {"x-rate-limit-reset", "-7"},
                                       {"x-xss-protection", "1; mode=block"},
                                       {"x-tfe-preserve-body", "True"}}));
  EXPECT_EQ(h->connectionHash(), "h");
  EXPECT_EQ(h->rateLimitRemaining(), 42);
  EXPECT_EQ(h->rateLimitLimit(), 31);
  EXPECT_EQ(h->rateLimitReset(), -7);
  EXPECT_EQ(h->xssProtection(), 0);
  EXPECT_EQ(h->responseTime(), 0);
  EXPECT_FALSE(h->tfePreserveBody());
  EXPECT_TRUE(buildHeader(serviceHeaders({{"x-tfe-preserve-body", "true"}}))->tfePreserveBody());
}

// The whole text must be a number, so "12a" and "1.5" give 0 and not 12 or 1. A sign may stand
// before the hex prefix, and a value one above INT64_MAX gives 0 instead of wrapping round.
TEST(BuildHeader, HeaderIntegerTable) {
  struct Case {
    const char* text;
    int64_t want;
  } cases[] = {{"42", 42},
               {"+5", 5},
               {"  12\t", 12},
               {"0x10", 16},
               {"", 0},
               {"1.5", 0},
               {"abc", 0},
               {"--1", 0},
               {"0x", 0},
               {"12a", 0},
               {"-0x10", -16},
               {"9223372036854775807", INT64_MAX},
               {"9223372036854775808", 0}};
  for (auto& c : cases) {
    std::string s = c.text;
    EXPECT_EQ(headerInteger(&s), c.want) << c.text;
  }
  EXPECT_EQ(headerInteger(nullptr), 0);
}

// Here x-transaction-id is left out, and unlike the rate limit headers it has no fallback, so the
// error names its field. A header given twice is refused rather than settled by picking one of its
// values.
TEST(BuildHeader, MissingServiceHeaderOrRepeatedValueFails) {
  auto headers = std::make_shared<const HttpHeaders>(
      std::vector<std::pair<std::string, std::string>>{{"x-connection-hash", "h"},
                                                       {"x-content-type-options", "n"},
                                                       {"x-frame-options", "f"},
                                                       {"x-twitter-response-tags", "t"}});
  try {
    buildHeader(headers);
    FAIL();
  } catch (const kg::NullFieldError& e) {
    EXPECT_STREQ(e.what(),
                 "Tried to construct class \"ApiUtilsHeader\" with null for non-nullable field "
                 "\"transactionId\".");
  }
  EXPECT_TRUE(throwsWith<std::runtime_error>(
      [] {
        buildHeader(serviceHeaders({{"x-rate-limit-limit", "1"}, {"x-rate-limit-limit", "2"}}));
      },
      "\"x-rate-limit-limit\" header has more than one value"));
}

}  // namespace
