// The timeline engine on the virtual clock with a page source the test
// answers by hand.

#include "platform/http/http_exception.h"
#include "plovix/db/local_database.h"
#include "plovix/global.h"
#include "timeline_fixture.h"

#include <QThreadPool>

#include <chrono>

namespace plovix_test {
namespace {

using namespace std::chrono_literals;
using plovix::TimelineData;

struct Engine : TimelineFixture {
  // A timeline showing `ids` with maxId and cursors, through a plain load.
  std::shared_ptr<FakeTimeline> loaded(const std::vector<QString>& ids) {
    auto t = timeline();
    t->loadInitial();
    last().answer(page(ids));
    waitFor([&] { return t->state().is(Kind::data); });
    return t;
  }
};

TEST_F(Engine, FirstLoadShowsThePageAndASecondInitialLoadDoesNothing) {
  auto t = timeline();
  EXPECT_TRUE(t->state().is(Kind::initial));
  t->loadInitial();
  EXPECT_TRUE(t->state().is(Kind::loading));
  ASSERT_EQ(script.requests.size(), 1u);
  EXPECT_EQ(last().cursor.value_or("?"), "");
  EXPECT_TRUE(last().visibleTweetIds.isEmpty());
  t->loadInitial();  // still loading: nothing
  EXPECT_EQ(script.requests.size(), 1u);

  last().answer(page({"30", "20", "10"}, "t1", "b1"));
  waitFor([&] { return t->state().is(Kind::data); });
  const TimelineData& d = *t->state().asData();
  EXPECT_EQ(idsOf(t->state()), (std::vector<QString>{"30", "20", "10"}));
  EXPECT_EQ(d.maxId, "10");
  EXPECT_EQ(d.topCursor, "t1");
  EXPECT_EQ(d.bottomCursor, "b1");
  EXPECT_FALSE(d.isInitialResult);
  EXPECT_FALSE(d.visibleTweetIds);
  EXPECT_TRUE(t->state().canLoadMore());
  t->loadInitial();
  EXPECT_EQ(script.requests.size(), 1u);
}

TEST_F(Engine, MissingCursorsMeanNothingOlderToFetch) {
  struct Case {
    const char* what;
    QString top, bottom;
  };
  for (const Case& c : {Case{"no cursors", "", ""}, Case{"no top cursor", "", "b1"}}) {
    SCOPED_TRACE(c.what);
    script.requests.clear();
    container.reset();
    auto t = timeline();
    t->loadInitial();
    last().answer(page({"2", "1"}, c.top, c.bottom));
    waitFor([&] { return t->state().is(Kind::data); });
    EXPECT_FALSE(t->state().asData()->maxId);
    EXPECT_FALSE(t->state().canLoadMore());
    t->loadOlder();
    EXPECT_EQ(script.requests.size(), 1u);
    EXPECT_TRUE(t->state().is(Kind::data));
  }
}

TEST_F(Engine, PlainReloadShowsLoadingAndSendsTheSeenIds) {
  auto t = loaded({"2", "1"});
  // A timeline that records seen ids keeps them in its data state.
  TimelineData withIds = *t->state().asData();
  withIds.visibleTweetIds = QList<QString>{"2"};
  setTimelineState(*t, TimelineState::data(withIds));

  t->load();
  EXPECT_TRUE(t->state().is(Kind::loading));
  EXPECT_EQ(last().cursor.value_or("?"), "");
  EXPECT_EQ(last().visibleTweetIds, QList<QString>{"2"});
  last().answer(page({"3"}));
  waitFor([&] { return t->state().is(Kind::data); });
  EXPECT_FALSE(t->state().asData()->visibleTweetIds);
}

TEST_F(Engine, ReloadWithPositionRestoresAt0_1And5WithTheTwoSecondStep) {
  struct Case {
    int at;  // where the old first tweet ("100") sits in the new page
    bool phase;
  };
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{5, true}}) {
    SCOPED_TRACE(c.at);
    script = Script{};
    script.restoreRefresh = true;
    container.reset();
    auto t = loaded({"100", "90"});
    const auto before = t->state();

    t->load();
    // The old tweets stay while the since-page loads from the top cursor.
    EXPECT_EQ(t->state(), before);
    EXPECT_EQ(last().cursor.value_or("?"), "top");

    std::vector<QString> ids;
    for (int i = 0; i < c.at; ++i) ids.push_back(QString::number(200 - i));
    ids.push_back("100");
    ids.push_back("90");
    last().answer(page(ids, "t2", "b2"));
    waitFor([&] { return !(t->state() == before); });

    if (c.phase) {
      ASSERT_TRUE(t->state().is(Kind::loadingMore));
      EXPECT_EQ(t->state().tweets().size(), c.at);
      EXPECT_TRUE(t->state().held()->isInitialResult);
      EXPECT_EQ(t->state().held()->initialResultsCount, c.at);
      EXPECT_TRUE(t->state().scrollToEnd());
      clock.advance(1999ms);
      EXPECT_TRUE(t->state().is(Kind::loadingMore));
      clock.advance(1ms);
    }
    ASSERT_TRUE(t->state().is(Kind::data));
    EXPECT_EQ(idsOf(t->state()), ids);
    EXPECT_FALSE(t->state().asData()->isInitialResult);
    EXPECT_EQ(t->state().asData()->maxId, "90");
    EXPECT_EQ(t->state().asData()->topCursor, "t2");
  }
}

