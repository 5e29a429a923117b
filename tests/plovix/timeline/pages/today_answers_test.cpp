// Shapes of today's service answers read through the client, the flattening
// and the app's conversion into what a user's tabs and a tweet's replies
// show: a grid paged by items added to its module, a conversation whose
// first tweet is gone, an answer of the service's errors, and the further
// replies of a conversation and of one thread.

#include "plovix/components/replies/replies_provider.h"
#include "plovix/components/timeline/provider/user_timeline_provider.h"
#include "service_fixture.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace plovix_test {
namespace {

using plovix::RepliesState;
using RKind = plovix::RepliesState::Kind;

// A tweet item's content by its author, answering `parent` when given.
std::string tweetContent(const std::string& id, const std::string& parent = "",
                         const QJsonObject& author = {}) {
  const QString qid = QString::fromStdString(id);
  // Without an author the tweet gets one made from its own id, so "11" is by user "u11" and no two
  // such tweets share an author. Tests where the author decides what is shown pass alice or bob.
  auto tweet = plovix_test::tweetJson(
      qid, "text " + qid, author.isEmpty() ? userJson("u" + qid, "user" + qid) : author);
  // With no parent the reply field is left as tweetJson() made it. A parent is only an id and need
  // not be in the answer, as with "10" in the conversation whose first tweet is gone.
  if (!parent.empty())
    tweet = withLegacy(tweet, "in_reply_to_status_id_str", QString::fromStdString(parent));
  return ketrion_test::timelineTweet(
      ketrion_test::result(QJsonDocument(tweet).toJson(QJsonDocument::Compact).toStdString()));
}

// Wraps each content as a module item and numbers the entry ids from 0: the prefix
// "profile-grid-0-tweet" gives "profile-grid-0-tweet-0", then "-1". The contents are pasted in as
// they are, so each must be a complete JSON object; a tweet or a cursor will do.
std::string moduleItems(const std::string& prefix, const std::vector<std::string>& contents) {
  std::vector<std::string> items;
  for (size_t i = 0; i < contents.size(); ++i)
    items.push_back(R"({"entryId":")" + prefix + "-" + std::to_string(i) +
                    R"(","item":{"itemContent":)" + contents[i] + "}}");
  return "[" + ketrion_test::join(items) + "]";
}

// Gives the content of an entry, not the entry itself: callers wrap it in entry(), whose id is
// what addToModule() must name later to add to this module.
std::string module(const std::string& displayType, const std::string& prefix,
                   const std::vector<std::string>& contents) {
  return R"({"__typename":"TimelineTimelineModule","entryType":"TimelineTimelineModule",)"
         R"("displayType":")" +
         displayType + R"(","clientEventInfo":{},"items":)" + moduleItems(prefix, contents) + "}";
}

// An instruction of its own, which stands beside addEntries() and not inside it. Its items are
// numbered from 0 again, so a page added to "profile-grid-0" repeats the entry ids
// "profile-grid-0-tweet-0" and "-1" of the first page; the media test still expects the tweets of
// both pages.
std::string addToModule(const std::string& moduleId, const std::vector<std::string>& contents) {
  return R"({"type":"TimelineAddToModule","moduleEntryId":")" + moduleId + R"(","moduleItems":)" +
         moduleItems(moduleId + "-tweet", contents) + "}";
}

// For a cursor that is an entry of its own. A cursor inside a module or an itemContent() is built
// with cursorContent() instead.
std::string cursorEntry(const std::string& type, const std::string& value) {
  return ketrion_test::entry("cursor-" + type, ketrion_test::cursorEntryContent(type, value));
}

// A user timeline's answer ("UserTweets", "UserMedia", "UserTweetsAndReplies").
std::string userBody(const std::vector<std::string>& instructions) {
  // The body has to begin with the brace that opens "data": the errors test cuts off that one
  // character to splice the rest behind an "errors" member.
  return R"({"data":{"user":{"result":{"__typename":"User","timeline_v2":{"timeline":)" +
         ketrion_test::timeline(instructions) + "}}}}}";
}

