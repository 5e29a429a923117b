// The pages of the kept tweets (bookmarks, likes, own tweets) against the
// fake service: their title, the offline search from their top row, and
// "load all" walking the pages on the virtual clock, through to the end or
// failing on the second.

#include "hiding_fixture.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/list/local_pages_routes.h"
#include "plovix/components/mybookmark/bookmark_page.h"
#include "plovix/components/mylikes/my_likes_page.h"
#include "plovix/components/mytweets/my_tweets_page.h"
#include "plovix/components/timeline/provider/bookmarks_likes_provider.h"
#include "plovix/components/timeline/provider/user_timeline_provider.h"
#include "qel/widgets/clearable_text_field.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/qel_button.h"

#include <QDir>
#include <QLineEdit>

namespace plovix_test {
namespace {

using plovix::StoredTweetsTimelineNotifier;

// Drives the three kept-tweets pages through the same steps, using the table in pages() for what
// differs between them: the operation, the shape of the answer, the title, the widget and the
// notifier. Answers are registered by operation and cursor, with the first page under the empty
// cursor and later ones under the cursor the page before gave. They are set before open(), because
// the page loads from them. The "load all" tests count the five-second delays asked of the virtual
// clock to know how far the walk has come, and advance it once per pause.
std::string bookmarksBody(const std::string& entries) {
  return R"({"data":{"bookmark_timeline_v2":{"timeline":)" + timelineOf(entries) + "}}}";
}
// Likes and own tweets share this shape, with the timeline nested under the user's result.
std::string userBody(const std::string& entries) {
  return R"({"data":{"user":{"result":{"__typename":"User","timeline_v2":{"timeline":)" +
         timelineOf(entries) + "}}}}}";
}

struct Kind3 {
  const char* name;
  // Also the key under which the tests register this page's answers.
  std::string operation;
  std::function<std::string(const std::string&)> body;
  QString title;
  std::function<QWidget*(platform::state::ProviderContainer&)> build;
  std::function<std::shared_ptr<StoredTweetsTimelineNotifier>(platform::state::ProviderContainer&)>
      notifier;
};

// Built once, so pointers to its rows stay valid for the whole run. The "me" in the provider keys
// must match the id of the account signed in by the fixture.
const std::vector<Kind3>& pages() {
  static const std::vector<Kind3> all{
      {"bookmarks", "Bookmarks", bookmarksBody, "Bookmarks",
       [](auto& c) { return new plovix::BookMarkPage(c); },
       [](auto& c) { return c.read(plovix::bookMarksTimelineProvider("me")->notifier()); }},
      {"likes", "Likes", userBody, "Likes", [](auto& c) { return new plovix::MyLikesPage(c); },
       [](auto& c) { return c.read(plovix::likesTimelineProvider("me")->notifier()); }},
      {"mytweets", "UserTweets", userBody, "My Tweets",
       [](auto& c) { return new plovix::MyTweetsPage(c); },
       [](auto& c) { return c.read(plovix::userTimelineProvider("me")->notifier()); }},
  };
  return all;
}

struct KeptPages : HidingFixture {
  plovix::UserData me{plovix::UserData::Fields{.id = "me", .name = "Me", .screenName = "me"}};
  std::unique_ptr<QWidget> window;

