// Bookmarks, likes and the own tweets against the fake service: each tweet
// stored once, the offline search and its field, the walk over every page
// on the virtual clock, and the refresh button.

#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/timeline/provider/bookmarks_likes_provider.h"
#include "plovix/components/timeline/provider/user_timeline_provider.h"
#include "plovix/components/timeline/widgets/bookmarks_likes_views.h"
#include "plovix/components/timeline/widgets/other_timeline_views.h"
#include "plovix/components/timeline/widgets/top_actions.h"
#include "plovix/db/app_records.h"
#include "plovix/db/stored_tweets.h"
#include "service_fixture.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>

#include <sqlite3.h>

namespace plovix_test {
namespace {

using plovix::StoredTweetsTimelineNotifier;

std::string bookmarksBody(const std::string& entries) {
  return R"({"data":{"bookmark_timeline_v2":{"timeline":)" + timelineOf(entries) + "}}}";
}
// The likes and the user's tweets come in the same shape.
std::string likesBody(const std::string& entries) {
  return R"({"data":{"user":{"result":{"__typename":"User","timeline_v2":{"timeline":)" +
         timelineOf(entries) + "}}}}}";
}

// One of the stored-tweets timelines with what sets it apart.
struct Twin {
  std::string operation;
  std::function<std::string(const std::string&)> body;
  QString loadAllFirst, downloadAllFirst;
};

const std::vector<Twin>& twins() {
  static const std::vector<Twin> all{
      {"Bookmarks", bookmarksBody, "please load all bookmarks first",
       "please download all bookmark tweets first"},
      {"Likes", likesBody, "please load all my likes first",
       "please download all my loves tweets first"},
      {"UserTweets", likesBody, "please load all my tweets first",
       "please download all my tweets first"},
  };
  return all;
}

struct Stored : ServiceFixture {
  plovix::UserData me{plovix::UserData::Fields{.id = "me", .name = "Me", .screenName = "me"}};

