// Tweet and people search against the fake service with the captured
// answers: the first page, the next by cursor, an empty next page, a
// failed next page, the paging lock, and a newer search winning over an
// older one still on its way. Also the operation and variables each search
// sends.

#include "plovix/components/search/provider/search_timeline_providers.h"
#include "plovix/components/search/provider/tweet_search_provider.h"
#include "plovix/components/search/provider/user_search_provider.h"
#include "search_fixture.h"

namespace plovix_test {
namespace {

using plovix::TweetSearchNotifier;
using plovix::TweetSearchState;
using plovix::UserSearchNotifier;
using plovix::UserSearchState;
using TKind = TweetSearchState::Kind;
using UKind = UserSearchState::Kind;

// Drives the notifiers directly, without pages, and compares their states with the requests the
// service recorded.
struct Search : SearchFixture {
  void SetUp() override {
    SearchFixture::SetUp();
    if (!haveCaptures()) GTEST_SKIP() << "captured answers absent";
  }
  std::shared_ptr<TweetSearchNotifier> tweets() {
    // `hold` keeps the provider listened to after this method returns, so its state is not dropped
    // between the steps of a test. Assigning it again lets go of the earlier subscription.
    hold = container->listen(plovix::tweetSearchProvider, [](const auto&) {});
    return container->read(plovix::tweetSearchProvider.notifier());
  }
  std::shared_ptr<UserSearchNotifier> users() {
    hold = container->listen(plovix::userSearchProvider, [](const auto&) {});
    return container->read(plovix::userSearchProvider.notifier());
  }
  // Waits for the end of a search or of a next page. It relies on search() and loadMore() entering
  // the loading state before they return; called in a state that is already final, it returns at
  // once.
  static void settled(const TweetSearchNotifier& n) {
    waitFor([&] { return !n.state().is(TKind::loading) && !n.state().is(TKind::initial); });
  }
  // People have a state of their own for a further page, so loadingMore has to be waited out as
  // well.
  static void settled(const UserSearchNotifier& n) {
    waitFor([&] {
      return !n.state().is(UKind::loading) && !n.state().is(UKind::loadingMore) &&
             !n.state().is(UKind::initial);
    });
  }
  // The ids in list order, so comparing two results also compares their order.
  static std::vector<QString> ids(const TweetSearchState& s) {
    std::vector<QString> out;
    for (const auto& t : s.tweets()) out.push_back(t.originalId());
    return out;
  }
  static std::vector<QString> ids(const UserSearchState& s) {
    std::vector<QString> out;
    // States without data, such as loading or error, give an empty list.
    if (s.data())
      for (const auto& u : s.data()->users()) out.push_back(u.id());
    return out;
  }
  template <class T>
  static std::vector<T> join(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(Search, TweetsPageByCursorAndAnEmptyPageEndsWithoutDroppingThem) {
  search[key("solar eclipse", "Top", "")] = ketrion_test::jsonReply(tweetsPage(0, "c1"));
  // Shift 1 gives the second page other ids than the first, so the two pages do not share tweets.
  search[key("solar eclipse", "Top", "c1")] = ketrion_test::jsonReply(tweetsPage(1, "c2"));
  // This answer has neither tweets nor a cursor.
  search[key("solar eclipse", "Top", "c2")] = ketrion_test::jsonReply(wrapSearch({}));
  auto n = tweets();
  n->search(QString(), {.customQuery = "solar eclipse"});
  settled(*n);
  ASSERT_TRUE(n->state().is(TKind::data)) << n->state().toString().toStdString();
  const auto first = ids(n->state());
  EXPECT_EQ(first.size(), 20u);
  EXPECT_EQ(first.front(), "2074976613713031490");
  EXPECT_EQ(n->state().cursor(), "c1");
  EXPECT_EQ(n->state().query(), "solar eclipse");
  // The tweet search names no product (the operation's stored default goes
  // out), and sends the empty cursor of a first page.
  ASSERT_EQ(searches().size(), 1u);
  EXPECT_EQ(searches()[0].rawQuery, "solar eclipse");
  EXPECT_EQ(searches()[0].product, "Top");
  // Compared with "" and not with an absent value: the reply keys treat both alike, so only the
  // recorded request shows which one was sent.
  EXPECT_EQ(searches()[0].cursor, "");

  n->loadMore();
  n->loadMore();  // within the second: nothing more is asked
  // Checked right after the calls, while the request is still on its way.
  EXPECT_TRUE(n->loadingMore());
  settled(*n);
  ASSERT_EQ(searches().size(), 2u);
  EXPECT_EQ(searches()[1].cursor, "c1");
  EXPECT_EQ(searches()[1].rawQuery, "solar eclipse");
  const auto both = ids(n->state());
  // 20 tweets of each page, the new ones after those already there, as the next check shows.
  ASSERT_EQ(both.size(), 40u);
  EXPECT_EQ(std::vector<QString>(both.begin(), both.begin() + 20), first);
  EXPECT_EQ(n->state().cursor(), "c2");

  // The clock belongs to the test and moves only when advanced. Without this step the paging lock
  // of the last call would still hold and loadMore() would ask nothing.
  clock.advance(std::chrono::seconds(1));
  n->loadMore();
  settled(*n);
  EXPECT_EQ(searches().size(), 3u);
  EXPECT_TRUE(n->state().is(TKind::data));
  // The empty page changes nothing in the list, but it ends the paging.
  EXPECT_EQ(ids(n->state()), both);
  EXPECT_FALSE(n->state().canLoadMore());
}

TEST_F(Search, AFailedNextTweetPageKeepsTheTweetsAndIsAskedAgain) {
  // No reply is scripted for the cursor "c1" yet, so the first attempt at the next page gets a
  // 500.
  search[key("q", "Top", "")] = ketrion_test::jsonReply(tweetsPage(0, "c1"));
  auto n = tweets();
  n->search(QString(), {.customQuery = "q"});
  settled(*n);
  const auto first = ids(n->state());
  n->loadMore();
  // The count makes sure that the failed request was really sent; the state alone would be data
  // before and after it.
  waitFor([&] { return searches().size() == 2 && !n->state().is(TKind::loading); });
  EXPECT_TRUE(n->state().is(TKind::data));
  EXPECT_EQ(ids(n->state()), first);
  // The cursor stays at "c1", so the next loadMore() asks for the same page again.
  EXPECT_EQ(n->state().cursor(), "c1");
  EXPECT_FALSE(navigator->snackBars.empty());  // the user is told

  // The reply appears only now, and the lock has to run out before the second attempt.
  search[key("q", "Top", "c1")] = ketrion_test::jsonReply(tweetsPage(1, std::nullopt));
  clock.advance(std::chrono::seconds(1));
  n->loadMore();
  settled(*n);
  EXPECT_EQ(ids(n->state()).size(), 40u);
  EXPECT_FALSE(n->state().canLoadMore());  // the page had no bottom cursor
}

TEST_F(Search, AFailedFirstTweetPageShowsTheErrorAndRetries) {
  auto n = tweets();
  n->search(QString(), {.customQuery = "q"});
  settled(*n);
  EXPECT_TRUE(n->state().is(TKind::error));
  // The error state remembers its query, which is what retry() searches for, as it takes no
  // argument.
  EXPECT_EQ(n->state().query(), "q");
  search[key("q", "Top", "")] = ketrion_test::jsonReply(tweetsPage(0, "c1"));
  n->retry();
  settled(*n);
  EXPECT_EQ(ids(n->state()).size(), 20u);
}

TEST_F(Search, AnEmptyQuerySendsNothingAndAFilterSendsItsQuery) {
  auto n = tweets();
  n->search(QString(), {.customQuery = ""});
  // Checked without waiting: an empty query is settled inside the call, with no request in
  // between.
  EXPECT_TRUE(n->state().is(TKind::noData));
  // Nothing at all: no filter, no query.
  n->search(QString(), {});
  EXPECT_TRUE(n->state().is(TKind::noData));
  EXPECT_TRUE(searches().empty());

  plovix::TweetSearchFilterData::Fields f;
  f.tweetAuthor = "newsdesk";
  f.includesImages = true;
  const plovix::TweetSearchFilterData filter(f);
  // The filter's query is the key: the author as "from:newsdesk", then "filter:images", joined by
  // a space.
  search[key("from:newsdesk filter:images", "Top", "")] = ketrion_test::jsonReply(wrapSearch({}));
  n->search(QString(), {.filter = filter});
  settled(*n);
  ASSERT_EQ(searches().size(), 1u);
  EXPECT_EQ(searches()[0].rawQuery, "from:newsdesk filter:images");
  // Here noData comes from an answer without tweets, not from an empty query, and the filter stays
  // in the state.
  EXPECT_TRUE(n->state().is(TKind::noData));
  EXPECT_EQ(n->state().filter(), filter);
}

TEST_F(Search, OnlyTheLatestOfTwoQuickSearchesShows) {
  // Shift 3 gives the older answer other ids and its own cursor, so the checks below can tell
  // whose result is in the state.
  auto older = ketrion_test::jsonReply(tweetsPage(3, "old"));
  // The reply is held back until releaseDelays() is called, so the test does not wait the 30
  // seconds.
  older.delay = std::chrono::seconds(30);
  search[key("first", "Top", "")] = older;
  search[key("second", "Top", "")] = ketrion_test::jsonReply(tweetsPage(0, "new"));
  auto n = tweets();
  auto first = n->search(QString(), {.customQuery = "first"});
  auto second = n->search(QString(), {.customQuery = "second"});
  waitFor([&] { return second.isReady(); });
  EXPECT_EQ(n->state().query(), "second");
  // Only now does the older answer arrive. The checks after it matter most: a late result must not
  // replace the newer one.
  server.releaseDelays();
  // The overtaken search still completes its future, so a caller waiting for it is not left
  // hanging.
  waitFor([&] { return first.isReady(); });
  EXPECT_EQ(n->state().query(), "second");
  EXPECT_EQ(n->state().cursor(), "new");
  EXPECT_EQ(ids(n->state()).front(), "2074976613713031490");
}

TEST_F(Search, PeoplePageByCursorKeepEmptyPagesAndFailedPages) {
  // Three pages of 20, 10 and 0 users. The last one has a cursor although it is empty, and "u3"
  // itself has no reply.
  search[key("crew", "People", "")] = ketrion_test::jsonReply(usersPage(0, 20, "u1"));
  search[key("crew", "People", "u1")] = ketrion_test::jsonReply(usersPage(20, 30, "u2"));
  search[key("crew", "People", "u2")] = ketrion_test::jsonReply(usersPage(0, 0, "u3"));
  auto n = users();
  n->search("crew");
  EXPECT_TRUE(n->state().is(UKind::loading));
  settled(*n);
  ASSERT_TRUE(n->state().is(UKind::data));
  const auto first = ids(n->state());
  EXPECT_EQ(first.size(), 20u);
  // The bottom cursor of the page, which the next request has to send.
  EXPECT_EQ(n->state().cursor(), "u1");
  EXPECT_EQ(n->state().data()->query(), "crew");
  ASSERT_EQ(searches().size(), 1u);
  EXPECT_EQ(searches()[0].product, "People");
  // The first people page is asked without a cursor.
  EXPECT_EQ(searches()[0].cursor, std::nullopt);

  // The second call falls under the paging lock, so the request count below is 2 and not 3.
  n->loadMore();
  n->loadMore();
  EXPECT_TRUE(n->state().is(UKind::loadingMore));
  settled(*n);
  EXPECT_EQ(searches().size(), 2u);
  EXPECT_EQ(searches()[1].cursor, "u1");
  const auto both = ids(n->state());
  // 20 users from the first page and 10 from the second, with the first ones unchanged in front.
  EXPECT_EQ(both.size(), 30u);
  EXPECT_EQ(std::vector<QString>(both.begin(), both.begin() + 20), first);

  // No users: the list stays and takes the cursor.
  clock.advance(std::chrono::seconds(1));
  n->loadMore();
  settled(*n);
  EXPECT_EQ(ids(n->state()), both);
  // An empty page of people does not end the paging as it does for tweets: the cursor moves on
  // from "u2" to "u3".
  EXPECT_EQ(n->state().cursor(), "u3");

  // A failure: the list stays with its cursor, and the user is told.
  clock.advance(std::chrono::seconds(1));
  // Asks with "u3", which is not scripted, and so gets a 500.
  n->loadMore();
  settled(*n);
  EXPECT_TRUE(n->state().is(UKind::data));
  EXPECT_EQ(ids(n->state()), both);
  EXPECT_EQ(n->state().cursor(), "u3");
  EXPECT_FALSE(navigator->snackBars.empty());
}

TEST_F(Search, PeopleEmptyFirstPageIsDataAndAFailedOneAnError) {
  search[key("nobody", "People", "")] = ketrion_test::jsonReply(usersPage(0, 0, std::nullopt));
  auto n = users();
  n->search("nobody");
  settled(*n);
  // People have no separate state for an empty result: it is data with an empty list, and with no
  // cursor there is nothing more to load.
  ASSERT_TRUE(n->state().is(UKind::data));
  EXPECT_TRUE(n->state().data()->users().isEmpty());
  EXPECT_FALSE(n->state().canLoadMore());
  // The same notifier searches again with a query that has no reply, so a failure also replaces an
  // earlier result.
  n->search("broken");
  settled(*n);
  EXPECT_TRUE(n->state().is(UKind::error));
}

TEST_F(Search, OnlyTheLatestOfTwoQuickPeopleSearchesShows) {
  auto older = ketrion_test::jsonReply(usersPage(0, 5, "old"));
  older.delay = std::chrono::seconds(30);
  search[key("first", "People", "")] = older;
  // Two users against the five of the older answer, so the size below shows which search won.
  search[key("second", "People", "")] = ketrion_test::jsonReply(usersPage(5, 7, "new"));
  auto n = users();
  auto first = n->search("first");
  auto second = n->search("second");
  waitFor([&] { return second.isReady(); });
  server.releaseDelays();
  waitFor([&] { return first.isReady(); });
  ASSERT_TRUE(n->state().is(UKind::data));
  EXPECT_EQ(n->state().data()->query(), "second");
  EXPECT_EQ(ids(n->state()).size(), 2u);
  EXPECT_EQ(n->state().cursor(), "new");
}

TEST_F(Search, SearchTimelinesSendTheirProductsAndSkipPromotedResults) {
  // `open` is a function so that the timeline is created inside the loop, after its reply is
  // scripted and the requests so far are counted.
  struct Case {
    const char* product;
    std::function<std::shared_ptr<plovix::TimelineNotifier>()> open;
  };
  const Case cases[] = {
      {"Latest",
       [this] {
         // Each case assigns `hold`, which releases the timeline of the case before it.
         hold = container->listen(*plovix::latestTimelineProvider("moon"), [](const auto&) {});
         return std::shared_ptr<plovix::TimelineNotifier>(
             container->read(plovix::latestTimelineProvider("moon")->notifier()));
       }},
      {"Photos",
       [this] {
         hold = container->listen(*plovix::photosTimelineProvider("moon"), [](const auto&) {});
         return std::shared_ptr<plovix::TimelineNotifier>(
             container->read(plovix::photosTimelineProvider("moon")->notifier()));
       }},
      {"Videos",
       [this] {
         hold = container->listen(*plovix::videosTimelineProvider("moon"), [](const auto&) {});
         return std::shared_ptr<plovix::TimelineNotifier>(
             container->read(plovix::videosTimelineProvider("moon")->notifier()));
       }},
  };
  // One result promoted: it never reaches the timeline.
  const QJsonObject page = parse(tweetsPage(0, "p1"));
  // tweetsPage() puts its cursors last, so entry 0 is the first captured tweet.
  auto entries = page["data"]["search_by_raw_query"]["search_timeline"]["timeline"]["instructions"]
                     [0]["entries"]
                         .toArray();
  // Reading from a QJsonObject gives copies, so the change is written back level by level, from
  // the item out to the array.
  auto promoted = entries[0].toObject();
  auto content = promoted["content"].toObject();
  auto item = content["itemContent"].toObject();
  item["promotedMetadata"] = QJsonObject{{"advertiser_results", QJsonObject()}};
  content["itemContent"] = item;
  promoted["content"] = content;
  entries[0] = promoted;
  const std::string body = wrapSearch(entries);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.product);
    search[key("moon", c.product, "")] = ketrion_test::jsonReply(body);
    // The recorded requests add up over the cases; counting from here shows that each timeline
    // sends exactly one.
    const size_t before = searches().size();
    auto n = c.open();
    waitFor([&] { return n->state().is(Kind::data) || n->state().is(Kind::error); });
    ASSERT_TRUE(n->state().is(Kind::data));
    ASSERT_EQ(searches().size(), before + 1);
    const auto sentNow = searches().back();
    EXPECT_EQ(sentNow.rawQuery, "moon");
    EXPECT_EQ(sentNow.product, c.product);
    // These timelines send an empty cursor for the first page, as the tweet search does, while the
    // people search leaves it out.
    EXPECT_EQ(sentNow.cursor, "");
    // 20 captured tweets less the promoted one, which was the first; its id must therefore not be
    // in front any more.
    EXPECT_EQ(n->state().tweets().size(), 19);
    EXPECT_NE(n->state().tweets().front().originalId(), "2074976613713031490");
    EXPECT_EQ(n->state().bottomCursor(), "p1");
  }
}

TEST_F(Search, AnEmptyQueryAsksNothingOfTheSearchTimelines) {
  hold = container->listen(*plovix::latestTimelineProvider(""), [](const auto&) {});
  auto n = container->read(plovix::latestTimelineProvider("")->notifier());
  // Data is accepted here as well, so a wrong result fails at the next check instead of running
  // into the end of the wait.
  waitFor([&] { return n->state().is(Kind::noData) || n->state().is(Kind::data); });
  EXPECT_TRUE(n->state().is(Kind::noData));
  EXPECT_TRUE(searches().empty());
}

TEST_F(Search, TheSameQueryFromTwoPlacesSharesOneTimeline) {
  search[key("sun", "Latest", "")] = ketrion_test::jsonReply(tweetsPage(0, "p1"));
  // Two subscriptions stand for two places that show the same query; both stay alive until the end
  // of the test.
  auto a = container->listen(*plovix::latestTimelineProvider("sun"), [](const auto&) {});
  auto b = container->listen(*plovix::latestTimelineProvider("sun"), [](const auto&) {});
  auto n = container->read(plovix::latestTimelineProvider("sun")->notifier());
  waitFor([&] { return n->state().is(Kind::data); });
  // The same notifier comes back for the same query, and both listeners together caused a single
  // request.
  EXPECT_EQ(n, container->read(plovix::latestTimelineProvider("sun")->notifier()));
  EXPECT_EQ(searches().size(), 1u);
}

}  // namespace
}  // namespace plovix_test
