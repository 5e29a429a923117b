// The offline search of the kept tweets as the user sees it: 30,000 kept
// tweets made the way the program keeps them (from the captured answers,
// every field a real tweet has, each tweet its own and by an author of its
// own), a search with 5,700 hits typed into the bookmarks page, timed from
// the return key to the first frame that shows hits ("kept_search_ms N")
// and to the first frame after the list holds all of them
// ("kept_search_all_ms N"). Not a test: run by bench/user_figures.sh (under
// a display, QT_QPA_PLATFORM=xcb).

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
    // An author of its own, as kept tweets mostly are: the id (and the
    // record id made of it) and the handle; the ids keep their length.
    const QString author = QString::number(3000000000ll + i);
    const QString handle = t.screenName.value_or(QString()) + QStringLiteral("_%1").arg(i);
    auto recordId = [](const QString& user) {
      return QString::fromLatin1(("User:" + user).toLatin1().toBase64());
    };
    QString json = t.json.value_or(QString());
    json.replace(t.id(), id)
        .replace(recordId(t.userId.value_or(QString())), recordId(author))
        .replace(t.userId.value_or(QString()), author)
        .replace(t.screenName.value_or(QString()), handle);
    t.json = json;
    t.tid = id;
    t.userId = author;
    t.screenName = handle;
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
    std::printf("kept_search_ms %.1f\nkept_search_all_ms %.1f\n", frames.first, frames.all);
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