  std::shared_ptr<StoredTweetsTimelineNotifier> open(const Twin& twin) {
    if (twin.operation == "Bookmarks") {
      hold = container->listen(*plovix::bookMarksTimelineProvider("me"), [](const auto&) {});
      return container->read(plovix::bookMarksTimelineProvider("me")->notifier());
    }
    if (twin.operation == "Likes") {
      hold = container->listen(*plovix::likesTimelineProvider("me"), [](const auto&) {});
      return container->read(plovix::likesTimelineProvider("me")->notifier());
    }
    hold = container->listen(*plovix::userTimelineProvider("me"), [](const auto&) {});
    return container->read(plovix::userTimelineProvider("me")->notifier());
  }
  // Opened on a first page of these tweets, with the cursor "b1", loaded.
  std::shared_ptr<StoredTweetsTimelineNotifier> opened(const Twin& twin,
                                                       const std::vector<std::string>& ids) {
    answers[twin.operation][""] = twin.body(tweetEntries(ids, "", "b1"));
    auto t = open(twin);
    settled(*t);
    return t;
  }
  static void settled(const plovix::TimelineNotifier& t) {
    waitFor([&] {
      return !t.state().is(Kind::loading) && !t.state().is(Kind::initial) &&
             !t.state().is(Kind::loadingMore);
    });
  }
  std::optional<plovix::StoredTweet> row(const StoredTweetsTimelineNotifier& t, const QString& id) {
    for (auto& r : t.collection()->filter().findAll())
      if (r.tid == id) return r;
    return std::nullopt;
  }
  // Runs GetAll to its end; `result` is set when it ends.
  QCoro::Task<void> walk(std::shared_ptr<StoredTweetsTimelineNotifier> t,
                         std::optional<bool>* result) {
    auto all = t->GetAll();
    *result = co_await all;
  }
  size_t pauses() const {
    const auto& d = clock.requestedDelays();
    return static_cast<size_t>(std::count(d.begin(), d.end(), std::chrono::milliseconds(5000)));
  }
};

// A full store fails every page after it the same way: the user is told
// once, with what to clear, and the pages still show.
TEST_F(Stored, AFullStoreIsToldOnce) {
  QTemporaryDir small;
  database = plovix::LocalDatabase::open(small.path(), 200 * 1024);
  std::vector<std::string> ids;
  for (int i = 0; i < 400; ++i) ids.push_back(std::to_string(i));
  auto t = opened(twins()[0], ids);
  ASSERT_TRUE(t->state().is(Kind::data));
  EXPECT_LT(t->collection()->count(), 400);
  for (int again = 0; again < 2; ++again) {
    t->load({.clearPrevious = true});
    settled(*t);
    ASSERT_TRUE(t->state().is(Kind::data));
  }
  int told = 0;
  for (const auto& bar : navigator->snackBars)
    if (bar.text.contains(platform::db::databaseFullMessage())) ++told;
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(
      platform::db::databaseFullMessage().contains("stored tweets or downloads are cleared"));
}

// Another program holds the database's write lock while pages are kept:
// the window's thread waits for none of the writes (each would wait the
// busy time-out, 2 s), the user is told once, and once the lock is let go
// every tweet and card height is written; nothing stored before is lost.
TEST_F(Stored, ADatabaseHeldByAnotherProgramHoldsNoWindow) {
  database->database().setClock(&clock);
  auto t = opened(twins()[0], {"1", "2"});
  const auto first = row(*t, "1");
  ASSERT_TRUE(first);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(database->database().path().toUtf8().constData(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  answers["Bookmarks"][""] = bookmarksBody(tweetEntries({"1", "2", "3", "4", "5"}, "", "b1"));
  QElapsedTimer window;
  window.start();
  for (int again = 0; again < 2; ++again) {
    t->load({.clearPrevious = true});
    settled(*t);
    ASSERT_TRUE(t->state().is(Kind::data));
  }
  EXPECT_NO_THROW(database->setCardHeight("3", 250.5));
  EXPECT_LT(window.elapsed(), 3000) << "a write waited for the other program";
  EXPECT_EQ(t->collection()->count(), 2);
  int told = 0;
  for (const auto& bar : navigator->snackBars)
    if (bar.text == plovix::waitingText()) ++told;
  EXPECT_EQ(told, 1);

  // Still held at the next try: nothing lost, nothing doubled.
  clock.advance(std::chrono::seconds(2));
  EXPECT_EQ(t->collection()->count(), 2);
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  clock.advance(std::chrono::seconds(2));
  EXPECT_EQ(database->database().waitingWrites(), 0u);
  EXPECT_EQ(t->collection()->count(), 5);
  EXPECT_EQ(row(*t, "1")->markedTime, first->markedTime);
  EXPECT_EQ(row(*t, "4")->content, "text 4");
  EXPECT_EQ(database->cardHeight("3"), 250.5);
}

TEST_F(Stored, TheSamePageTwiceStoresEachTweetOnce) {
  for (const auto& twin : twins()) {
    SCOPED_TRACE(twin.operation);
    auto t = opened(twin, {"1", "2", "3"});
    ASSERT_TRUE(t->state().is(Kind::data));
    EXPECT_EQ(t->collection()->count(), 3);
    const auto first = row(*t, "2");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->content, "text 2");
    EXPECT_EQ(first->userId, "u2");

    clock.advance(std::chrono::seconds(10));
    t->load({.clearPrevious = true});
    settled(*t);
    EXPECT_EQ(t->collection()->count(), 3);
    EXPECT_EQ(row(*t, "2")->markedTime, first->markedTime);
    EXPECT_EQ(sent(twin.operation).size(), 2u);
  }
}

TEST_F(Stored, SearchRules) {
  for (const auto& twin : twins()) {
    SCOPED_TRACE(twin.operation);
    auto t = opened(twin, {"1", "2"});
    const auto shown = t->state();

    // Nothing stored: the field asks to download first and changes nothing.
    t->collection()->clear();
    toasts->shown.clear();
    t->submitSearch("text");
    EXPECT_EQ(toasts->shown, std::vector<QString>{twin.downloadAllFirst});
    EXPECT_EQ(t->searchQuery(), "");
    EXPECT_EQ(t->state(), shown);
    // The search itself finds nothing and says so.
    t->searchLocalTweets("text");
    settled(*t);
    EXPECT_TRUE(t->state().is(Kind::noData));
    EXPECT_EQ(toasts->shown.back(), twin.loadAllFirst);

    t->load({.clearPrevious = true});
    settled(*t);
    const auto reloaded = t->state();
    // An empty text is kept as the query and searches nothing.
    t->submitSearch("");
    EXPECT_EQ(t->searchQuery(), "");
    EXPECT_EQ(t->state(), reloaded);
    // The search is case-sensitive and cannot page.
    t->submitSearch("text 2");
    settled(*t);
    EXPECT_EQ(t->searchQuery(), "text 2");
    ASSERT_TRUE(t->state().is(Kind::data));
    EXPECT_EQ(idsOf(t->state()), std::vector<QString>{"2"});
    EXPECT_FALSE(t->state().canLoadMore());
    t->submitSearch("TEXT 2");
    settled(*t);
    EXPECT_TRUE(t->state().is(Kind::noData));
    t->clear();
    EXPECT_EQ(t->searchQuery(), "");
    EXPECT_TRUE(t->state().is(Kind::noData));
  }
}

// More hits than a first screen: the first screen shows while the rest is
// read, then all of them come, in key order, each once.
TEST_F(Stored, ManyHitsShowTheFirstScreenThenAllInKeyOrder) {
  std::vector<std::string> ids;
  for (int i = 0; i < 70; ++i) ids.push_back(std::to_string(500 + i));
  auto t = opened(twins()[0], ids);
  ASSERT_EQ(t->collection()->count(), 70);
  std::vector<QString> all;
  for (const auto& id : ids) all.push_back(QString::fromStdString(id));
  std::sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
    return platform::db::keyHash(a) < platform::db::keyHash(b);
  });
  std::vector<std::vector<QString>> shown;
  const auto listening = t->addListener(
      [&](const plovix::TimelineState& s) {
        if (s.is(Kind::loadingMore)) shown.push_back(idsOf(s));
      },
      false);
  t->submitSearch("text");
  settled(*t);
  t->removeListener(listening);
  ASSERT_TRUE(t->state().is(Kind::data));
  EXPECT_EQ(idsOf(t->state()), all);
  const std::vector<QString> firstScreen(all.begin(), all.begin() + 24);
  EXPECT_NE(std::find(shown.begin(), shown.end(), firstScreen), shown.end());
}

// A damaged kept row, in the first screen's parts and in the later ones,
// costs only itself: every other hit shows, and the user is told once a
// run, however many searches meet it.
TEST_F(Stored, ADamagedKeptRowCostsOnlyItself) {
  std::vector<std::string> ids;
  for (int i = 0; i < 70; ++i) ids.push_back(std::to_string(500 + i));
  auto t = opened(twins()[0], ids);
  for (int i = 0; i < 6; ++i) {
    plovix::StoredTweet broken;
    broken.tid = QStringLiteral("90%1").arg(i);
    broken.content = QStringLiteral("text broken %1").arg(i);
    broken.json = i % 2 ? QStringLiteral("{}") : QStringLiteral("{\"raw\":");
    t->collection()->put(broken);
  }
  std::vector<QString> all;
  for (const auto& id : ids) all.push_back(QString::fromStdString(id));
  std::sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
    return platform::db::keyHash(a) < platform::db::keyHash(b);
  });
  const auto told = [&] {
    return std::count_if(navigator->snackBars.begin(), navigator->snackBars.end(),
                         [](const auto& bar) { return bar.text == plovix::unreadableKeptText(); });
  };
  for (int again = 0; again < 2; ++again) {
    t->submitSearch("text");
    settled(*t);
    ASSERT_TRUE(t->state().is(Kind::data));
    EXPECT_EQ(idsOf(t->state()), all);
    EXPECT_EQ(told(), 1);
  }
}