TEST_F(Engine, RestoreIndexRules) {
  auto tweets = [](const std::vector<QString>& ids) {
    QList<plovix::LegacyTweetData> out;
    for (const auto& id : ids)
      out.append(plovix::LegacyTweetData::fromV3(*readTweet(tweetJson(id, "t"))));
    return out;
  };
  // No tweet at or below the id: the last numeric one.
  EXPECT_EQ(plovix::restoreIndexOf(tweets({"9", "8", "7"}), 5, false), 2);
  EXPECT_EQ(plovix::restoreIndexOf(tweets({"9", "8", "7"}), 8, false), 1);
  // Disordered: only the exact id stops the walk.
  EXPECT_EQ(plovix::restoreIndexOf(tweets({"3", "9", "8", "7"}), 8, true), 2);
  EXPECT_EQ(plovix::restoreIndexOf(tweets({"3", "9", "8", "7"}), 8, false), 0);
  EXPECT_EQ(plovix::restoreIndexOf({}, 8, false), std::nullopt);
}

TEST_F(Engine, FirstLoadRestoresFromTheStoredPoint) {
  script.restoreInitial = true;
  script.restoredId = 50;
  script.topCursor = "stored";
  auto t = timeline();
  t->loadInitial();
  EXPECT_TRUE(t->state().is(Kind::loading));
  EXPECT_EQ(last().cursor.value_or("?"), "stored");
  // An empty since-page is an error.
  last().answer(page({}, "t", "b"));
  waitFor([&] { return t->state().is(Kind::error); });
}

TEST_F(Engine, PagingIsThrottledToOneRequestASecond) {
  auto t = loaded({"20", "10"});
  t->loadOlder();
  ASSERT_EQ(script.requests.size(), 2u);
  EXPECT_EQ(last().cursor.value_or("?"), "bottom");
  EXPECT_TRUE(t->state().is(Kind::loadingMore));
  clock.advance(500ms);
  t->loadOlder();  // within the second: ignored
  EXPECT_EQ(script.requests.size(), 2u);

  last().answer(page({"9", "8"}, "t2", "b2"));
  waitFor([&] { return t->state().is(Kind::data); });
  EXPECT_EQ(idsOf(t->state()), (std::vector<QString>{"20", "10", "9", "8"}));
  EXPECT_EQ(t->state().asData()->maxId, "8");
  EXPECT_EQ(t->state().asData()->bottomCursor, "b2");

  t->loadOlder();  // still the same second
  EXPECT_EQ(script.requests.size(), 2u);
  clock.advance(500ms);
  t->loadOlder();
  EXPECT_EQ(script.requests.size(), 3u);
  EXPECT_EQ(last().cursor.value_or("?"), "b2");
}

// The service repeats some tweets of the page before: each stays once, where
// it was first shown; the repeats still move the paging on.
TEST_F(Engine, AnOlderPageAddsOnlyTweetsNotListedYet) {
  auto t = loaded({"30", "20", "10"});
  t->loadOlder();
  last().answer(page({"20", "10", "9", "8", "9"}, "t2", "b2"));
  waitFor([&] { return t->state().is(Kind::data); });
  EXPECT_EQ(idsOf(t->state()), (std::vector<QString>{"30", "20", "10", "9", "8"}));
  EXPECT_EQ(t->state().asData()->maxId, "9");
  EXPECT_EQ(t->state().asData()->bottomCursor, "b2");
}

TEST_F(Engine, AnEmptyOlderPageEndsPagingQuietly) {
  auto t = loaded({"20", "10"});
  t->loadOlder();
  last().answer(page({}, "t2", "b2"));
  waitFor([&] { return t->state().is(Kind::data); });
  EXPECT_EQ(idsOf(t->state()), (std::vector<QString>{"20", "10"}));
  EXPECT_FALSE(t->state().asData()->maxId);
  EXPECT_FALSE(t->state().canLoadMore());
  EXPECT_TRUE(navigator->snackBars.empty());
}

