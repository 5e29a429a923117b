// The media grid: each medium once, the 16:9 fallback of the layout, and a
// grid built from a captured page of the service with its render.

#include "../data/tweet_json.h"
#include "captured_page.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/timeline/provider/user_timeline_provider.h"
#include "plovix/components/timeline/widgets/media_timeline_view.h"
#include "plovix/core/preferences/media_preferences.h"
#include "qel/misc/image_loader.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/photo_gallery.h"
#include "qel/widgets/segments.h"
#include "service_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace plovix_test {
namespace {

using plovix::LegacyTweetData;

// An empty media array leaves the extended_entities field out altogether, which gives a tweet
// without media rather than one with an empty list. The result of readTweet is dereferenced
// unchecked, so the JSON has to parse as a tweet.
LegacyTweetData withMedia(const QString& id, const QJsonArray& media) {
  auto json = plovix_test::tweetJson(id, "tweet " + id);
  if (!media.isEmpty()) json = withLegacy(json, "extended_entities", QJsonObject{{"media", media}});
  return LegacyTweetData::fromV3(*readTweet(json));
}

TEST(MediaEntries, EachMediumOnceLinkedToItsFirstTweet) {
  const QList<LegacyTweetData> tweets{
      withMedia("1", {mediaJson("photo", "p1"), mediaJson("photo", "p2")}),
      withMedia("2", {mediaJson("photo", "p1")}),  // the same picture again
      withMedia("3", {}),
      withMedia("4", {mediaJson("photo", "q1"), mediaJson("photo", "q2"), mediaJson("photo", "q3"),
                      mediaJson("photo", "q4")}),
      withMedia("5", {mediaJson("video", "v1")}),
  };
  // The first tweet is appended a second time, so a repeated tweet is covered as well as a
  // repeated picture. Expected are p1 and p2 of tweet 1, q1 to q4 of tweet 4 and v1 of tweet 5:
  // seven entries, with tweet 4 starting at index 2 and the video at index 6.
  const auto entries = plovix::mediaTimelineEntries(tweets + QList<LegacyTweetData>{tweets[0]});
  std::vector<std::pair<QString, QString>> got;
  for (const auto& e : entries) got.emplace_back(e.tweet.id(), e.media.appropriateUrl());
  // An ASSERT, because the indexes below would read past the end of a shorter result.
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[0].first, "1");
  EXPECT_TRUE(got[0].second.contains("p1"));
  EXPECT_EQ(got[2].first, "4");
  EXPECT_EQ(got[6].first, "5");
  // A video entry has to lead to its mp4 stream, not to a still picture.
  EXPECT_TRUE(got[6].second.endsWith("high.mp4"));
  EXPECT_TRUE(plovix::mediaTimelineEntries({tweets[2]}).isEmpty());
}

TEST(MediaEntries, TilesOfUnusableSizesAreSixteenByNine) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double ratio;
    double height;
  };
  // One column takes the full width of 320, and the height is the width divided by the ratio: 2
  // gives 160 and 0.5 gives 640. Zero, negative, infinite and NaN ratios fall back to 16:9, so 320
  // * 9 / 16 = 180.
  for (const auto& c : std::vector<Case>{
           {0, 180}, {inf, 180}, {-inf, 180}, {nan, 180}, {-2, 180}, {2, 160}, {0.5, 640}}) {
    SCOPED_TRACE(c.ratio);
    const auto rects = plovix::staggeredLayout({c.ratio}, 1, 320, 4);
    ASSERT_EQ(rects.size(), 1);
    EXPECT_DOUBLE_EQ(rects[0].height(), c.height);
    EXPECT_TRUE(std::isfinite(rects[0].bottom()));
  }
  // Two columns: each tile goes to the shorter one.
  const auto rects = plovix::staggeredLayout({1, 2, 2, 1}, 2, 204, 4);
  // The columns are (204 - 4) / 2 = 100 wide, the second starting at 104. Tile 0 fills the first
  // column to 100 and tile 1 the second to 50, so tile 2 goes below tile 1 at 50 + 4 = 54 and ends
  // at 104. That makes the first column the shorter one, and tile 3 lands there at 100 + 4 = 104.
  EXPECT_EQ(rects[0], QRectF(0, 0, 100, 100));
  EXPECT_EQ(rects[1], QRectF(104, 0, 100, 50));
  EXPECT_EQ(rects[2], QRectF(104, 54, 100, 50));
  EXPECT_EQ(rects[3], QRectF(0, 104, 100, 100));
}

