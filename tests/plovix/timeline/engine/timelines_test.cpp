// Each timeline against the fake server, answered with the tweets of a
// captured service answer in the shape of the timeline's own operation.

#include "../../ketrion/client_fixture.h"
#include "captured_page.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/timeline/provider/home_timeline_provider.h"
#include "plovix/components/timeline/provider/list_timeline_provider.h"
#include "plovix/components/timeline/provider/mentions_timeline_provider.h"
#include "plovix/components/timeline/provider/user_timeline_provider.h"
#include "plovix/components/timeline/widgets/home_timeline_view.h"
#include "plovix/components/timeline/widgets/other_timeline_views.h"
#include "plovix/core/services/message_service.h"
#include "plovix/db/local_database.h"
#include "plovix/global.h"
#include "qel/widgets/clearable_text_field.h"
#include "qel/widgets/lazy_list.h"
#include "timeline_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>

namespace plovix_test {
namespace {

namespace kg = ketrion_generated;
using ketrion_test::jsonReply;

// The request's GraphQL variables: from the body of a POST, else the query.
kg::JsonValue variablesOf(const RecordedRequest& r) {
  // A POST carries the variables as a JSON object in its body. The value is copied out before the
  // parsed document, a temporary, goes away, so callers may keep it.
  if (r.method == "POST") return *kg::parseJson(r.body).find("variables");
  // The query stays encoded while it is split, so an encoded "&" or "=" inside the JSON does not
  // cut the value short; decoding comes once the value is picked out.
  const QUrlQuery query(QUrl(QString::fromStdString(r.target)).query(QUrl::FullyEncoded));
  // QUrlQuery leaves "+" as it is, so the form encoding of a space is undone by hand before
  // parsing.
  return kg::parseJson(
      query.queryItemValue("variables", QUrl::FullyDecoded).replace('+', ' ').toStdString());
}

// Gives a missing variable its own text, so a check for "" fails when the cursor was not sent at
// all.
std::string text(const kg::JsonValue* v) { return v ? v->asString() : std::string("<absent>"); }

struct Timelines : TimelineFixture {
  FakeServer server;
  std::string instructions;
  std::vector<std::string> operations;  // of the API requests, in order
  // Zero means the normal answer. Tests change it between loads, and the server's fallback reads
  // it anew for each request it handles.
  std::atomic<int> refuseWith{0};       // a status every API request gets while set
  QTemporaryDir dbDir;

  void SetUp() override {
    TimelineFixture::SetUp();
    auto captured = capturedInstructions();
    // Skipping returns from SetUp() and keeps the test body from running, but TearDown() still
    // runs, then without a client having been made.
    if (!captured) GTEST_SKIP() << "no captured answers";
    instructions = *captured;
    ketrion_test::scriptRoot(server, {"gt=1"});
    // One set of instructions serves every operation: the last part of the path names it, and
    // wrap() puts the instructions into the envelope that operation answers with. A path ending in
    // "/UserTweets" gives "UserTweets", which takes the user envelope. Since every page is the
    // same, a second page brings the same tweets and cursor again.
    server.setFallback([this](const RecordedRequest& r) {
      if (const int status = refuseWith.load()) return ScriptedReply{status};
      const std::string op = r.path.substr(r.path.rfind('/') + 1);
      return jsonReply(wrap(op, instructions));
    });
    auto client = ketrion_test::buildClient(server);
    make({plovix::twitterApiV3ProviderSync.overrideWithValue(client)});
  }
  void TearDown() override {
    // The tests open the database in dbDir, so it is let go here, before the fixture's members are
    // destroyed and the directory is removed.
    database.reset();
    TimelineFixture::TearDown();
  }

  // Matches the end of the path, and callers pass a leading slash: "/HomeTimeline" does not match
  // "/HomeLatestTimeline", nor "/UserTweets" a path ending in "/UserTweetsAndReplies". The size
  // check comes first because the subtraction is unsigned: a path of 10 characters less an
  // operation of 13 would wrap to a huge offset.
  std::vector<RecordedRequest> apiRequests(const std::string& operation) {
    std::vector<RecordedRequest> out;
    for (auto& r : server.requests())
      if (r.path.size() > operation.size() &&
          r.path.compare(r.path.size() - operation.size(), operation.size(), operation) == 0)
        out.push_back(r);
    return out;
  }

