// Pages of today's service answers, flattened: a user's tweets from
// "timeline", long tweets with their entities, and user lists that leave out
// accounts that are no longer there.

#include "captured_log.h"
#include "fixture_file.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/models.h"
#include "timeline_json.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ketrion;
using namespace ketrion_test;

namespace {

// Every tweet of a flattened item: itself, its quote, its retweet, its replies.
void eachTweet(const TweetApiUtils::Ptr& t, const std::function<void(const TweetApiUtils&)>& f) {
  if (!t) return;
  if (t->tweet()) f(*t);
  eachTweet(t->quoted(), f);
  eachTweet(t->retweeted(), f);
  if (t->reply())
    for (auto& r : *t->reply()) eachTweet(r, f);
}

TEST(TodayPages, UserTweetsFlattenIntoTheirTweets) {
  auto text = plovix_test::readFixture("raw_user_tweets.json");
  if (!text) GTEST_SKIP() << "no captured answers";
  plovix_test::CapturedLog quiet;
  auto whole = kg::UserTweetsResponse::fromJson(*text);
  auto entries =
      instructionToEntry(whole->data()->user()->result()->timelineV2()->timeline()->instructions());
  auto page = tweetEntriesConverter(entries);
  // 18 tweets and one conversation of two; the who-to-follow module is no tweet.
  ASSERT_EQ(page->size(), 19u);
  EXPECT_EQ((*page)[0]->tweet()->restId(), "2083305234688803178");
  size_t tweets = 0, mentions = 0, urls = 0, longTweets = 0;
  for (auto& item : *page) {
    eachTweet(item, [&](const TweetApiUtils& t) {
      ++tweets;
      ASSERT_TRUE(t.user());
      EXPECT_FALSE(t.user()->legacy()->screenName().value_or("").empty());
      auto& note = t.tweet()->noteTweet();
      if (!note) return;
      ++longTweets;
      auto& set = note->noteTweetResults()->entitySet();
      ASSERT_TRUE(set) << t.tweet()->restId();
      mentions += set->userMentions().size();
      urls += set->urls().size();
    });
  }
  EXPECT_EQ(tweets, 48u);
  EXPECT_EQ(longTweets, 3u);
  EXPECT_EQ(mentions, 1u);
  EXPECT_EQ(urls, 4u);
  EXPECT_TRUE(entriesCursor(entries)->bottom());
}

TEST(TodayPages, FollowersHaveNamesAndPictures) {
  auto text = plovix_test::readFixture("raw_followers.json");
  if (!text) GTEST_SKIP() << "no captured answers";
  auto whole = kg::FollowResponse::fromJson(*text);
  auto users = userEntriesConverter(
      instructionToEntry(whole->data()->user()->result()->timeline()->timeline()->instructions()));
  size_t named = 0;
  for (auto& u : users) {
    auto& legacy = *buildUserResponse(u)->user()->legacy();
    if (!legacy.screenName().value_or("").empty() && !legacy.name().value_or("").empty() &&
        legacy.profileImageUrlHttps().value_or("").starts_with("https://"))
      ++named;
  }
  EXPECT_EQ(users.size(), 69u);
  EXPECT_EQ(named, 69u);
}

std::string unavailableUser() {
  return R"({"__typename":"TimelineUser","itemType":"TimelineUser","userDisplayType":"User",)"
         R"("user_results":{"result":{"__typename":"UserUnavailable","reason":"Suspended"}}})";
}

TEST(TodayPages, UnavailableUsersAreLeftOutOfUserLists) {
  auto t = kg::Timeline::fromJson(timeline({addEntries({
      entry("user-1", itemContent(timelineUser("1"))),
      entry("user-gone", itemContent(unavailableUser())),
      entry("user-2", itemContent(timelineUser("2"))),
      entry("cursor", cursorEntryContent("Bottom", "b")),
  })}));
  auto entries = instructionToEntry(t->instructions());
  std::vector<std::string> ids;
  for (auto& u : userEntriesConverter(entries))
    ids.push_back(buildUserResponse(u)->user()->restId());
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2"}));
  // A user item among tweets: the unavailable one gives no item.
  auto items = tweetEntriesConverter(entries);
  ASSERT_EQ(items->size(), 2u);
  for (auto& i : *items) EXPECT_EQ(i->userList()->size(), 1u);
  EXPECT_EQ(entriesCursor(entries)->bottom()->value(), "b");
}

std::vector<std::string> idsOf(const PlainList<TweetApiUtils::Ptr>& page) {
  std::vector<std::string> out;
  for (auto& t : *page) out.push_back(t->tweet() ? t->tweet()->restId() : "-");
  return out;
}

std::string tweetItem(const std::string& id) { return timelineTweet(result(tweetJson(id))); }

std::string moduleItemsOf(const std::string& prefix, const std::vector<std::string>& contents) {
  std::vector<std::string> items;
  for (size_t i = 0; i < contents.size(); ++i)
    items.push_back(R"({"entryId":")" + prefix + std::to_string(i) + R"(","item":{"itemContent":)" +
                    contents[i] + "}}");
  return "[" + join(items) + "]";
}

std::string gridModule(const std::vector<std::string>& contents) {
  return R"({"__typename":"TimelineTimelineModule","entryType":"TimelineTimelineModule",)"
         R"("displayType":"VerticalGrid","clientEventInfo":{},"items":)" +
         moduleItemsOf("profile-grid-0-tweet-", contents) + "}";
}

std::string addToModule(const std::string& moduleId, const std::vector<std::string>& contents) {
  return R"({"type":"TimelineAddToModule","moduleEntryId":")" + moduleId + R"(","moduleItems":)" +
         moduleItemsOf(moduleId + "-tweet-", contents) + "}";
}

// A grid's next page: the module's items come by themselves, in order, each
// a tweet of its own; the page's cursors stay; a pinned tweet stays out.
TEST(TodayShapes, ItemsAddedToAModuleReadInOrderWithTheAnswersCursors) {
  auto t = kg::Timeline::fromJson(timeline({
      pinEntry(entry("tweet-9", itemContent(tweetItem("9")))),
      addToModule("profile-grid-0", {tweetItem("6"), cursorContent("ShowMore", "m"),
                                     timelineTweet(tombstone()), tweetItem("5"), tweetItem("4")}),
      addEntries({entry("cursor-top", cursorEntryContent("Top", "t2")),
                  entry("cursor-bottom", cursorEntryContent("Bottom", "b2"))}),
  }));
  auto entries = instructionToEntry(t->instructions());
  auto page = tweetEntriesConverter(entries);
  EXPECT_EQ(idsOf(page), (std::vector<std::string>{"6", "5", "4"}));
  for (auto& item : *page) EXPECT_TRUE(item->reply()->empty());
  auto cursor = entriesCursor(entries);
  ASSERT_TRUE(cursor->top() && cursor->bottom());
  EXPECT_EQ(cursor->top()->value(), "t2");
  EXPECT_EQ(cursor->bottom()->value(), "b2");
  // The grid of the first page: each of its tweets an item.
  auto first = kg::Timeline::fromJson(timeline(
      {addEntries({entry("profile-grid-0", gridModule({tweetItem("8"), tweetItem("7")}))})}));
  EXPECT_EQ(idsOf(tweetEntriesConverter(instructionToEntry(first->instructions()))),
            (std::vector<std::string>{"8", "7"}));
}

// A conversation whose first tweet is gone keeps the others in order.
TEST(TodayShapes, AConversationWhoseFirstTweetIsGoneKeepsTheRest) {
  const std::string empty =
      R"({"__typename":"TimelineTweet","itemType":"TimelineTweet","tweetDisplayType":"Tweet",)"
      R"("tweet_results":{}})";
  struct Case {
    std::vector<std::string> items;
    std::vector<std::string> head, replies;
  };
  const std::vector<Case> cases{
      {{empty, tweetItem("B"), tweetItem("C")}, {"B"}, {"C"}},
      {{timelineTweet(tombstone()), empty, tweetItem("B")}, {"B"}, {}},
      {{tweetItem("A"), empty, tweetItem("C")}, {"A"}, {"C"}},
      {{empty, cursorContent("ShowMore", "x")}, {}, {}},
  };
  for (auto& c : cases) {
    auto t = kg::Timeline::fromJson(
        timeline({addEntries({entry("profile-conversation-1", moduleContent(c.items))})}));
    auto page = tweetEntriesConverter(instructionToEntry(t->instructions()));
    EXPECT_EQ(idsOf(page), c.head);
    if (!page->empty()) {
      EXPECT_EQ(idsOf((*page)[0]->reply()), c.replies);
    }
  }
}

// The service adds kinds without notice. A module of news items (a kind of
// item not known here) between tweets, an item of that kind alone, an entry
// and an instruction of unknown kinds each cost themselves only: every tweet
// of the page reads, and each kind is logged once.
TEST(TodayShapes, KindsNotKnownHereCostThemselvesOnly) {
  plovix_test::CapturedLog log;
  const std::string news =
      R"({"__typename":"TimelineTrend","itemType":"TimelineTrend","name":"Today's News",)"
      R"("trend_url":{"url":"x","urlType":"DeepLink"},"social_context":{"text":"Trending"}})";
  const std::string newsModule =
      R"({"__typename":"TimelineTimelineModule","entryType":"TimelineTimelineModule",)"
      R"("displayType":"Vertical","clientEventInfo":{},"header":{"text":"Today's News"},"items":)" +
      moduleItemsOf("todays-news-", {news, news, news}) + "}";
  const std::string later =
      R"({"__typename":"TimelineTimelineLater","entryType":"TimelineTimelineLater","x":1})";
  auto t = kg::Timeline::fromJson(timeline({
      R"({"type":"TimelineNotKnownHere","entries":[]})",
      addEntries({
          entry("tweet-1", itemContent(tweetItem("1"))),
          entry("todays-news", newsModule),
          entry("tweet-2", itemContent(tweetItem("2"))),
          entry("trend-alone", itemContent(news)),
          entry("conversation-3", moduleContent({tweetItem("3"), news, tweetItem("4")})),
          entry("later", later),
          entry("tweet-5", itemContent(tweetItem("5"))),
          entry("cursor-bottom", cursorEntryContent("Bottom", "b")),
      }),
  }));
  auto entries = instructionToEntry(t->instructions());
  auto page = tweetEntriesConverter(entries);
  EXPECT_EQ(idsOf(page), (std::vector<std::string>{"1", "2", "3", "5"}));
  ASSERT_EQ((*page)[2]->reply()->size(), 1u);
  EXPECT_EQ((*(*page)[2]->reply())[0]->tweet()->restId(), "4");
  EXPECT_EQ(entriesCursor(entries)->bottom()->value(), "b");
  const auto lines = log.snapshot();
  for (const char* kind : {"TimelineNotKnownHere", "TimelineTimelineLater"})
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [&](const std::string& l) { return l.find(kind) != std::string::npos; }),
        1)
        << kind;
  // Logged once a run, by whichever answer met it first.
  EXPECT_LE(std::count_if(
                lines.begin(), lines.end(),
                [](const std::string& l) { return l.find("TimelineTrend") != std::string::npos; }),
            1);
  // A tweet result of a kind not known here is no tweet, as a tombstone is.
  const std::string gone = timelineTweet(R"({"result":{"__typename":"TweetGone"}})");
  auto withGone = kg::Timeline::fromJson(timeline({addEntries(
      {entry("tweet-6", itemContent(gone)), entry("tweet-7", itemContent(tweetItem("7")))})}));
  EXPECT_EQ(idsOf(tweetEntriesConverter(instructionToEntry(withGone->instructions()))),
            (std::vector<std::string>{"7"}));
}

// A kind's name is the service's text: it is logged on one short line.
TEST(TodayShapes, AnUnknownKindsNameIsLoggedShortAndOnOneLine) {
  plovix_test::CapturedLog log;
  const std::string name = "TimelineOdd\\nforged line " + std::string(300, 'x');
  auto t = kg::Timeline::fromJson(timeline({addEntries({
      entry("odd", itemContent(R"({"__typename":")" + name + R"(","itemType":")" + name + R"("})")),
      entry("tweet-1", itemContent(tweetItem("1"))),
  })}));
  EXPECT_EQ(idsOf(tweetEntriesConverter(instructionToEntry(t->instructions()))),
            (std::vector<std::string>{"1"}));
  const auto lines = log.snapshot();
  const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("TimelineOdd") != std::string::npos;
  });
  ASSERT_NE(line, lines.end());
  EXPECT_EQ(line->find('\n'), std::string::npos);
  EXPECT_EQ(line->find("forged line"), line->find("TimelineOdd?") + 12);
  EXPECT_LT(line->size(), 200u);
}

}  // namespace
