// The offline search of the kept tweets as the user sees it: 30,000 kept
// tweets made the way the program keeps them (from the captured answers,
// every field a real tweet has, each tweet its own and by an author of its
// own), a search with 5,700 hits typed into the bookmarks page, timed from
// the return key to the first paint of the list after its state holds hits
// ("kept_page_first_screen_ms N") and after it holds all of them
// ("kept_page_all_hits_ms N"): the page alone, timed in the process. The
// program's own figures, timed to pixels on the screen, are
// user_figures.sh's. Not a test: run by it (under a display,
// QT_QPA_PLATFORM=xcb).

#include "hiding_fixture.h"
#include "kept_set.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/mybookmark/bookmark_page.h"
#include "plovix/components/timeline/provider/bookmarks_likes_provider.h"
#include "plovix/db/stored_tweets.h"
#include "qel/widgets/clearable_text_field.h"
#include "qel/widgets/lazy_list.h"

#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>

namespace plovix_test {
namespace {

constexpr int kKept = 30000;
constexpr int kHits = 5700;  // "often" in 19 tweets of 100

QString fixturesDir() {
  const QString fromEnv = qEnvironmentVariable("PLOVIX_FIXTURES");
  return fromEnv.isEmpty() ? QStringLiteral(PLOVIX_FIXTURES_DIR) : fromEnv;
}

struct KeptScreen : HidingFixture {
  plovix::UserData me{plovix::UserData::Fields{.id = "me", .name = "Me", .screenName = "me"}};
  std::unique_ptr<QWidget> window;
  QTemporaryDir bigDir;
  void SetUp() override {
    HidingFixture::SetUp();
    // Past the app's size cap (30,000 real tweets keep about 300 MB): this
    // measures the search, not the limit.
    database = plovix::LocalDatabase::open(bigDir.path(), 4ll << 30);
    make({plovix::twitterApiV3ProviderSync.overrideWithValue(ketrion_test::buildClient(server)),
          plovix::authenticationStateProvider.overrideWithValue(
              plovix::AuthenticationState::authenticated(me))});
  }
  void TearDown() override {
    window.reset();
    HidingFixture::TearDown();
  }
};

TEST_F(KeptScreen, FiftySevenHundredHitsOfThirtyThousand) {
  const auto templates = plovix_bench::capturedKept(fixturesDir(), clock);
  if (templates.empty()) GTEST_SKIP() << "no captured answers";
  const auto all = plovix_bench::keptSet(templates, kKept);
  plovix::keepRecords(db().bookMarks(), all);
  answers["Bookmarks"][""] = R"({"data":{"bookmark_timeline_v2":{"timeline":)" +
                             timelineOf(tweetEntries({"1", "2"}, "", "b1")) + "}}}";

  window = std::make_unique<QWidget>();
  window->resize(1000, 1000);
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* page = new plovix::BookMarkPage(*container);
  layout->addWidget(page);
  setTheme(*window, 0);
  window->show();
  auto notifier = container->read(plovix::bookMarksTimelineProvider("me")->notifier());
  auto settled = [&] {
    waitFor([&] {
      const auto& s = notifier->state();
      return !s.is(Kind::loading) && !s.is(Kind::initial) && !s.is(Kind::loadingMore);
    });
  };
  settled();
  auto* field = page->findChild<qel::ClearableTextField*>("search");
  auto* list = page->findChild<qel::LazyList*>();
  ASSERT_NE(field, nullptr);
  ASSERT_NE(list, nullptr);

  // The first frame of the list with cards in it after the state holds
  // hits, and after it holds all of them.
  struct Frames : QObject {
    qel::LazyList* list = nullptr;
    QElapsedTimer timer;
    bool hitsHeld = false, allHeld = false;
    double first = -1, all = -1;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() != QEvent::Paint || list->builtCount() == 0) return false;
      const double ms = timer.nsecsElapsed() / 1e6;
      if (hitsHeld && first < 0) first = ms;
      if (allHeld && all < 0) all = ms;
      return false;
    }
  } frames;
  frames.list = list;
  list->viewport()->installEventFilter(&frames);
  const auto listening = notifier->addListener(
      [&frames](const plovix::TimelineState& s) {
        if (s.held() && !s.held()->tweets.isEmpty()) frames.hitsHeld = true;
        if (s.asData() && s.asData()->tweets.size() == kHits) frames.allHeld = true;
      },
      false);
  std::vector<double> times;
  // One search per process, as a user's first: a later one finds the
  // database's pages in memory (and the page's search field built anew).
  // user_figures.sh takes the median of its runs.
  for (int run = 0; run < 1; ++run) {
    field->lineEdit()->setText(QStringLiteral("often"));
    frames.timer.start();
    emit field->lineEdit()->returnPressed();
    while (frames.all < 0 && frames.timer.elapsed() < 60000) QCoreApplication::processEvents();
    ASSERT_EQ(idsOf(notifier->state()).size(), size_t(kHits));
    std::printf("kept_page_first_screen_ms %.1f\nkept_page_all_hits_ms %.1f\n", frames.first,
                frames.all);
    std::fflush(stdout);
    times.push_back(frames.first);
  }
  notifier->removeListener(listening);
  std::sort(times.begin(), times.end());
  std::printf("# kept search, 5,700 hits of 30,000 on screen, median of %zu: %.1f ms\n",
              times.size(), times[times.size() / 2]);
}

}  // namespace
}  // namespace plovix_test