// Puts the media timeline into a real window, fed by the fake server. A test either calls serve
// and then open, or builds the window itself when it needs a navigator or paged answers.
struct MediaGrid : ServiceFixture {
  QWidget window;
  // Sends a left press and release at the centre straight to the widget. sendEvent delivers
  // synchronously, so the widget's handlers have run when this returns.
  static void tap(QWidget* w) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(w->rect().center()),
                      w->mapToGlobal(QPointF(w->rect().center())), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // On release the button is named as the cause but no longer counts as held, hence NoButton for
    // the state.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(w->rect().center()),
                        w->mapToGlobal(QPointF(w->rect().center())), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
  }
  // Answers from one body: picture and video hosts in it are replaced by the fake server's
  // address, so media requests come back here instead of going to the network. The replacement
  // loop ends because the new address does not contain the old host.
  void serve(std::string body) {
    for (const std::string host : {"https://pbs.twimg.com", "https://video.twimg.com"})
      for (size_t at; (at = body.find(host)) != std::string::npos;)
        body.replace(at, host.size(), server.baseUrl());
    server.setFallback([body](const RecordedRequest& r) {
      // Graphql requests that reach the fallback get this same body whatever cursor they carry;
      // other paths get a PNG made from the path.
      if (r.path.find("/graphql/") != std::string::npos) return ketrion_test::jsonReply(body);
      return ScriptedReply{200, {}, {}, pngOf(r.path), "image/png"};
    });
  }
  // Call serve first, since this waits for the first load to finish. The layout gives the view to
  // window, so the caller must not delete it.
  plovix::MediaTimeline* open() {
    window.resize(480, 900);
    new platform::state::ProviderScope(&window, *container, {});
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view =
        plovix::MediaTimeline::of(*container, *plovix::userMediaTimelineProvider("42"), {});
    layout->addWidget(view);
    window.show();
    auto t = container->read(plovix::userMediaTimelineProvider("42")->notifier());
    // An error ends the wait too, so a failed load shows up in the test's own checks.
    waitFor([&] { return t->state().is(Kind::data) || t->state().is(Kind::error); });
    QCoreApplication::processEvents();
    return view;
  }
};