  void SetUp() override {
    HidingFixture::SetUp();
    // The container is built again after the base setup, now with a client for the fake server and
    // a signed-in account.
    make({plovix::twitterApiV3ProviderSync.overrideWithValue(ketrion_test::buildClient(server)),
          plovix::authenticationStateProvider.overrideWithValue(
              plovix::AuthenticationState::authenticated(me))});
  }
  void TearDown() override {
    // The page was built on a reference to the container, so the window goes before the base
    // fixture is torn down.
    window.reset();
    HidingFixture::TearDown();
  }
  // The window owns the page, and each call replaces the window. A page pointer from an earlier
  // call is dangling after the next one.
  QWidget* open(const Kind3& k, int theme = 0) {
    window = std::make_unique<QWidget>();
    window->resize(480, 760);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = k.build(*container);
    layout->addWidget(page);
    setTheme(*window, theme);
    window->show();
    return page;
  }
  // Initial counts as unsettled, so a wait that starts before the first request does not pass too
  // early. Every other state ends the wait, a failure included, so callers check the kind
  // themselves.
  static void settled(const plovix::TimelineNotifier& t) {
    waitFor([&] {
      return !t.state().is(Kind::loading) && !t.state().is(Kind::initial) &&
             !t.state().is(Kind::loadingMore);
    });
  }
  // The list of delays keeps growing, so the tests compare with a count taken before the click.
  size_t pauses() const {
    const auto& d = clock.requestedDelays();
    return static_cast<size_t>(std::count(d.begin(), d.end(), std::chrono::milliseconds(5000)));
  }
  void search(QWidget* page, const QString& text) {
    auto* field = page->findChild<qel::ClearableTextField*>("search");
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(field, nullptr);
    field->lineEdit()->setText(text);
    // Setting the text does not emit returnPressed, so the key press is imitated.
    emit field->lineEdit()->returnPressed();
  }
};

TEST_F(KeptPages, EachPageShowsItsInnerPage) {
  const std::pair<const Kind3*, const char*> cases[] = {{&pages()[0], "BookMarkTimeline"},
                                                        {&pages()[1], "MyLikesPageTimeline"},
                                                        {&pages()[2], "MyTweetsPageTimeline"}};
  for (const auto& [k, inner] : cases) {
    SCOPED_TRACE(k->name);
    auto* page = open(*k);
    auto* timeline = page->findChild<plovix::KeptTweetsTimeline*>();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->objectName(), inner);
    // The lookup above matches by base class. The meta-object names the actual subclass, provided
    // that it has its own Q_OBJECT.
    EXPECT_EQ(timeline->metaObject()->className(), std::string("plovix::") + inner);
    EXPECT_NE(timeline->loadAllButton(), nullptr);
  }
}

TEST_F(KeptPages, EachPageShowsItsTimelineAndSearchesOffline) {
  QDir().mkpath(PLOVIX_HIDING_RENDER_DIR);
  for (const auto& k : pages()) {
    SCOPED_TRACE(k.name);
    answers[k.operation][""] = k.body(tweetEntries({"1", "2", "3"}, "", "b1"));
    for (int theme : {0, 1}) {
      auto* page = open(k, theme);
      auto t = k.notifier(*container);
      settled(*t);
      ASSERT_TRUE(t->state().is(Kind::data));
      EXPECT_EQ(idsOf(t->state()).size(), 3u);
      EXPECT_NE(page->findChild<QWidget*>("loadAll"), nullptr);
      bool titled = false;
      for (auto* label : page->findChildren<qel::ElidedText*>())
        titled = titled || label->text() == k.title;
      EXPECT_TRUE(titled);
      // Offline, case-sensitive.
      search(page, "text 2");
      settled(*t);
      EXPECT_EQ(idsOf(t->state()), std::vector<QString>{"2"});
      // Lets pending layout and paint events run before the picture is taken.
      for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
      window->grab().save(
          QDir(PLOVIX_HIDING_RENDER_DIR)
              .filePath(QString("%1_search_%2.png").arg(k.name, theme ? "dark" : "light")));
      search(page, "TEXT 2");
      settled(*t);
      // The same words in capitals find nothing, which shows that case counts.
      EXPECT_TRUE(t->state().is(Kind::noData));
      // Undoes the search, so the second theme starts from all three tweets again.
      t->load({.clearPrevious = true});
      settled(*t);
    }
  }
}

TEST_F(KeptPages, LoadAllWalksThreePagesAndClosesItsOverlay) {
  for (const auto& k : pages()) {
    SCOPED_TRACE(k.name);
    answers[k.operation][""] = k.body(tweetEntries({"1", "2"}, "", "b1"));
    answers[k.operation]["b1"] = k.body(tweetEntries({"3", "4"}, "", "b2"));
    // The last page returns the cursor it was asked with, b2. The walk has to end there instead of
    // asking for b2 again.
    answers[k.operation]["b2"] = k.body(tweetEntries({"5"}, "", "b2"));
    auto* page = open(k);
    auto t = k.notifier(*container);
    settled(*t);
    // Emptied so that the tweets counted at the end come from the walk and not from the first
    // load.
    t->collection()->clear();
    toasts->loading.clear();
    toasts->dismissed = 0;
    // Earlier rows of the loop have left their pauses in the list, hence a baseline.
    const size_t paused = pauses();
    static_cast<qel::QelButton*>(page->findChild<QWidget*>("loadAll"))->click();
    // The pause must have been asked for before the clock moves; time advanced earlier would not
    // count towards it.
    waitFor([&] { return pauses() == paused + 1; });
    clock.advance(std::chrono::seconds(5));
    waitFor([&] { return pauses() == paused + 2; });
    clock.advance(std::chrono::seconds(5));
    waitFor([&] { return toasts->dismissed == 1; });
    // The number is the running total: 2 after the first page, 2 + 2 = 4 after the second. The
    // third brings it to 5 and closes the overlay without another message.
    EXPECT_EQ(toasts->loading, (std::vector<QString>{"loading...", "loading 2", "loading 4"}));
    EXPECT_EQ(t->collection()->count(), 5);
    EXPECT_TRUE(navigator->snackBars.empty());
  }
}

TEST_F(KeptPages, LoadAllFailingOnTheSecondPageClosesItsOverlayAndKeepsTheFirst) {
  for (const auto& k : pages()) {
    SCOPED_TRACE(k.name);
    answers[k.operation][""] = k.body(tweetEntries({"1", "2"}, "", "b1"));
    answers[k.operation].erase("b1");  // answered 500
    auto* page = open(k);
    auto t = k.notifier(*container);
    settled(*t);
    t->collection()->clear();
    toasts->dismissed = 0;
    navigator->snackBars.clear();
    const size_t paused = pauses();
    static_cast<qel::QelButton*>(page->findChild<QWidget*>("loadAll"))->click();
    waitFor([&] { return pauses() == paused + 1; });
    clock.advance(std::chrono::seconds(5));
    waitFor([&] { return toasts->dismissed == 1; });
    // Waited for separately, so the test does not depend on whether the message or the closing
    // comes first.
    waitFor([&] { return navigator->snackBars.size() == 1; });
    EXPECT_EQ(t->collection()->count(), 2);
    // The later pages ask for nothing more.
    clock.advance(std::chrono::seconds(30));
    // Gives anything woken by those 30 seconds a chance to run; a second closing of the overlay
    // would show below.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(toasts->dismissed, 1);
  }
}

TEST_F(KeptPages, LoadAllOnAnEmptyTimelineClosesAtOnce) {
  // No tweets, but still a bottom cursor b1: the empty page alone has to end the walk.
  answers["Bookmarks"][""] = bookmarksBody(tweetEntries({}, "", "b1"));
  auto* page = open(pages()[0]);
  settled(*pages()[0].notifier(*container));
  static_cast<qel::QelButton*>(page->findChild<QWidget*>("loadAll"))->click();
  waitFor([&] { return toasts->dismissed == 1; });
  // No baseline is needed, as this test has no earlier walk.
  EXPECT_EQ(pauses(), 0u);
}

TEST_F(KeptPages, EveryLocalRouteHasItsPage) {
  plovix::PageBuilders builders;
  plovix::registerLocalPages(builders);
  for (const char* name : {"black_list_show", "myblack", "mutes_list_show", "mymutes", "bookmark",
                           "mybookmark", "mylikes", "mytweets_list", "mytweetslist"})
    EXPECT_TRUE(builders.contains(name)) << name;
  // With the nine names found above, this proves that no other route is registered. A new route
  // must be added to the list too.
  EXPECT_EQ(builders.size(), 9);
}

}  // namespace
}  // namespace plovix_test