  template <class P>
  auto watch(const P& provider) {
    // The subscription keeps the timeline in use while the test works on it. There is one `hold`,
    // so watching another provider replaces the earlier subscription.
    hold = container->listen(provider, [](const TimelineState&) {});
    return container->read(provider.notifier());
  }
  // Waits until the state is none of initial, loading and loadingMore. Call it after a load has
  // been started, or it waits on the initial state. A reload that keeps its old tweets on screen
  // stays in the data state, and this would return before the new page comes.
  static void settled(const plovix::TimelineNotifier& t) {
    waitFor([&] {
      return !t.state().is(Kind::loading) && !t.state().is(Kind::initial) &&
             !t.state().is(Kind::loadingMore);
    });
  }
};

TEST_F(Timelines, HomeSendsItsSeenIdsAndPagesFromTheBottomCursor) {
  auto home = watch(plovix::homeTimelineProvider);
  home->loadInitial(true);
  settled(*home);
  ASSERT_TRUE(home->state().is(Kind::data));
  EXPECT_GT(home->state().tweets().size(), 5);
  EXPECT_TRUE(home->state().canLoadMore());
  auto sent = apiRequests("/HomeTimeline");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  auto vars = variablesOf(sent[0]);
  EXPECT_EQ(text(vars.find("cursor")), "");
  EXPECT_EQ(vars.find("seenTweetIds")->toJson(), "[]");

  // "111" is reported twice but must be sent once, in the order first seen, as the request below
  // shows.
  home->addVisibleTweetIds("111");
  home->addVisibleTweetIds("222");
  home->addVisibleTweetIds("111");
  // Read before the call, because the state takes over the cursor of the page that comes in.
  const QString bottom = home->state().bottomCursor();
  home->loadOlder();
  settled(*home);
  vars = variablesOf(apiRequests("/HomeTimeline").back());
  EXPECT_EQ(text(vars.find("cursor")), bottom.toStdString());
  EXPECT_EQ(vars.find("seenTweetIds")->toJson(), R"(["111","222"])");

  home->load();
  settled(*home);
  // A reload starts again from an empty cursor yet still sends the ids gathered on the list it
  // replaces. They belong to that list's data, so the new page begins with none.
  vars = variablesOf(apiRequests("/HomeTimeline").back());
  EXPECT_EQ(text(vars.find("cursor")), "");
  EXPECT_EQ(vars.find("seenTweetIds")->toJson(), R"(["111","222"])");
  // The new page starts without them, and a tweet seen before counts again.
  EXPECT_FALSE(home->state().asData()->visibleTweetIds);
  home->addVisibleTweetIds("222");
  home->addVisibleTweetIds("222");
  EXPECT_EQ(home->state().visibleTweetIds(), QList<QString>{"222"});
}

// The seen ids follow whatever list the state holds, one put back included.
TEST_F(Timelines, HomeSeenIdsFollowAStatePutBack) {
  // States are set directly here, so no request is involved and just the bookkeeping of ids is
  // tested.
  auto home = watch(plovix::homeTimelineProvider);
  setTimelineState(*home, TimelineState::data({}));
  home->addVisibleTweetIds("111");
  const TimelineState before = home->state();
  plovix::TimelineData other;
  other.visibleTweetIds = QList<QString>{"222"};
  setTimelineState(*home, TimelineState::data(other));
  home->addVisibleTweetIds("222");
  // The state put back holds only "111", though "222" was reported in between on the other list. A
  // record of ids kept apart from the state would take "222" for known and drop it.
  setTimelineState(*home, before);
  home->addVisibleTweetIds("222");
  EXPECT_EQ(home->state().visibleTweetIds(), (QList<QString>{"111", "222"}));
}

// A further page that fails keeps the tweets and the cursor, and the next
// try asks for the same page; a refused session says so and offers to sign
// in again.
TEST_F(Timelines, AFailedPageIsAskedForAgainAndAnEndedSessionOffersSignIn) {
  auto home = watch(plovix::homeTimelineProvider);
  home->loadInitial(true);
  settled(*home);
  ASSERT_TRUE(home->state().is(Kind::data));
  const auto count = home->state().tweets().size();
  const QString bottom = home->state().bottomCursor();

  // From here the fallback refuses every request, so the older page fails while the first page is
  // already shown.
  refuseWith = 404;
  home->loadOlder();
  settled(*home);
  ASSERT_TRUE(home->state().is(Kind::data));
  EXPECT_TRUE(home->state().asData()->olderFailed);
  EXPECT_EQ(home->state().bottomCursor(), bottom);
  EXPECT_EQ(home->state().tweets().size(), count);

  refuseWith = 0;
  // Paging is limited to one request a second on the virtual clock. Without this step the retry
  // would be ignored, settled() would return at once and the failure mark would stay.
  clock.advance(std::chrono::seconds(1));
  home->loadOlder();
  settled(*home);
  EXPECT_EQ(text(variablesOf(apiRequests("/HomeTimeline").back()).find("cursor")),
            bottom.toStdString());
  // The stand-in answers the same page again: its tweets are not added twice.
  EXPECT_EQ(home->state().tweets().size(), count);
  EXPECT_FALSE(home->state().asData()->olderFailed);

  // A refused reload, unlike the refused older page above, ends in the error state. The last snack
  // bar is the one read, since the failed page may have left one of its own.
  refuseWith = 401;
  home->load({.clearPrevious = true});
  settled(*home);
  EXPECT_TRUE(home->state().is(Kind::error));
  ASSERT_FALSE(navigator->snackBars.empty());
  EXPECT_EQ(navigator->snackBars.back().text, "your session has ended\nplease sign in again");
  ASSERT_TRUE(navigator->snackBars.back().action);
  EXPECT_EQ(navigator->snackBars.back().action->label, "sign in");
}

TEST_F(Timelines, HomeTakesPostedAndDeletedTweets) {
  auto home = watch(plovix::homeTimelineProvider);
  home->loadInitial(true);
  settled(*home);
  const int count = static_cast<int>(home->state().tweets().size());
  auto posted = plovix::LegacyTweetData::fromV3(*readTweet(tweetJson("999", "posted")));
  // The copy keeps the id "999" and differs in its parent alone, so it is the parent that keeps it
  // off the list. The same tweet without one goes to the front.
  auto reply = posted.copyWith({.parentTweetId = std::optional<QString>("1")});
  home->addTweet(reply);
  EXPECT_EQ(home->state().tweets().size(), count);
  home->addTweet(posted);
  EXPECT_EQ(home->state().tweets().first().id(), "999");
  home->removeTweet(posted);
  EXPECT_EQ(home->state().tweets().size(), count);
}

TEST_F(Timelines, FollowingSendsNoSeenIds) {
  auto following = watch(plovix::followingTimelineProvider);
  following->loadInitial();
  settled(*following);
  ASSERT_TRUE(following->state().is(Kind::data));
  const QString bottom = following->state().bottomCursor();
  following->loadOlder();
  settled(*following);
  auto sent = apiRequests("/HomeLatestTimeline");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(text(variablesOf(sent[1]).find("cursor")), bottom.toStdString());
  for (auto& r : sent) {
    const auto variables = variablesOf(r);  // find() points into it
    const auto* seen = variables.find("seenTweetIds");
    // Leaving the variable out and sending an empty list are both accepted; what must not appear
    // is an id.
    EXPECT_TRUE(!seen || seen->toJson() == "[]") << r.body;
  }
  EXPECT_TRUE(apiRequests("/HomeTimeline").empty());
}

TEST_F(Timelines, UserListMediaAndRepliesReadTheirPages) {
  auto dbDirPath = dbDir.path();
  // Opened before any timeline is created, because creating one loads it and a user's tweets are
  // stored as they load.
  database = plovix::LocalDatabase::open(dbDirPath);
  struct Case {
    std::string operation;
    // A function and not a ready timeline: creation sends the request, so each must happen in its
    // own turn of the loop for the count of requests to mean anything.
    std::function<std::shared_ptr<plovix::TimelineNotifier>()> open;
    std::string key, value;
  };
  const std::vector<Case> cases{
      {"/UserTweets", [&] { return watch(*plovix::userTimelineProvider("42")); }, "userId", "42"},
      {"/UserMedia", [&] { return watch(*plovix::userMediaTimelineProvider("42")); }, "userId",
       "42"},
      {"/UserTweetsAndReplies", [&] { return watch(*plovix::userRepliesTimelineProvider("42")); },
       "userId", "42"},
      {"/ListLatestTweetsTimeline", [&] { return watch(*plovix::listTimelineProvider("77")); },
       "listId", "77"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    auto t = c.open();  // each loads when created
    settled(*t);
    ASSERT_TRUE(t->state().is(Kind::data));
    EXPECT_GT(t->state().tweets().size(), 5);
    auto sent = apiRequests(c.operation);
    // The count is exact to show that creation alone loads the first page, and does so once.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    auto vars = variablesOf(sent[0]);
    EXPECT_EQ(text(vars.find(c.key)), c.value);
    // Compared as JSON, so the count has to be the number 40; a string would come out with quotes.
    EXPECT_EQ(vars.find("count")->toJson(), "40");
    const QString bottom = t->state().bottomCursor();
    t->loadOlder();
    settled(*t);
    EXPECT_EQ(text(variablesOf(apiRequests(c.operation).back()).find("cursor")),
              bottom.toStdString());
  }
  // The user's tweets are kept in the local collection.
  EXPECT_GT(database->myTweets().count(), 5);
}

TEST_F(Timelines, OwnTweetsAreSearchedAndWalkedPageByPage) {
  database = plovix::LocalDatabase::open(dbDir.path());
  auto own = watch(*plovix::userTimelineProvider("42"));
  settled(*own);  // it loads at creation
  // The load at creation has already stored its page, so the collection is emptied to make the
  // first search start from nothing.
  database->myTweets().clear();
  // Nothing stored: the search finds nothing.
  own->searchLocalTweets("Tesla");
  settled(*own);
  EXPECT_TRUE(own->state().is(Kind::noData));

  // Walks the pages into the collection, 5 s apart on the clock, and stops
  // when the service answers the cursor it was given.
  bool done = false;
  // The coroutine reads its captures through the lambda object, so `walk` has to live until `done`
  // is set. Calling a temporary lambda would leave them dangling at the first suspension.
  auto walk = [&]() -> QCoro::Task<void> {
    auto all = own->GetAll();
    co_await all;
    done = true;
  };
  // A QCoro task starts running when called and goes on to its first suspension; the task is kept
  // in a variable while the test drives the clock.
  auto running = walk();
  // A requested delay of 5000 ms shows that the walk has dealt with its first page and now waits
  // on the clock. Checking the requests alone could pass while that page is still being handled.
  auto paused = [&] {
    const auto& delays = clock.requestedDelays();
    return std::count(delays.begin(), delays.end(), std::chrono::milliseconds(5000)) == 1;
  };
  waitFor(paused);
  // One request from the creation and one from the walk's first page; the local search in between
  // sent none.
  EXPECT_EQ(apiRequests("/UserTweets").size(), 2u);
  EXPECT_FALSE(done);
  clock.advance(std::chrono::seconds(5));
  waitFor([&] { return done; });
  const auto sent = apiRequests("/UserTweets");
  // The third request passes the cursor of the page before. The server answers with the same page
  // and so the same cursor, which is what ends the walk, with no further delay or request.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(text(variablesOf(sent[1]).find("cursor")), "");
  EXPECT_NE(text(variablesOf(sent[2]).find("cursor")), "");
  const auto stored = database->myTweets().count();
  EXPECT_GT(stored, 5);

  own->searchLocalTweets("Tesla");
  settled(*own);
  // An empty search gave noData above, so the data state means there was a match and the loop
  // below has tweets to check.
  ASSERT_TRUE(own->state().is(Kind::data));
  for (const auto& tweet : own->state().tweets()) EXPECT_TRUE(tweet.text().contains("Tesla"));
  EXPECT_FALSE(own->state().canLoadMore());
}

TEST_F(Timelines, ListMembersButtonIsDisabledOnlyWhileLoading) {
  bool opened = false;
  // The view is made without a parent widget, so the test owns it.
  std::unique_ptr<plovix::Timeline> view(plovix::listTimeline(
      *container, "77", "News", std::nullopt, std::nullopt, {{}, [&] { opened = true; }}));
  auto list = container->read(plovix::listTimelineProvider("77")->notifier());
  // Looked up again at each use, because the segments may be rebuilt when the state changes and a
  // kept pointer could then be stale. A segment can be null, hence the test before findChild().
  auto members = [&]() -> QAbstractButton* {
    for (const auto& segment : view->list()->beginSegments())
      if (auto* b = segment ? segment->findChild<QAbstractButton*>("group") : nullptr) return b;
    return nullptr;
  };
  ASSERT_TRUE(list->state().is(Kind::loading));  // it loads at creation
  ASSERT_TRUE(members());
  EXPECT_FALSE(members()->isEnabled());
  settled(*list);
  ASSERT_TRUE(list->state().is(Kind::data));
  ASSERT_TRUE(members());
  EXPECT_TRUE(members()->isEnabled());
  members()->click();
  EXPECT_TRUE(opened);
  // The same list as a page and as a tab shares one timeline.
  EXPECT_EQ(container->read(plovix::listTimelineProvider("77")->notifier()), list);
}

// A button of the view's top row, by name; null when it has none.
QAbstractButton* topButton(const plovix::Timeline& view, const char* name) {
  // Goes through the segments at the list's start and returns the first match by object name, at
  // any depth within a segment. Callers look the button up again after a state change.
  for (const auto& segment : view.list()->beginSegments())
    if (auto* b = segment ? segment->findChild<QAbstractButton*>(name) : nullptr) return b;
  return nullptr;
}

TEST_F(Timelines, EachFilterableTimelineOpensItsFilterPageFromItsTopRow) {
  plovix::UserData::Fields f;
  f.id = QStringLiteral("12");
  f.screenName = QStringLiteral("someone");
  const plovix::UserData user(f);
  int opened = 0;
  const auto open = [&] { ++opened; };
  struct Case {
    const char* name;
    // Returns a view the caller owns; the loop takes it into a unique_ptr, so it is gone before
    // the next case is built.
    std::function<plovix::Timeline*()> build;
    bool button;
  } cases[] = {
      {"home", [&] { return plovix::homeTimeline(*container, {}, open); }, true},
      {"following", [&] { return plovix::followingTimeline(*container, {}); }, false},
      {"user", [&] { return plovix::userTimeline(*container, user, open); }, true},
      {"own tweets without a filter page", [&] { return plovix::userTimeline(*container, user); },
       false},
      {"list",
       [&] {
         return plovix::listTimeline(*container, "77", "News", std::nullopt, std::nullopt,
                                     {open, [] {}});
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    opened = 0;
    std::unique_ptr<plovix::Timeline> view(c.build());
    auto* button = topButton(*view, "timelineFilter");
    // Covers both directions: a button that is missing and one that should not be there. The cases
    // without a callback end at the next line.
    ASSERT_EQ(button != nullptr, c.button);
    if (!button) continue;
    // Reachable with no filter in force and whatever the timeline holds.
    EXPECT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(opened, 1);
  }
}

TEST_F(Timelines, TheFollowingTabsRefreshReloadsTheFollowingTimeline) {
  std::unique_ptr<plovix::Timeline> view(plovix::followingTimeline(*container, {}));
  auto following = container->read(plovix::followingTimelineProvider.notifier());
  auto home = container->read(plovix::homeTimelineProvider.notifier());
  auto* refresh = topButton(*view, "refresh");
  ASSERT_TRUE(refresh);
  // Both timelines are empty at this point. Later only the following timeline gets tweets, so the
  // button's change can come from no other list.
  EXPECT_FALSE(refresh->isEnabled());  // no tweets yet
  following->loadInitial();
  settled(*following);
  ASSERT_TRUE(following->state().is(Kind::data));
  // Enabled by the following timeline's tweets, the home timeline holding none.
  ASSERT_TRUE(home->state().tweets().isEmpty());
  refresh = topButton(*view, "refresh");
  ASSERT_TRUE(refresh);
  EXPECT_TRUE(refresh->isEnabled());
  refresh->click();
  settled(*following);
  // The first load and the refresh make two. With none for the home operation, the click is shown
  // to have reached the right timeline.
  EXPECT_EQ(apiRequests("/HomeLatestTimeline").size(), 2u);
  EXPECT_TRUE(apiRequests("/HomeTimeline").empty());
}

TEST_F(Timelines, TheOwnTimelineSearchesTheStoredTweets) {
  struct Toasts : plovix::ToastOverlay {
    std::vector<QString> shown;
    void showToast(const QString& text) override { shown.push_back(text); }
    void showLoading(const QString&) override {}
    void dismiss() override {}
  };
  auto toasts = std::make_shared<Toasts>();
  toastOverlay = toasts;
  database = plovix::LocalDatabase::open(dbDir.path());
  plovix::UserData::Fields me;
  me.id = "42";
  me.screenName = "me";
  // Signed in before the views are built, because the search field depends on whether the user
  // shown is the one signed in.
  container->read(plovix::authenticationStateProvider.notifier())
      ->setState(plovix::AuthenticationState::authenticated(plovix::UserData(me)));
  auto search = [](plovix::Timeline& view) -> QLineEdit* {
    for (const auto& segment : view.list()->beginSegments())
      if (auto* f = segment ? segment->findChild<qel::ClearableTextField*>("search") : nullptr)
        return f->lineEdit();
    return nullptr;
  };

  std::unique_ptr<plovix::Timeline> other(plovix::userTimeline(*container, plovix::UserData()));
  EXPECT_FALSE(search(*other));  // only on the signed-in user's own timeline

  std::unique_ptr<plovix::Timeline> view(plovix::userTimeline(*container, plovix::UserData(me)));
  auto own = container->read(plovix::userTimelineProvider("42")->notifier());
  settled(*own);
  // The page loaded at creation was stored, so it is removed to reach the case of a search with
  // nothing downloaded.
  database->myTweets().clear();
  ASSERT_TRUE(search(*view));
  search(*view)->setText("Tesla");
  // setText() does not send this signal, so it is emitted by hand in place of the Enter key.
  emit search(*view)->returnPressed();
  EXPECT_EQ(toasts->shown, std::vector<QString>{"please download all my tweets first"});
  // With nothing stored the search is not started at all: the query stays empty and the loaded
  // tweets stay on screen, where searchLocalTweets() called directly would end in noData.
  EXPECT_TRUE(own->searchQuery().isEmpty());
  EXPECT_TRUE(own->state().is(Kind::data));

  own->load({.clearPrevious = true});  // stores the page again
  settled(*own);
  search(*view)->setText("Tesla");
  emit search(*view)->returnPressed();
  // Checked before the wait, as the query is set while the signal is being handled.
  EXPECT_EQ(own->searchQuery(), "Tesla");
  settled(*own);
  ASSERT_TRUE(own->state().is(Kind::data));
  for (const auto& tweet : own->state().tweets()) EXPECT_TRUE(tweet.text().contains("Tesla"));
  // This fixture's TearDown() names only the database, so the test itself takes back the overlay
  // it set.
  toastOverlay.reset();
}

// Two mentions, "10" then "20", oldest first as the service may send them.
void serveMentions(FakeServer& server) {
  // The author is given by "user_id_str", which is "1" for both tweets and has to match a key
  // under "users" in the answer below.
  auto legacy = [](const std::string& id) {
    return R"({"conversation_id_str":")" + id +
           R"(","created_at":"Wed Oct 10 20:19:24 +0000 2018","display_text_range":[],)"
           R"("entities":{"hashtags":[],"symbols":[],"urls":[],"user_mentions":[]},)"
           R"("favorite_count":0,"favorited":false,"full_text":"hi @me","id_str":")" +
           id +
           R"(","is_quote_status":false,"lang":"en","quote_count":0,"reply_count":0,)"
           R"("retweet_count":0,"retweeted":false,"user_id_str":"1"})";
  };
  // Mentions are answered at a fixed path with tweets and users in separate maps, a shape that
  // wrap() does not make.
  server.reply(
      "/i/api/2/notifications/mentions.json",
      jsonReply(R"({"globalObjects":{"tweets":{"10":)" + legacy("10") + R"(,"20":)" + legacy("20") +
                R"(},"users":{"1":{"id_str":"1","screen_name":"first","name":"F",)"
                R"("created_at":"Wed Oct 10 20:19:24 +0000 2018","entities":{}}}},)"
                R"("timeline":{"id":"m","instructions":[]}})"));
}

TEST_F(Timelines, MentionsConvertTheirAnswerNewestFirst) {
  serveMentions(server);
  // Lies between the two ids, so "20" counts as new and "10" as seen, and the flag in customData
  // starts as true.
  store->setInt("lastViewedMention", 15);
  auto mentions = watch(plovix::mentionsTimelineProvider);
  mentions->loadInitial();
  settled(*mentions);
  ASSERT_TRUE(mentions->state().is(Kind::data));
  EXPECT_EQ(idsOf(mentions->state()), (std::vector<QString>{"20", "10"}));
  EXPECT_EQ(mentions->state().asData()->customData, QVariant(true));
  EXPECT_FALSE(mentions->state().canLoadMore());

  // Stores the newest id, 20, and clears the flag in the state on screen without a reload.
  mentions->updateViewedMentions();
  EXPECT_EQ(store->getInt("lastViewedMention"), 20);
  EXPECT_EQ(mentions->state().asData()->customData, QVariant(false));
  // The reload works the flag out again from the stored id: the newest mention is still 20, which
  // is no longer beyond it, so it stays false.
  mentions->load({.clearPrevious = true});
  settled(*mentions);
  EXPECT_EQ(mentions->state().asData()->customData, QVariant(false));
}

// The page loads after its first frame; the newest mention is marked seen
// on a visit that finds the mentions already loaded.
TEST_F(Timelines, TheMentionsPageMarksTheNewestSeenOnTheNextVisit) {
  serveMentions(server);
  store->setInt("lastViewedMention", 15);
  auto first = std::make_unique<plovix::MentionsTimeline>(*container);
  EXPECT_EQ(first->objectName(), "MentionsTimeline");
  ASSERT_TRUE(first->timeline());
  auto mentions = container->read(plovix::mentionsTimelineProvider.notifier());
  // Lets the load that the page put off until after its construction begin, before settled() waits
  // for its end.
  QCoreApplication::processEvents();
  settled(*mentions);
  ASSERT_TRUE(mentions->state().is(Kind::data));
  EXPECT_EQ(store->getInt("lastViewedMention"), 15);  // still loading when the page came
  first.reset();

  // The timeline still holds its data from the first visit, so this page finds the mentions loaded
  // and marks them instead of asking for them.
  auto second = std::make_unique<plovix::MentionsTimeline>(*container);
  QCoreApplication::processEvents();
  EXPECT_EQ(store->getInt("lastViewedMention"), 20);
  EXPECT_EQ(mentions->state().asData()->customData, QVariant(false));
  EXPECT_EQ(apiRequests("/notifications/mentions.json").size(), 1u);  // not loaded again
  second->resize(480, 640);
  second->show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QDir().mkpath("renders");
  // The picture is for looking at; nothing checks its content.
  second->grab().save("renders/mentions_timeline.png");
}

TEST_F(Timelines, TheListPageShowsTheListsTimeline) {
  plovix::ListTimelinePage page(*container, "77", "News");
  EXPECT_EQ(page.objectName(), "ListTimelinePage");
  ASSERT_TRUE(page.timeline());
  auto list = container->read(plovix::listTimelineProvider("77")->notifier());
  settled(*list);
  EXPECT_TRUE(list->state().is(Kind::data));
  // The page and the read above share the timeline for list "77", so there is one request and not
  // one for each.
  EXPECT_EQ(apiRequests("/ListLatestTweetsTimeline").size(), 1u);
}

}  // namespace

// The captured page as a home timeline answer ("" without captures).
std::string capturedHomeBody() {
  // Stands outside the unnamed namespace so that the render test can link to it. The empty string
  // makes that test skip.
  auto instructions = capturedInstructions();
  return instructions ? wrap("HomeTimeline", *instructions) : std::string();
}

}  // namespace plovix_test