TEST_F(Engine, APageOfOnlyMutedTweets) {
  store->setString("mute_keywords", "text 3,,text 4");
  auto t = timeline();
  t->loadInitial();
  last().answer(page({"4", "3"}));
  waitFor([&] { return t->state().is(Kind::noData); });

  t->load({.clearPrevious = true});
  last().answer(page({"2", "1"}));
  waitFor([&] { return t->state().is(Kind::data); });
  // An older page of muted tweets appends nothing but keeps paging.
  t->loadOlder();
  last().answer(page({"4", "3"}, "t2", "b2"));
  waitFor([&] { return t->state().is(Kind::data); });
  EXPECT_EQ(idsOf(t->state()), (std::vector<QString>{"2", "1"}));
  EXPECT_EQ(t->state().asData()->maxId, "3");
  EXPECT_EQ(t->state().asData()->bottomCursor, "b2");
  EXPECT_TRUE(t->state().canLoadMore());
}

TEST_F(Engine, AFailedLoadGoesThroughTheErrorHandler) {
  auto t = timeline();
  t->loadInitial();
  platform::http::Response answer;
  answer.statusCode = 503;
  last().fail(std::make_exception_ptr(platform::http::HttpException(
      platform::http::HttpErrorKind::badResponse, "refused", {}, answer)));
  waitFor([&] { return t->state().is(Kind::error); });
  ASSERT_EQ(navigator->snackBars.size(), 1u);
  EXPECT_EQ(navigator->snackBars[0].text,
            "an unexpected error occurred (503)\nplease try again later");

  // A failed older page keeps the tweets and the cursor it was asked with;
  // the next try asks for the same page, and its success clears the mark.
  t->load();
  last().answer(page({"2", "1"}, "t1", "b1"));
  waitFor([&] { return t->state().is(Kind::data); });
  t->loadOlder();
  last().fail(std::make_exception_ptr(std::runtime_error("broken page")));
  waitFor([&] { return t->state().is(Kind::data); });
  EXPECT_EQ(idsOf(t->state()), (std::vector<QString>{"2", "1"}));
  EXPECT_TRUE(t->state().canLoadMore());
  EXPECT_TRUE(t->state().asData()->olderFailed);
  EXPECT_EQ(t->state().topCursor(), "t1");
  EXPECT_EQ(t->state().bottomCursor(), "b1");
  EXPECT_EQ(navigator->snackBars.size(), 2u);
  clock.advance(1s);
  t->loadOlder();
  EXPECT_EQ(last().cursor.value_or("?"), "b1");
  last().answer(page({"0"}, "t2", "b2"));
  waitFor([&] { return t->state().is(Kind::data); });
  EXPECT_EQ(idsOf(t->state()), (std::vector<QString>{"2", "1", "0"}));
  EXPECT_FALSE(t->state().asData()->olderFailed);
}

TEST_F(Engine, LateResultsAfterDisposeAreDropped) {
  struct Case {
    const char* what;
    bool fails;
  };
  for (const Case& c : {Case{"a page", false}, Case{"a failure", true}}) {
    SCOPED_TRACE(c.what);
    hold.close();
    container.reset();
    script.requests.clear();
    auto t = timeline();
    t->loadInitial();
    t->dispose();
    if (c.fails) {
      last().fail(std::make_exception_ptr(std::runtime_error("late")));
    } else {
      last().answer(page({"1"}));
    }
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(t->state().is(Kind::loading));
    // A failure of a disposed timeline tells the user nothing.
    EXPECT_TRUE(navigator->snackBars.empty());
  }
}

// Nothing keeps a timeline alive for its own load: once its provider lets it
// go it is freed, and the late page (or failure) touches nothing of it.
TEST_F(Engine, ATimelineLetGoWhileItLoadsIsFreedAtOnce) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "a failure" : "a page");
    hold.close();
    container.reset();
    script.requests.clear();
    std::weak_ptr<FakeTimeline> gone = timeline();
    gone.lock()->loadInitial();
    hold.close();
    container.reset();
    EXPECT_TRUE(gone.expired());
    if (fails) {
      last().fail(std::make_exception_ptr(std::runtime_error("late")));
    } else {
      last().answer(page({"1"}));
    }
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(navigator->snackBars.empty());
  }
}

TEST_F(Engine, AnOlderPageOrReloadOvertakenByANewerReloadIsDropped) {
  auto t = loaded({"20", "10"});
  t->loadOlder();
  auto& older = *script.requests.back();
  t->load({.clearPrevious = true});
  auto& first = *script.requests.back();
  t->load({.clearPrevious = true});
  auto& newest = *script.requests.back();

  newest.answer(page({"40", "30"}));
  waitFor([&] { return t->state().is(Kind::data); });
  older.answer(page({"9", "8"}));
  first.answer(page({"35"}));
  // Give the workers of the stale pages every chance to come back.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  clock.advance(2s);
  EXPECT_EQ(idsOf(t->state()), (std::vector<QString>{"40", "30"}));
}