// The counterpart of userBody() for "TweetDetail": here the timeline lies directly under one
// member of "data", with no user around it.
std::string conversationBody(const std::vector<std::string>& instructions) {
  return R"({"data":{"threaded_conversation_with_injections_v2":)" +
         ketrion_test::timeline(instructions) + "}}";
}

struct TodayAnswers : ServiceFixture {
  template <class Family>
  std::shared_ptr<plovix::TimelineNotifier> open(const Family& family) {
    // The subscription is kept in the fixture's `hold`, so it outlives this function and the
    // provider still has a listener while the test works with the notifier. A second open()
    // replaces it.
    hold = container->listen(*family("42"), [](const auto&) {});
    auto notifier = container->read(family("42")->notifier());
    settled(*notifier);
    return notifier;
  }
  // Any state but these three counts as settled, an error too, so tests check the kind afterwards.
  // A call such as loadOlder() must have entered loadingMore by the time it returns, or the wait
  // could end on the old state.
  static void settled(const plovix::TimelineNotifier& t) {
    waitFor([&] {
      return !t.state().is(Kind::loading) && !t.state().is(Kind::initial) &&
             !t.state().is(Kind::loadingMore);
    });
  }
};

TEST_F(TodayAnswers, TheMediaGridPagesOnThroughItemsAddedToItsModule) {
  // The first page: the grid with two tweets, a pinned tweet, the cursors.
  answers["UserMedia"][""] = userBody(
      {ketrion_test::pinEntry(
           ketrion_test::entry("tweet-9", ketrion_test::itemContent(tweetContent("9")))),
       ketrion_test::addEntries(
           {ketrion_test::entry("profile-grid-0", module("VerticalGrid", "profile-grid-0-tweet",
                                                         {tweetContent("8"), tweetContent("7")})),
            cursorEntry("Top", "t1"), cursorEntry("Bottom", "b1")})});
  // The next page adds to the grid on screen; its own entries are the cursors.
  answers["UserMedia"]["b1"] = userBody(
      {addToModule("profile-grid-0", {tweetContent("6"), tweetContent("5"), tweetContent("4")}),
       ketrion_test::addEntries({cursorEntry("Top", "t2"), cursorEntry("Bottom", "b2")})});

  // The pinned tweet "9" is part of the answer but is not expected in the grid: only the module's
  // tweets count here.
  auto media = open(plovix::userMediaTimelineProvider);
  ASSERT_TRUE(media->state().is(Kind::data)) << media->state().toString().toStdString();
  EXPECT_EQ(idsOf(media->state()), (std::vector<QString>{"8", "7"}));
  // Has to send the first page's Bottom cursor "b1"; any other cursor has no entry in `answers`
  // and would get a 500.
  media->loadOlder();
  settled(*media);
  ASSERT_TRUE(media->state().is(Kind::data)) << media->state().toString().toStdString();
  EXPECT_EQ(cursorOf(sent("UserMedia").back()), "b1");
  EXPECT_EQ(idsOf(media->state()), (std::vector<QString>{"8", "7", "6", "5", "4"}));
  // The second page's Bottom cursor replaces "b1", although that page's tweets came through
  // another instruction than its cursors.
  EXPECT_EQ(media->state().bottomCursor(), "b2");
}