// A search replaced while its hits are still read: as its first screen is
// in (the rest not started yet), or later. Only the new one's hits show,
// and the old one's parts end without an error.
TEST_F(Stored, ASearchReplacedMidWayShowsOnlyTheNewHits) {
  std::vector<std::string> ids;
  for (int i = 0; i < 70; ++i) ids.push_back(std::to_string(500 + i));
  auto t = opened(twins()[0], ids);
  for (const bool asTheFirstScreenIsIn : {true, false}) {
    SCOPED_TRACE(asTheFirstScreenIsIn ? "as the first screen is in" : "later");
    bool firstScreen = false;
    const auto listening = t->addListener(
        [&](const plovix::TimelineState& s) {
          if (firstScreen || !s.is(Kind::loadingMore)) return;
          if (!asTheFirstScreenIsIn) {
            firstScreen = true;
            return;
          }
          // The user's next key, queued as the window takes its turn.
          if (idsOf(s).size() < 24) return;
          firstScreen = true;
          QTimer::singleShot(0, [&] { t->submitSearch("text 51"); });
        },
        false);
    toasts->shown.clear();
    t->submitSearch("text");
    waitFor([&] { return firstScreen; });
    if (!asTheFirstScreenIsIn) t->submitSearch("text 51");
    waitFor([&] { return t->searchQuery() == "text 51"; });
    settled(*t);
    t->removeListener(listening);
    ASSERT_TRUE(t->state().is(Kind::data));
    auto got = idsOf(t->state());
    std::sort(got.begin(), got.end());
    std::vector<QString> want;
    for (int i = 510; i < 520; ++i) want.push_back(QString::number(i));
    EXPECT_EQ(got, want);
    EXPECT_TRUE(toasts->shown.empty());
  }
}