// A reload that keeps the old tweets on screen leaves paging open; a page
// asked meanwhile was paged from the list the reload replaces, and must not
// bring that list back when it comes in after the reload.
TEST_F(Engine, AnOlderPageAskedDuringAReloadThatKeepsTheTweetsIsDropped) {
  for (const bool olderFirst : {false, true}) {
    SCOPED_TRACE(olderFirst);
    script = Script{};
    script.restoreRefresh = true;
    container.reset();
    auto t = loaded({"100", "90"});
    t->load();
    auto& reload = *script.requests.back();
    t->loadOlder();
    ASSERT_EQ(script.requests.size(), 3u);
    auto& older = *script.requests.back();
    const std::vector<QString> reloaded{"200", "100", "90"};
    if (olderFirst) {
      // In before the reload: shown, then replaced by the reload.
      older.answer(page({"80", "70"}, "t3", "b3"));
      waitFor([&] { return t->state().is(Kind::data); });
      ASSERT_EQ(idsOf(t->state()), (std::vector<QString>{"100", "90", "80", "70"}));
    }
    reload.answer(page(reloaded, "t2", "b2"));
    waitFor([&] { return t->state().is(Kind::data) && idsOf(t->state()) == reloaded; });
    if (!olderFirst) older.answer(page({"80", "70"}, "t3", "b3"));
    // Its tweets are handled on a worker: let it come back.
    for (int i = 0; i < 5; ++i) {
      QThreadPool::globalInstance()->waitForDone();
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(idsOf(t->state()), reloaded);
    EXPECT_EQ(t->state().asData()->bottomCursor, "b2");
  }
}

TEST_F(Engine, AFilterChangeReloadsOnlyWhenTheFilterDiffers) {
  script.useHomeFilter = true;
  auto t = loaded({"2", "1"});
  auto filters = container->read(plovix::timelineFilterProvider.notifier());
  auto f = plovix::TimelineFilter::empty();
  filters->addTimelineFilter(f);  // bound nowhere: same filter (none)
  EXPECT_EQ(script.requests.size(), 1u);
  filters->selectHomeTimelineFilter(f.uuid());
  EXPECT_EQ(script.requests.size(), 2u);
  EXPECT_TRUE(t->state().is(Kind::loading));
  EXPECT_EQ(t->filter(), f);
  filters->updateTimelineFilter(f);  // equal by value
  EXPECT_EQ(script.requests.size(), 2u);
  filters->updateTimelineFilter(f.copyWith({.name = QStringLiteral("renamed")}));
  EXPECT_EQ(script.requests.size(), 3u);
}

}  // namespace
}  // namespace plovix_test

namespace plovix_test {
namespace {

struct Toasts : plovix::ToastOverlay {
  std::vector<QString> shown;
  void showToast(const QString& text) override { shown.push_back(text); }
  void showLoading(const QString& text) override { shown.push_back("loading: " + text); }
  void dismiss() override {}
};

struct BlockList : Engine {
  QTemporaryDir dbDir;
  std::shared_ptr<Toasts> toasts = std::make_shared<Toasts>();
  void SetUp() override {
    Engine::SetUp();
    database = plovix::LocalDatabase::open(dbDir.path());
    toastOverlay = toasts;
  }
  void TearDown() override {
    toastOverlay.reset();
    database.reset();
    Engine::TearDown();
  }
  void subscribe(const QString& listId, plovix::BlackUserListStatueEnum status,
                 const QString& userId) {
    plovix::BlackUserList list;
    list.listId = listId;
    list.userId = QString("owner");
    list.status = status;
    database->writeTxn([&] {
      database->blackUserLists().put(list);
      plovix::BlackUser user;
      user.listId = listId;
      user.userId = userId;
      database->blackUsers().put(user);
    });
  }
};

TEST_F(BlockList, APageOfOnlyBlockedAuthorsIsEmptyAndToldOnce) {
  subscribe("L1", plovix::BlackUserListStatueEnum::open, "1");
  subscribe("L2", plovix::BlackUserListStatueEnum::close, "1");
  auto t = timeline();
  t->loadInitial();
  last().answer(page({"2", "1"}));
  waitFor([&] { return t->state().is(Kind::noData); });
  EXPECT_EQ(toasts->shown, std::vector<QString>{"remove 2 tweets by block"});
}

}  // namespace
}  // namespace plovix_test
