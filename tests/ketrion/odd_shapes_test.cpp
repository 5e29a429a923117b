// Pages holding one element in a shape the records do not know (a kind, an
// enum value, a missing required key), read as the program reads them: the
// home timeline asked of a local fake server, through the client, its
// records and the flattening. The element costs itself only.

#include "captured_log.h"
#include "client_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ketrion;
using namespace ketrion_test;

namespace {

// The fake server answers by path, so this must equal the path the client builds for the home
// timeline, operation id included.
const std::string kHome = "/i/api/graphql/HCosKfLNW1AcOo3la3mMgg/HomeTimeline";

// What the service answers for a deleted or suspended tweet.
const std::string kUnavailable =
    R"({"result":{"__typename":"TweetUnavailable","reason":"Suspended"}})";

// A retweeted tweet is passed in through legacyExtra and a quoted one through extra, as the two
// sit at different places in the tweet's JSON.
std::string tweetItem(const std::string& id, const std::string& legacyExtra = "",
                      const std::string& extra = "") {
  return timelineTweet(result(tweetJson(id, legacyExtra, extra)));
}

std::string tweetEntry(const std::string& id) {
  return entry("tweet-" + id, itemContent(tweetItem(id)));
}

// A module of tweets as today's service sends it, without "clientEventInfo".
std::string moduleWithoutEventInfo(const std::vector<std::string>& contents) {
  // The removed text includes its trailing comma, so the rest stays valid JSON. If moduleContent
  // spelled the field differently, find would return npos and erase would throw, so the case
  // cannot quietly test an unchanged module.
  std::string module = moduleContent(contents);
  const std::string info = R"("clientEventInfo":{},)";
  module.erase(module.find(info), info.size());
  return module;
}

std::string newsModule() {
  const std::string news =
      R"({"__typename":"TimelineTrend","itemType":"TimelineTrend","name":"Today's News",)"
      R"("trend_url":{"url":"x","urlType":"DeepLink"},"social_context":{"text":"Trending"}})";
  // Two items of the same unknown kind, so that the module is left with nothing to show. The 20 is
  // the length of "VerticalConversation", which is cut down to the display type "Vertical".
  std::string module = moduleContent({news, news});
  return module.replace(module.find("VerticalConversation"), 20, "Vertical");
}

// Each case adds its odd element at one of two levels, as a whole instruction or as an entry, and
// lists the tweets that must be left. Ordinary tweets stand on both sides of it, so a loss in
// either direction shows.
struct Shape {
  const char* name;
  std::vector<std::string> instructions;  // between the first tweet and the rest
  std::vector<std::string> entries;       // before the second tweet
  std::vector<std::string> ids;           // the page's tweets, in order
};

std::vector<Shape> shapes() {
  std::string noRestId = tweetJson("9");
  // The 14 characters are the key with its quotes (9), the colon (1), the quoted 9 (3) and the
  // comma (1). The tweet stays valid JSON and lacks only its id.
  noRestId.erase(noRestId.find(R"("rest_id":"9",)"), 14);
  return {
      {"an unavailable tweet",
       {},
       {entry("tweet-gone", itemContent(timelineTweet(kUnavailable)))},
       {"1", "2", "3"}},
      {"a tweet result of another new kind",
       {},
       {entry("tweet-new", itemContent(timelineTweet(
                               R"({"result":{"__typename":"TweetPreview","rest_id":"9"}})")))},
       {"1", "2", "3"}},
      {"a tweet without its id",
       {},
       {entry("tweet-9", itemContent(timelineTweet(result(noRestId))))},
       {"1", "2", "3"}},
      {"a quote of an unavailable tweet",
       {},
       {entry("tweet-Q",
              itemContent(tweetItem("Q", "", R"(,"quoted_status_result":)" + kUnavailable)))},
       {"1", "Q", "2", "3"}},
      {"a retweet of an unavailable tweet",
       {},
       {entry("tweet-R",
              itemContent(tweetItem("R", R"(,"retweeted_status_result":)" + kUnavailable)))},
       {"1", "R", "2", "3"}},
      {"a conversation with an unavailable reply",
       {},
       {entry("conversation-A",
              moduleContent({tweetItem("A"), timelineTweet(kUnavailable), tweetItem("C")}))},
       {"1", "A", "2", "3"}},
      {"a conversation whose first tweet is unavailable",
       {},
       {entry("conversation-B",
              moduleContent({timelineTweet(kUnavailable), tweetItem("B"), tweetItem("C")}))},
       {"1", "B", "2", "3"}},
      {"a new direction of the end of the timeline",
       {R"({"type":"TimelineTerminateTimeline","direction":"TopAndBottom"})"},
       {},
       {"1", "2", "3"}},
      {"an alert of a new type and place",
       {R"({"type":"TimelineShowAlert","alertType":"NavigateToTweet","displayLocation":"Bottom",)"
        R"("richText":{"text":"New"},"usersResults":[]})"},
       {},
       {"1", "2", "3"}},
      {"an entry of a new content kind",
       {},
       {entry("tweet-v2",
              R"({"__typename":"TimelineTimelineItemV2","entryType":"TimelineTimelineItem",)"
              R"("itemContent":)" +
                  tweetItem("9") + "}")},
       {"1", "2", "3"}},
      {"a module without clientEventInfo",
       {},
       {entry("conversation-M", moduleWithoutEventInfo({tweetItem("M"), tweetItem("N")}))},
       {"1", "M", "2", "3"}},
      {"a module of news items", {}, {entry("todays-news", newsModule())}, {"1", "2", "3"}},
  };
}

// The page is tweet 1, the case's instructions, then one addition with the case's entries, tweets
// 2 and 3 and the bottom cursor. For the quote case this gives 1, Q, 2, 3.
std::string pageOf(const Shape& shape) {
  std::vector<std::string> instructions{addEntries({tweetEntry("1")})};
  instructions.insert(instructions.end(), shape.instructions.begin(), shape.instructions.end());
  std::vector<std::string> rest = shape.entries;
  for (auto* id : {"2", "3"}) rest.push_back(tweetEntry(id));
  rest.push_back(entry("cursor-bottom", cursorEntryContent("Bottom", "b")));
  instructions.push_back(addEntries(rest));
  return R"({"data":{"home":{"home_timeline_urt":)" + timeline(instructions) + "}}}";
}

std::vector<std::string> idsOf(const PlainList<TweetApiUtils::Ptr>& items) {
  std::vector<std::string> out;
  for (auto& t : *items) out.push_back(t->tweet() ? t->tweet()->restId() : "-");
  return out;
}

// The server must be declared before the client, as members are initialised in that order and the
// client's initialiser scripts the root and visits it at once.
struct OddShapes : ::testing::Test {
  FakeServer server;
  KetrionClient client = [this] {
    scriptRoot(server, {});
    return buildClient(server);
  }();
};

// All cases go through one client and one log, which is what lets the count at the end span them.
// The client was built by the fixture before capturing began, so lines from its build are not in
// this log.
TEST_F(OddShapes, OneElementTheRecordsDoNotKnowCostsItselfOnly) {
  plovix_test::CapturedLog log;
  for (const Shape& shape : shapes()) {
    SCOPED_TRACE(shape.name);
    server.reply(kHome, jsonReply(pageOf(shape)));
    // Declared outside the macro, because the assignment runs in a block of its own and the page
    // is needed after it.
    std::shared_ptr<const TweetListApiUtilsResponse> page;
    ASSERT_NO_THROW(page = run(client.getPostApi().postHomeTimeline("")));
    EXPECT_EQ(idsOf(page->data()), shape.ids);
    // The cursor is the last entry of the page, so finding it shows that reading went on to the
    // end after the odd element.
    EXPECT_EQ(page->cursor()->bottom()->value(), "b");
    for (auto& item : *page->data()) {
      const auto id = item->tweet()->restId();
      // A quote or retweet of a gone tweet shows without it; a conversation
      // keeps the replies that read.
      if (id == "Q") {
        EXPECT_FALSE(item->quoted());
      }
      if (id == "R") {
        EXPECT_FALSE(item->retweeted());
      }
      // A loses its unavailable first reply and keeps C. In the other conversation the unavailable
      // tweet came first, so B moves up to be the head and C is its only reply.
      if (id == "A" || id == "B") {
        EXPECT_EQ(idsOf(item->reply()), std::vector<std::string>{"C"});
      }
      if (id == "M") {
        EXPECT_EQ(idsOf(item->reply()), std::vector<std::string>{"N"});
      }
    }
  }
  // Each kind is logged once, however often it came.
  const auto lines = log.snapshot();
  // TweetUnavailable occurs in five of the cases and TimelineTrend twice in a single module, yet
  // each may appear in only one line. Exactly 1 also fails a kind that was dropped without being
  // logged.
  for (const char* kind : {"TweetUnavailable", "TweetPreview", "TopAndBottom", "NavigateToTweet",
                           "TimelineTimelineItemV2", "TimelineTrend"})
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [&](const std::string& l) { return l.find(kind) != std::string::npos; }),
        1)
        << kind;
}

}  // namespace
