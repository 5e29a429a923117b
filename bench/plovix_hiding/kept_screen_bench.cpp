// The offline search of the kept tweets as the user sees it: 30,000 kept
// tweets made the way the program keeps them (from the captured answers,
// every field a real tweet has), a search with 5,700 hits typed into the
// bookmarks page, timed from the return key to the first frame of the list
// of hits. Prints "kept_search_ms N" per run. Not a test: run by
// bench/user_figures.sh (under a display, QT_QPA_PLATFORM=xcb).

#include "hiding_fixture.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/model/item_result.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/mybookmark/bookmark_page.h"
#include "plovix/components/timeline/provider/bookmarks_likes_provider.h"
#include "plovix/db/stored_tweets.h"
#include "qel/widgets/clearable_text_field.h"
#include "qel/widgets/lazy_list.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// The captured home tweets as the program keeps them.
std::vector<plovix::StoredTweet> capturedKept(platform::Clock& clock) {
  QFile file(fixturesDir() + QStringLiteral("/raw_user_tweets.json"));
  std::vector<plovix::StoredTweet> out;
  if (!file.open(QIODevice::ReadOnly)) return out;
  const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
  for (const QJsonValue& v :
       root["data"]["user"]["result"]["timeline"]["timeline"]["instructions"].toArray())
    for (const QJsonValue& e : v.toObject()["entries"].toArray()) {
      const QJsonObject entry = e.toObject();
      const QJsonObject results = entry["content"]["itemContent"]["tweet_results"].toObject();
      if (results.isEmpty()) continue;
      try {
        const auto result = ketrion_generated::ItemResult::fromJson(
            QJsonDocument(results).toJson(QJsonDocument::Compact).toStdString());
        if (auto tweet = ketrion::buildTweetApiUtils(result))
          out.push_back(plovix::storedTweetFrom(tweet, clock));
      } catch (...) {
        // A tweet the program would not keep either.
      }
    }
  return out;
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
  const auto templates = capturedKept(clock);
  if (templates.empty()) GTEST_SKIP() << "no captured answers";
  std::vector<plovix::StoredTweet> all;
  all.reserve(kKept);
  for (int i = 0; i < kKept; ++i) {
    plovix::StoredTweet t = templates[static_cast<size_t>(i) % templates.size()];
    const QString id = QString::number(1900000000000000000ll - i);
    t.json = QString(t.json.value_or(QString())).replace(t.id(), id);
    t.tid = id;
    t.content = t.content.value_or(QString()) +
                (i % 100 < 19 ? QStringLiteral(" often") : QStringLiteral(" seldom"));
    t.createdTime = t.markedTime = t.insertTime = 1700000000000 + i;
    all.push_back(std::move(t));
  }
  db().bookMarks().putAll(all);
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

  struct PaintSeen : QObject {
    bool seen = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) seen = true;
      return false;
    }
  } paints;
  list->viewport()->installEventFilter(&paints);
  std::vector<double> times;
  // One search per process: the page reloaded between searches ended the
  // process (to be looked into); user_figures.sh takes the median of its runs.
  for (int run = 0; run < 1; ++run) {
    field->lineEdit()->setText(QStringLiteral("often"));
    QElapsedTimer timer;
    timer.start();
    emit field->lineEdit()->returnPressed();
    waitFor([&] {
      const auto* d = notifier->state().asData();
      return d && d->tweets.size() == kHits;
    });
    paints.seen = false;
    while (!paints.seen && timer.elapsed() < 20000) QCoreApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    ASSERT_EQ(idsOf(notifier->state()).size(), size_t(kHits));
    std::printf("kept_search_ms %.1f\n", ms);
    std::fflush(stdout);
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("# kept search, 5,700 hits of 30,000 on screen, median of %zu: %.1f ms\n",
              times.size(), times[times.size() / 2]);
}

}  // namespace
}  // namespace plovix_test