TEST_F(MediaGrid, ACapturedUserMediaAnswerAsATwoColumnGrid) {
  const auto captured = capturedInstructions();
  if (!captured) GTEST_SKIP() << "no captured answers";
  serve(wrap("UserMedia", *captured));
  auto* view = open();
  ASSERT_TRUE(view->grid());
  const auto& tiles = view->grid()->tiles();
  ASSERT_GT(tiles.size(), 2);
  EXPECT_EQ(view->grid()->columns(), 2);
  // Pictures come in, then the render.
  waitFor([&] { return server.requests().size() > 4; });
  // A request that was counted may still be unanswered, so a fixed number of event rounds gives
  // replies time to arrive and be painted.
  for (int i = 0; i < 40; ++i) QCoreApplication::processEvents();
  QDir().mkpath("renders");
  const QImage image = window.grab().toImage();
  image.save("renders/media_timeline.png");

  // Distinct left edges stand for columns, so two columns leave exactly two values in the set.
  QSet<int> lefts;
  for (int i = 0; i < tiles.size(); ++i) {
    const QRect a = tiles[i]->geometry();
    lefts.insert(a.left());
    EXPECT_GT(a.height(), 0);
    // Geometry is in whole pixels, so the ratio may differ a little: for 16:9 the tolerance is
    // 0.05 * 1.778 + 0.02, about 0.109.
    EXPECT_NEAR(double(a.width()) / a.height(), tiles[i]->aspectRatio(),
                0.05 * tiles[i]->aspectRatio() + 0.02);
    // Starting at i + 1 compares each pair of tiles once.
    for (int j = i + 1; j < tiles.size(); ++j)
      EXPECT_FALSE(a.intersects(tiles[j]->geometry())) << i << " " << j;
  }
  EXPECT_EQ(lefts.size(), 2);
  ASSERT_TRUE(view->topActions());
  EXPECT_LT(view->topActions()->geometry().bottom(), view->grid()->mapTo(&window, QPoint()).y());

  // One column, then back: the same entries.
  const auto count = view->entries().size();
  auto* toggle = view->topActions()->findChild<QAbstractButton*>("layout");
  ASSERT_TRUE(toggle);
  toggle->click();
  // The click has to reach the stored preference, not only this view.
  EXPECT_FALSE(container->read(plovix::layoutPreferencesProvider).mediaTiled);
  // The grid and the button are asked from the view again after a switch instead of being kept
  // from before it.
  ASSERT_TRUE(view->grid());
  EXPECT_EQ(view->grid()->columns(), 1);
  EXPECT_EQ(view->entries().size(), count);
  view->topActions()->findChild<QAbstractButton*>("layout")->click();
  EXPECT_EQ(view->grid()->columns(), 2);
}