TEST_F(TodayAnswers, AConversationWhoseFirstTweetIsGoneKeepsItsOtherTweets) {
  // An item whose "tweet_results" has no result, which leaves nothing to read a tweet from. It
  // stands first in its module, where the conversation's opening tweet would be.
  const std::string gone =
      R"({"__typename":"TimelineTweet","itemType":"TimelineTweet","tweetDisplayType":"Tweet",)"
      R"("tweet_results":{}})";
  // "11" answers "10", which is nowhere in the answer, and "12" answers "11". The conversation is
  // to give one row, "11", in its place between "1" and "2"; "12" gets no row of its own.
  answers["UserTweetsAndReplies"][""] = userBody({ketrion_test::addEntries(
      {ketrion_test::entry("tweet-1", ketrion_test::itemContent(tweetContent("1"))),
       ketrion_test::entry("profile-conversation-1",
                           module("VerticalConversation", "profile-conversation-1-tweet",
                                  {gone, tweetContent("11", "10"), tweetContent("12", "11")})),
       ketrion_test::entry("tweet-2", ketrion_test::itemContent(tweetContent("2"))),
       cursorEntry("Bottom", "b1")})});

  auto replies = open(plovix::userRepliesTimelineProvider);
  ASSERT_TRUE(replies->state().is(Kind::data)) << replies->state().toString().toStdString();
  // The conversation shows by its first tweet that reads.
  EXPECT_EQ(idsOf(replies->state()), (std::vector<QString>{"1", "11", "2"}));
}