// The hits read from their kept cards and those read from their JSON (rows
// kept before cards were) go through the same checks: the members of an
// open block list and the mute keywords hide the same tweets, and the same
// count is told.
TEST_F(Stored, HitsFromCardsAndFromTheirJsonAreTheSame) {
  std::vector<std::string> ids;
  for (int i = 0; i < 40; ++i) ids.push_back(std::to_string(500 + i));
  auto t = opened(twins()[0], ids);
  store->setString("mute_keywords", "TEXT 507, ,text 52");
  plovix::BlackUserList list;
  list.listId = QStringLiteral("L1");
  list.userId = QStringLiteral("owner");
  list.status = plovix::BlackUserListStatueEnum::open;
  database->blackUserLists().put(list);
  for (const char* author : {"u503", "u530"}) {
    plovix::BlackUser user;
    user.listId = QStringLiteral("L1");
    user.userId = QString::fromLatin1(author);
    database->blackUsers().put(user);
  }
  const auto search = [&] {
    toasts->shown.clear();
    t->submitSearch("text");
    settled(*t);
    return std::make_pair(t->state(), toasts->shown);
  };
  const auto fromCards = search();
  ASSERT_TRUE(fromCards.first.is(Kind::data));
  // 507 and 520 to 529 muted, 503 and 530 blocked.
  EXPECT_EQ(fromCards.first.tweets().size(), 27);
  EXPECT_EQ(fromCards.second, std::vector<QString>{"remove 2 tweets by block"});
  for (const auto& kept : t->collection()->filter().findAll()) t->collection()->put(kept);
  const auto fromJson = search();
  EXPECT_EQ(fromJson.first, fromCards.first);
  EXPECT_EQ(fromJson.second, fromCards.second);
}

TEST_F(Stored, GetAllWalksThreePagesFiveSecondsApart) {
  const auto& twin = twins()[0];
  answers["Bookmarks"][""] = bookmarksBody(tweetEntries({"1", "2"}, "", "b1"));
  answers["Bookmarks"]["b1"] = bookmarksBody(tweetEntries({"3", "4"}, "", "b2"));
  // The service answers the cursor it was given: the last page.
  answers["Bookmarks"]["b2"] = bookmarksBody(tweetEntries({"5"}, "", "b2"));
  auto t = open(twin);
  settled(*t);
  std::optional<bool> done;
  auto running = walk(t, &done);
  waitFor([&] { return pauses() == 1; });
  EXPECT_EQ(toasts->loading, std::vector<QString>{"loading 2"});
  EXPECT_EQ(sent("Bookmarks").size(), 2u);
  clock.advance(std::chrono::seconds(4));
  EXPECT_EQ(sent("Bookmarks").size(), 2u);
  clock.advance(std::chrono::seconds(1));
  waitFor([&] { return pauses() == 2; });
  EXPECT_EQ(toasts->loading, (std::vector<QString>{"loading 2", "loading 4"}));
  clock.advance(std::chrono::seconds(5));
  waitFor([&] { return done.has_value(); });
  EXPECT_TRUE(*done);
  std::vector<std::string> cursors;
  for (auto& r : sent("Bookmarks")) cursors.push_back(cursorOf(r));
  EXPECT_EQ(cursors, (std::vector<std::string>{"", "", "b1", "b2"}));
  EXPECT_EQ(t->collection()->count(), 5);
  EXPECT_EQ(toasts->dismissed, 0);  // the page that called it closes the overlay
}

TEST_F(Stored, GetAllFailingHalfWayClosesTheOverlayAndKeepsTheFirstPage) {
  for (const auto& twin : twins()) {
    SCOPED_TRACE(twin.operation);
    auto t = opened(twin, {"1", "2"});
    t->collection()->clear();
    toasts->dismissed = 0;
    navigator->snackBars.clear();
    const size_t paused = pauses();
    std::optional<bool> done;
    auto running = walk(t, &done);
    waitFor([&] { return pauses() == paused + 1; });
    clock.advance(std::chrono::seconds(5));  // the page after "b1" fails
    waitFor([&] { return done.has_value(); });
    EXPECT_FALSE(*done);
    EXPECT_EQ(toasts->dismissed, 1);
    EXPECT_EQ(navigator->snackBars.size(), 1u);
    EXPECT_EQ(t->collection()->count(), 2);
    EXPECT_TRUE(t->state().is(Kind::data));  // the timeline itself is left alone
  }
}