TEST_F(MediaGrid, ATapOpensTheGalleryAtThatTile) {
  std::vector<std::string> entries;
  // Two tweets with two pictures each give the tiles p1, q1, p2, q2. The q pictures are 0 by 0,
  // which makes tile 1 the one without a size; tile 2 is the first picture of the second tweet.
  for (const QString id : {"1", "2"}) {
    auto json = withLegacy(plovix_test::tweetJson(id, "tweet " + id), "extended_entities",
                           QJsonObject{{"media", QJsonArray{mediaJson("photo", "p" + id),
                                                            mediaJson("photo", "q" + id, 0, 0)}}});
    entries.push_back(ketrion_test::entry(
        "tweet-" + id.toStdString(),
        ketrion_test::itemContent(ketrion_test::timelineTweet(ketrion_test::result(
            QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString())))));
  }
  const std::string timeline = timelineOf(ketrion_test::join(entries));
  // Starting at 16 and taking size - 17 characters drops sixteen at the front and one at the end,
  // which leaves the instructions array for wrap.
  serve(local(wrap("UserMedia", timeline.substr(16, timeline.size() - 17))));
  auto* nav = new qel::Navigator(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(nav);
  window.resize(480, 900);
  plovix::MediaTimeline* view = nullptr;
  // The route's builder sets view, so it stays null until the navigator has built the page.
  nav->push(new qel::FadePageRoute(
      [&] {
        view = plovix::MediaTimeline::of(*container, *plovix::userMediaTimelineProvider("42"), {});
        return view;
      },
      0, false));
  nav->completeTransitions();
  window.show();
  auto t = container->read(plovix::userMediaTimelineProvider("42")->notifier());
  waitFor([&] { return t->state().is(Kind::data); });
  QCoreApplication::processEvents();
  ASSERT_TRUE(view->grid());
  // A copy of the list, which the tap and the new route cannot change.
  const auto tiles = view->grid()->tiles();
  ASSERT_EQ(tiles.size(), 4);
  // A picture without a size is laid out at 16:9.
  EXPECT_NEAR(double(tiles[1]->width()) / tiles[1]->height(), 16.0 / 9.0, 0.05);
  tap(tiles[2]);
  nav->completeTransitions();
  ASSERT_EQ(nav->routes().size(), 2);
  auto* gallery = window.findChild<qel::VelkoPhotoGallery*>();
  ASSERT_TRUE(gallery);
  // Tile and gallery share one numbering over the whole timeline. A gallery of the tapped tweet
  // alone would open at 0 and hold 2 items instead of 4.
  EXPECT_EQ(gallery->currentIndex(), 2);
  EXPECT_EQ(gallery->itemCount(), 4);
}

// The instructions of tweets carrying one picture each, with their cursors.
std::string pictureTweets(int first, int count, const std::string& bottom) {
  std::vector<std::string> entries;
  // A call with first 1, count 4 and bottom "b1" gives the ids 1 to 4 with the pictures m1 to m4,
  // and the cursors "tb1" and "b1".
  for (int i = first; i < first + count; ++i) {
    const QString id = QString::number(i);
    auto json = withLegacy(plovix_test::tweetJson(id, "tweet " + id), "extended_entities",
                           QJsonObject{{"media", QJsonArray{mediaJson("photo", "m" + id)}}});
    entries.push_back(ketrion_test::entry(
        "tweet-" + id.toStdString(),
        ketrion_test::itemContent(ketrion_test::timelineTweet(ketrion_test::result(
            QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString())))));
  }
  entries.push_back(
      ketrion_test::entry("cursor-top", ketrion_test::cursorEntryContent("Top", "t" + bottom)));
  entries.push_back(
      ketrion_test::entry("cursor-bottom", ketrion_test::cursorEntryContent("Bottom", bottom)));
  const std::string timeline = timelineOf(ketrion_test::join(entries));
  return timeline.substr(16, timeline.size() - 17);
}

// Older tweets add their tiles; the tiles already there stay the same
// widgets and nothing is built twice.
TEST_F(MediaGrid, OlderTweetsAddTilesWithoutRebuildingTheGrid) {
  // Answers are keyed by operation and then by the cursor asked for; the empty key is the first
  // page, whose bottom cursor "b1" leads to the second.
  answers["UserMedia"][""] = wrap("UserMedia", pictureTweets(1, 4, "b1"));
  answers["UserMedia"]["b1"] = wrap("UserMedia", pictureTweets(5, 4, "b2"));
  window.resize(480, 2400);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* view = plovix::MediaTimeline::of(*container, *plovix::userMediaTimelineProvider("42"), {});
  layout->addWidget(view);
  window.show();
  auto t = container->read(plovix::userMediaTimelineProvider("42")->notifier());
  platform::runTask(t->loadInitial());
  waitFor([&] { return view->entries().size() == 4; });
  QCoreApplication::processEvents();
  ASSERT_TRUE(view->grid());
  QList<plovix::MediaTimelineMedia*> before;
  for (int i = 0; i < 4; ++i) before.append(view->grid()->tileAt(i));
  // A missing tile would be null, and two nulls would pass the comparison below as the same
  // widget.
  ASSERT_FALSE(before.contains(nullptr));
  QWidget* actions = view->topActions();
  EXPECT_EQ(view->grid()->builtCount(), 4);

  clock.advance(std::chrono::seconds(2));  // past the paging lock
  platform::runTask(t->loadOlder());
  waitFor([&] { return view->entries().size() == 8; });
  QCoreApplication::processEvents();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(view->grid()->tileAt(i), before[i]) << i;
  // Backs up the pointer comparison: 4 tiles and 4 more make 8, while building the first four
  // again would make 12.
  EXPECT_EQ(view->grid()->builtCount(), 8);
  EXPECT_EQ(view->topActions(), actions);
}

// The load succeeds and brings tweets, but none of them yields an entry, so the view has to show
// its message in place of the grid.
TEST_F(MediaGrid, TweetsWithoutMediaShowNoMediaAndNoTopActions) {
  const std::string timeline = timelineOf(tweetEntries({"1", "2"}, "", "b1"));
  // The instructions array alone.
  serve(wrap("UserMedia", timeline.substr(16, timeline.size() - 17)));
  auto* view = open();
  EXPECT_FALSE(view->grid());
  EXPECT_FALSE(view->topActions());
  auto* info = view->findChild<qel::SliverFillInfoMessage*>();
  ASSERT_TRUE(info);
}

}  // namespace
}  // namespace plovix_test