TEST_F(TodayAnswers, AnAnswerOfErrorsShowsTheServicesMessageAndOneWithDataKeepsIt) {
  // The expected text joins two of these fields: the message, then the code in brackets, giving
  // "Timeout: Unspecified (29)".
  const std::string errors =
      R"([{"message":"Timeout: Unspecified","code":29,"kind":"Operational","name":"TimeoutError",)"
      R"("source":"Server","tracing":{"trace_id":"a1"}}])";
  // A `message` of nullopt means that no snack bar may appear at all.
  struct Case {
    std::string body;
    Kind kind;
    std::vector<QString> tweets;
    std::optional<QString> message;
  };
  // The first three bodies carry errors with an empty user, no "data" and an empty "data". The
  // last one has a readable timeline: substr(1) drops the opening brace of userBody(), so "data"
  // follows "errors" in a single object, and the tweet must win over the errors.
  const std::vector<Case> cases{
      {R"({"errors":)" + errors + R"(,"data":{"user":{}}})",
       Kind::error,
       {},
       QStringLiteral("Timeout: Unspecified (29)")},
      {R"({"errors":)" + errors + "}",
       Kind::error,
       {},
       QStringLiteral("Timeout: Unspecified (29)")},
      {R"({"errors":)" + errors + R"(,"data":{}})",
       Kind::error,
       {},
       QStringLiteral("Timeout: Unspecified (29)")},
      {R"({"errors":)" + errors + "," +
           userBody({ketrion_test::addEntries({ketrion_test::entry(
                        "tweet-1", ketrion_test::itemContent(tweetContent("1")))})})
               .substr(1),
       Kind::data,
       {"1"},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    answers["UserTweets"][""] = c.body;
    // Emptied before each case, since the three error cases come first and their messages would
    // otherwise fail the last case, which expects none.
    navigator->snackBars.clear();
    auto tweets = open(plovix::userTimelineProvider);
    // open() may hand back the notifier of the case before, already settled on the old body; the
    // explicit load makes it ask again and read this one.
    tweets->load({.clearPrevious = true});
    settled(*tweets);
    EXPECT_EQ(tweets->state().kind(), c.kind) << tweets->state().toString().toStdString();
    EXPECT_EQ(idsOf(tweets->state()), c.tweets);
    if (c.message) {
      // Stops the test here when nothing was shown, because back() on an empty list is undefined.
      ASSERT_FALSE(navigator->snackBars.empty());
      EXPECT_EQ(navigator->snackBars.back().text, *c.message);
    } else {
      EXPECT_TRUE(navigator->snackBars.empty());
    }
  }
}

// The focal tweet "100" is alice's. That matters for what a page shows: her own answers below her
// reply stay in the list as her thread, while bob's replies are those of another user.
struct TodayReplies : ServiceFixture {
  QJsonObject alice = userJson("1", "alice"), bob = userJson("2", "bob");
  plovix::LegacyTweetData focal = plovix::LegacyTweetData::fromV3(
      *readTweet(plovix_test::tweetJson("100", "focal", userJson("1", "alice"))));

  // Returns only after the first page has settled, so a test must have written its answer for the
  // empty cursor before calling this.
  std::shared_ptr<plovix::RepliesNotifier> open() {
    hold = container->listen(*plovix::repliesProvider(focal), [](const RepliesState&) {});
    auto replies = container->read(plovix::repliesProvider(focal)->notifier());
    settle(*replies);
    return replies;
  }
  static std::vector<QString> ids(const RepliesState& s) {
    std::vector<QString> out;
    for (const auto& t : s.replies()) out.push_back(t.id());
    return out;
  }
  // Meant for the first page and loadMore(). Tests that call loadThread() wait for a change in
  // threads(), the ids or the snack bars instead, since a thread can load while the state's kind
  // stays the same.
  static void settle(const plovix::RepliesNotifier& n) {
    waitFor([&] { return !n.state().is(RKind::loading) && !n.state().is(RKind::loadingMore); });
  }
};

// The first page has no Bottom cursor, so "p1" can only come from the prompt item.
TEST_F(TodayReplies, TheShowMoreThreadsPromptPagesOn) {
  answers["TweetDetail"][""] = conversationBody({ketrion_test::addEntries(
      {ketrion_test::entry("tweet-100", ketrion_test::itemContent(tweetContent("100", "", alice))),
       ketrion_test::entry("conversationthread-101",
                           module("VerticalConversation", "conversationthread-101-tweet",
                                  {tweetContent("101", "100", bob)})),
       ketrion_test::entry("cursor-showmorethreadsprompt-1",
                           ketrion_test::itemContent(
                               ketrion_test::cursorContent("ShowMoreThreadsPrompt", "p1")))})});
  // "102" answers the focal tweet directly and so joins the list behind "101".
  answers["TweetDetail"]["p1"] = conversationBody({ketrion_test::addEntries(
      {ketrion_test::entry("tweet-102", ketrion_test::itemContent(tweetContent("102", "100")))})});

  auto replies = open();
  ASSERT_TRUE(replies->state().is(RKind::data)) << replies->state().toString().toStdString();
  EXPECT_EQ(replies->state().cursor(), "p1");
  replies->loadMore();
  settle(*replies);
  EXPECT_EQ(cursorOf(sent("TweetDetail").back()), "p1");
  EXPECT_EQ(ids(replies->state()), (std::vector<QString>{"101", "102"}));
}

TEST_F(TodayReplies, AThreadsShowMoreLoadsItsFurtherRepliesBelowIt) {
  // Placed as the last item of a module, this cursor belongs to that thread and not to the paging
  // of the whole conversation.
  const auto showMore = [](const std::string& value) {
    return ketrion_test::cursorContent("ShowMore", value);
  };
  // The author's own thread under the tweet ends in "show more"; so does a
  // reply by another whose thread the page shows only by its head.
  answers["TweetDetail"][""] = conversationBody({ketrion_test::addEntries(
      {ketrion_test::entry("tweet-100", ketrion_test::itemContent(tweetContent("100", "", alice))),
       ketrion_test::entry("conversationthread-101",
                           module("VerticalConversation", "conversationthread-101-tweet",
                                  {tweetContent("101", "100", alice),
                                   tweetContent("102", "101", alice), showMore("m1")})),
       ketrion_test::entry("conversationthread-110",
                           module("VerticalConversation", "conversationthread-110-tweet",
                                  {tweetContent("110", "100", bob), showMore("m2")})),
       ketrion_test::entry("conversationthread-120",
                           module("VerticalConversation", "conversationthread-120-tweet",
                                  {tweetContent("120", "100", bob)})),
       cursorEntry("Bottom", "b1")})});
  // The thread's further replies come as items added to its module, with
  // the cursor of the rest.
  answers["TweetDetail"]["m1"] = conversationBody(
      {addToModule("conversationthread-101", {tweetContent("103", "102", alice),
                                              tweetContent("104", "103", alice), showMore("m3")})});
  // The last part of the thread brings no cursor, so the thread's offer must vanish once it is
  // loaded.
  answers["TweetDetail"]["m3"] = conversationBody(
      {addToModule("conversationthread-101", {tweetContent("105", "104", alice)})});
  answers["TweetDetail"]["m2"] = conversationBody(
      {addToModule("conversationthread-110", {tweetContent("111", "110", alice)})});

  auto replies = open();
  ASSERT_TRUE(replies->state().is(RKind::data)) << replies->state().toString().toStdString();
  // "102" answers "101" and not the focal tweet, yet it is listed because both are by alice, the
  // focal author.
  EXPECT_EQ(ids(replies->state()), (std::vector<QString>{"101", "102", "110", "120"}));
  // An offer is keyed by the last reply shown of its thread: "m1" follows "102", so it hangs on
  // "102" and not on the head "101". "120" has no cursor and no offer.
  EXPECT_EQ(replies->state().threads(), (RepliesState::Threads{{"102", "m1"}, {"110", "m2"}}));

  // Takes the id of the reply that holds the offer, not the cursor.
  replies->loadThread("102");
  // The offer moves down with the thread: "102" gives way to "104", now the last one shown, with
  // the cursor "m3". As long as "104" has no offer the value differs from "m3" and the wait goes
  // on.
  waitFor([&] { return replies->state().threads().value("104") == "m3"; });
  EXPECT_EQ(cursorOf(sent("TweetDetail").back()), "m1");
  // The new replies go in directly below "102", ahead of "110", and not at the end of the list.
  EXPECT_EQ(ids(replies->state()),
            (std::vector<QString>{"101", "102", "103", "104", "110", "120"}));
  // Loading a thread leaves the page cursor alone, so loadMore() would still go on from "b1".
  EXPECT_EQ(replies->state().cursor(), "b1");

  replies->loadThread("110");
  waitFor([&] { return !replies->state().threads().contains("110"); });
  replies->loadThread("104");
  waitFor([&] { return replies->state().threads().isEmpty(); });
  // "111" answers bob's "110" and not the focal tweet, but it is shown because its thread was
  // asked for.
  EXPECT_EQ(ids(replies->state()),
            (std::vector<QString>{"101", "102", "103", "104", "105", "110", "111", "120"}));
  // One request for the first page and one each for "m1", "m2" and "m3".
  EXPECT_EQ(sent("TweetDetail").size(), 4u);

  // No offer left: nothing is asked.
  replies->loadThread("105");
  EXPECT_EQ(sent("TweetDetail").size(), 4u);
}

TEST_F(TodayReplies, AThreadThatFailsToLoadKeepsTheRepliesAndItsOffer) {
  answers["TweetDetail"][""] = conversationBody({ketrion_test::addEntries({ketrion_test::entry(
      "conversationthread-110",
      module("VerticalConversation", "conversationthread-110-tweet",
             {tweetContent("110", "100", bob), ketrion_test::cursorContent("ShowMore", "m2")}))})});
  auto replies = open();
  // A copy taken before the failure, so that the comparison below covers the whole state, the
  // offer included, and not just the ids.
  const RepliesState before = replies->state();
  ASSERT_EQ(before.threads(), (RepliesState::Threads{{"110", "m2"}}));
  // No answer for "m2": the fake service fails it.
  replies->loadThread("110");
  // The state is not meant to change, so the snack bar is the only sign here that the request has
  // failed.
  waitFor([&] { return !navigator->snackBars.empty(); });
  EXPECT_EQ(replies->state(), before);
  // The first page and the one failed try: the failure is not repeated until loadThread() is
  // called again.
  EXPECT_EQ(sent("TweetDetail").size(), 2u);
  // The offer tries again.
  answers["TweetDetail"]["m2"] = conversationBody(
      {addToModule("conversationthread-110", {tweetContent("111", "110", alice)})});
  replies->loadThread("110");
  waitFor([&] { return replies->state().threads().isEmpty(); });
  EXPECT_EQ(ids(replies->state()), (std::vector<QString>{"110", "111"}));
}

// A thread's further replies asked while the next page is on its way are put
// in below their reply, and that page, when it comes, keeps them.
TEST_F(TodayReplies, AThreadLoadedWhileTheNextPageIsOnItsWayIsKeptByThatPage) {
  answers["TweetDetail"][""] = conversationBody({ketrion_test::addEntries(
      {ketrion_test::entry("conversationthread-110",
                           module("VerticalConversation", "conversationthread-110-tweet",
                                  {tweetContent("110", "100", bob),
                                   ketrion_test::cursorContent("ShowMore", "m2")})),
       cursorEntry("Bottom", "b1")})});
  answers["TweetDetail"]["m2"] = conversationBody(
      {addToModule("conversationthread-110", {tweetContent("111", "110", alice)})});
  answers["TweetDetail"]["b1"] = conversationBody({ketrion_test::addEntries({ketrion_test::entry(
      "tweet-130", ketrion_test::itemContent(tweetContent("130", "100", bob)))})});
  // The next page waits on the server's thread until the test lets it go.
  std::mutex mutex;
  // Used with `mutex` and `release` to park the server's thread. `release` is read and written
  // only under the mutex.
  std::condition_variable released;
  bool release = false;
  // Set on the server's thread and read on the test's, hence atomic.
  std::atomic<bool> asked{false};
  beforeAnswer = [&](const std::string&, const std::string& cursor) {
    // Only the next page is held; the first page and "m2" pass straight through. The test relies
    // on the server answering "m2" while the handler for "b1" is still waiting.
    if (cursor != "b1") return;
    asked = true;
    std::unique_lock lock(mutex);
    // The predicate covers a release that came before the wait began, and wakeups without one.
    released.wait(lock, [&] { return release; });
  };
  // May be called more than once: `release` simply stays true.
  auto let = [&] {
    std::lock_guard lock(mutex);
    release = true;
    released.notify_all();
  };
  // A failed ASSERT_ leaves the test body early; without this the server's thread would then wait
  // for good. It is declared after the mutex, the condition variable and the flag, so it is
  // destroyed, and calls `let`, while they still exist.
  struct LetGo {
    std::function<void()> let;
    ~LetGo() { let(); }
  } letGo{let};

  auto replies = open();
  ASSERT_EQ(ids(replies->state()), (std::vector<QString>{"110"}));
  replies->loadMore();
  // Makes sure the request for "b1" has reached the server before the thread is asked for, so that
  // the two really overlap.
  waitFor([&] { return asked.load(); });
  ASSERT_TRUE(replies->state().is(RKind::loadingMore));
  replies->loadThread("110");
  waitFor([&] { return ids(replies->state()).size() == 2; });
  // The thread's answer must not end the paging state, as the page is still on its way.
  EXPECT_TRUE(replies->state().is(RKind::loadingMore));
  let();
  waitFor([&] { return replies->state().is(RKind::data); });
  // The page is added to the list as it stands on arrival. Had it been joined to the list from
  // when loadMore() was called, "111" would be lost and the result would be "110", "130".
  EXPECT_EQ(ids(replies->state()), (std::vector<QString>{"110", "111", "130"}));
  // The late page must not bring back the offer "m2" that was used up in the meantime.
  EXPECT_TRUE(replies->state().threads().isEmpty());
}

}  // namespace
}  // namespace plovix_test