TEST_F(Stored, TheBookmarksViewWithItsTopRow) {
  // Without a signed-in user the view is an empty box.
  std::unique_ptr<QWidget> empty(plovix::bookMarksTimeline(*container));
  EXPECT_FALSE(qobject_cast<plovix::Timeline*>(empty.get()));
  make({plovix::twitterApiV3ProviderSync.overrideWithValue(ketrion_test::buildClient(server)),
        plovix::authenticationStateProvider.overrideWithValue(
            plovix::AuthenticationState::authenticated(me))});
  answers["Bookmarks"][""] = bookmarksBody(tweetEntries({"1", "2", "3"}, "", "b1"));
  QWidget window;
  window.resize(480, 700);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(plovix::bookMarksTimeline(*container));
  window.show();
  auto t = container->read(plovix::bookMarksTimelineProvider("me")->notifier());
  settled(*t);
  ASSERT_TRUE(t->state().is(Kind::data));
  render(window, "bookmarks_timeline");
  auto* refresh = window.findChild<plovix::TimelineRefreshButton*>();
  auto* search = window.findChild<QWidget*>("search");
  ASSERT_TRUE(refresh && search);
  const QRect r(refresh->mapTo(&window, QPoint()), refresh->size());
  const QRect f(search->mapTo(&window, QPoint()), search->size());
  // One row: the field after the button, filling the rest of the width.
  EXPECT_LT(r.right(), f.left());
  EXPECT_LT(std::abs(r.center().y() - f.center().y()), 6);
  EXPECT_GT(f.width(), 300);
}

TEST_F(Stored, GetAllOnAnEmptyFirstPageStopsWithoutACount) {
  answers["Bookmarks"][""] = bookmarksBody(tweetEntries({}, "", "b1"));
  auto t = open(twins()[0]);
  settled(*t);
  std::optional<bool> done;
  auto running = walk(t, &done);
  waitFor([&] { return done.has_value(); });
  EXPECT_TRUE(*done);
  EXPECT_TRUE(toasts->loading.empty());
  EXPECT_EQ(pauses(), 0u);
}

TEST_F(Stored, TheSearchFieldOnlyOnOwnTimelinesAndTheRefreshButtonRule) {
  make({plovix::twitterApiV3ProviderSync.overrideWithValue(ketrion_test::buildClient(server)),
        plovix::authenticationStateProvider.overrideWithValue(
            plovix::AuthenticationState::authenticated(me))});
  answers["Bookmarks"][""] = bookmarksBody(tweetEntries({}, "", ""));
  answers["Likes"][""] = likesBody(tweetEntries({"1"}, "", "b1"));
  answers["UserTweets"][""] = likesBody(tweetEntries({"1"}, "", "b1"));
  const plovix::UserData other{plovix::UserData::Fields{.id = "u9", .screenName = "other"}};
  struct Case {
    std::function<QWidget*()> build;
    bool search;
  };
  const std::vector<Case> cases{
      {[&] { return plovix::bookMarksTimelineTopActions(*container, "me"); }, true},
      {[&] { return plovix::likesTimelineTopActions(*container, me); }, true},
      {[&] { return plovix::likesTimelineTopActions(*container, other); }, false},
      {[&] { return plovix::userTimelineTopActions(*container, me); }, true},
      {[&] { return plovix::userTimelineTopActions(*container, other); }, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    std::unique_ptr<QWidget> row(cases[i].build());
    EXPECT_EQ(row->findChild<QWidget*>("search") != nullptr, cases[i].search);
  }

  // Disabled while the timeline shows no tweets.
  std::unique_ptr<QWidget> bookmarks(plovix::bookMarksTimelineTopActions(*container, "me"));
  auto bt = container->read(plovix::bookMarksTimelineProvider("me")->notifier());
  settled(*bt);
  ASSERT_TRUE(bt->state().is(Kind::noData));
  auto* refresh = bookmarks->findChild<plovix::TimelineRefreshButton*>();
  ASSERT_TRUE(refresh);
  EXPECT_FALSE(refresh->button()->isEnabled());
  std::unique_ptr<QWidget> likes(plovix::likesTimelineTopActions(*container, other));
  auto lt = container->read(plovix::likesTimelineProvider("u9")->notifier());
  settled(*lt);
  ASSERT_TRUE(lt->state().is(Kind::data));
  EXPECT_TRUE(likes->findChild<plovix::TimelineRefreshButton*>()->button()->isEnabled());
}

}  // namespace
}  // namespace plovix_test
