// The media block of a card: the grid of one to four pictures, a GIF and a
// video with their badges, the height rules, the corners, the hero tags and
// the sensitive cover; with renders.
#include "../services/navigator_fake.h"
#include "media_fixture.h"
#include "plovix/components/tweet/widgets/media/media_image.h"
#include "plovix/components/tweet/widgets/media/media_thumbnail.h"
#include "plovix/components/tweet/widgets/media/tweet_card_media.h"
#include "plovix/components/tweet/widgets/media/tweet_video_views.h"
#include "qel/l10n/s.h"
#include "qel/widgets/velko_image.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QVBoxLayout>

namespace {

using namespace plovix;
using namespace std::chrono_literals;

// Tests that build cards through card() read the result of a tap from `opened`; a TweetCardMedia
// built directly leaves it empty unless given its own gallery callback. GoogleTest makes a new
// fixture for every test, so the list starts empty each time.
struct MediaGridTest : plovix_test::MediaFixture {
  std::vector<std::pair<QString, int>> opened;  // what the card asked to open

  // The gallery callback captures the fixture, so a card must not outlive it. The tests here meet
  // that by parenting cards to a host held in a local unique_ptr, which goes at the end of the
  // test body.
  TweetCardMedia* card(const LegacyTweetData& t, QWidget* parent, std::optional<int> index = {}) {
    auto* m = new TweetCardMedia(*container, t, {}, index, parent);
    // A fixed screen height keeps the height rules independent of the machine: a picture of ratio
    // 0.5 in a card 1000 wide would be 2000 high, and with this value it stops at 800.
    m->setScreenHeight(1000);
    m->setOpenGallery(
        [this](QWidget*, const LegacyTweetData& tw, int i) { opened.emplace_back(tw.id(), i); });
    return m;
  }
  // The names restart at p0 on every call, so two calls with the same arguments describe the same
  // media. The hero tag test relies on that to compare tags across two separately built tweets.
  QList<MediaData> pictures(int n, double ratio = 1.5) {
    QList<MediaData> r;
    for (int i = 0; i < n; ++i) r.append(image(QStringLiteral("p%1").arg(i), ratio));
    return r;
  }
  // Waits until every picture under `w` has loaded.
  void waitForPictures(QWidget* w) {
    // The children are searched anew on each poll, so pictures created while waiting are waited
    // for too. With no VelkoImage under `w` the condition holds at once, which is what lets the
    // render test call this for any kind of card.
    platform::waitUntil([&] {
      for (auto* img : w->findChildren<qel::VelkoImage*>())
        if (!img->shownImage()) return false;
      return true;
    });
    QApplication::processEvents();
  }
};

TEST_F(MediaGridTest, CellsOfOneToFourPictures) {
  using R = QList<QRect>;
  const QSize s(402, 202);  // halves of 200 with a 2-pixel gap
  EXPECT_EQ(TweetImagesLayout::cells(1, s), (R{{0, 0, 402, 202}}));
  EXPECT_EQ(TweetImagesLayout::cells(2, s), (R{{0, 0, 200, 202}, {202, 0, 200, 202}}));
  // The first picture keeps the full height of the left column, and the other two share the right
  // one: 202 less the gap of 2 leaves 100 each, so the lower starts at y = 102.
  EXPECT_EQ(TweetImagesLayout::cells(3, s),
            (R{{0, 0, 200, 202}, {202, 0, 200, 100}, {202, 102, 200, 100}}));
  // Reading order: first and second on top, third and fourth below.
  EXPECT_EQ(TweetImagesLayout::cells(4, s),
            (R{{0, 0, 200, 100}, {202, 0, 200, 100}, {0, 102, 200, 100}, {202, 102, 200, 100}}));
  // A count outside one to four yields no cells at all rather than a cut-down grid, so callers
  // must be ready for an empty list before indexing into it.
  EXPECT_TRUE(TweetImagesLayout::cells(5, s).isEmpty());
  EXPECT_TRUE(TweetImagesLayout::cells(0, s).isEmpty());
}

TEST_F(MediaGridTest, HeightAndAspectRatioRules) {
  struct Case {
    const char* name;
    double ratio, width, maxHeight, height;
  };
  // The natural height is width / ratio, capped by maxHeight. For 2.0 at 1000 wide that is 500,
  // under the cap of 800; for 0.5 it is 2000, so 800 is used. Ratios that cannot be divided by
  // sensibly fall back to 16:9, where 1600 wide gives 900.
  for (const auto& c : std::vector<Case>{
           {"tall picture fills the allowed height", 0.5, 1000, 800, 800},
           {"cropped: 16:9 is wider than the space", 16.0 / 9, 1000, 800, 562.5},
           {"wide video keeps its ratio", 2.0, 1000, 800, 500},
           {"square in a tall space keeps its ratio", 1.0, 400, 800, 400},
           {"tall picture in a low space: 16:9 at the bound", 0.5, 1000, 200, 200},
           {"zero ratio lays out at 16:9", 0.0, 1600, 2000, 900},
           {"NaN ratio lays out at 16:9", std::nan(""), 1600, 2000, 900},
           {"infinite ratio lays out at 16:9", INFINITY, 1600, 2000, 900},
       }) {
    const QSizeF size = constrainedMediaSize(c.ratio, c.width, c.maxHeight);
    EXPECT_DOUBLE_EQ(size.height(), c.height) << c.name;
    // The width is only bounded here because it may shrink: at ratio 0.5 in a space of 1000 x 200
    // the box becomes about 355.6 x 200, which the check after the loop pins down.
    EXPECT_LE(size.width(), c.width) << c.name;
  }
  // Never wider than 16:9 when the space is wide: the width gives way.
  EXPECT_NEAR(constrainedMediaSize(0.5, 1000, 200).width(), 200 * 16.0 / 9, 1e-9);
  {}
  const auto one = tweet({image("a", 0.5)});
  // The second argument is the crop setting. It changes a single picture from its own ratio to
  // 16:9, while several pictures get 16:9 even without it and a video keeps its own ratio even
  // with it. A tweet without media has no ratio, hence the optional.
  EXPECT_EQ(preferredMediaRatio(one, false), 0.5);
  EXPECT_EQ(preferredMediaRatio(one, true), 16.0 / 9);
  EXPECT_EQ(preferredMediaRatio(tweet(pictures(3, 0.5)), false), 16.0 / 9);
  EXPECT_EQ(preferredMediaRatio(tweet({video(5000ms, {}, 2.0)}), true), 2.0);
  EXPECT_FALSE(preferredMediaRatio(tweet({}), false).has_value());

  // In a card 1000 wide on a screen 1000 high.
  auto w = host({1000, 1000});
  auto* m = card(one, w.get());
  EXPECT_EQ(m->heightForWidth(1000), 800);
  // The setting changes after the card was built, so the next heightForWidth must already follow
  // it. The exact height is 1000 * 9 / 16 = 562.5, and the expected whole pixel is the upper one,
  // 563.
  mediaPrefs().setCropImage(true);
  EXPECT_EQ(m->heightForWidth(1000), 563);
}

TEST_F(MediaGridTest, CornersOfEachPicture) {
  using B = qel::BorderRadius;
  // The radii run top left, top right, bottom left, bottom right. Only corners on the outside of
  // the grid are rounded: the second of two pictures has both right corners, the third of four
  // just the bottom left. An unsupported count gets none.
  EXPECT_EQ(borderRadiusForImage(12, 0, 1), B::circular(12));
  EXPECT_EQ(borderRadiusForImage(12, 1, 2), (B{0, 12, 0, 12}));
  EXPECT_EQ(borderRadiusForImage(12, 1, 3), (B{0, 12, 0, 0}));
  EXPECT_EQ(borderRadiusForImage(12, 2, 3), (B{0, 0, 0, 12}));
  EXPECT_EQ(borderRadiusForImage(12, 2, 4), (B{0, 0, 12, 0}));
  EXPECT_EQ(borderRadiusForImage(12, 0, 5), B{});
}

TEST_F(MediaGridTest, HeroTagsTellTheSameTweetTwiceApart) {
  const auto t = tweet(pictures(2));
  EXPECT_NE(mediaHeroTag(t.media()[0], t, 1), mediaHeroTag(t.media()[0], t, 2));
  EXPECT_NE(mediaHeroTag(t.media()[0], t, 1), mediaHeroTag(t.media()[1], t, 1));
  // The tag comes from the values of the medium, the tweet and the number, not from object
  // identity: an equal tweet built anew must give the same tag, or a hero could not find its
  // counterpart.
  EXPECT_EQ(mediaHeroTag(t.media()[0], t, 1), mediaHeroTag(t.media()[0], tweet(pictures(2)), 1));
}

TEST_F(MediaGridTest, PicturesActThroughTheCardsDelegates) {
  int downloads = 0;
  TweetDelegates delegates;
  MediaData got;
  delegates.onDownloadMedia = [&](QWidget*, const MediaData& m) {
    ++downloads;
    got = m;
  };
  const auto t = tweet(pictures(2));
  // The picture is made without a parent, so the test owns it. The menu is declared later and
  // therefore destroyed first, while the picture it came from still exists.
  std::unique_ptr<QWidget> picture(tweetMediaImage(t.media()[1], delegates, "http://h/a.jpg"));
  auto* image = qobject_cast<qel::VelkoImage*>(picture.get());
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->hasContextMenu());
  std::unique_ptr<QMenu> menu(image->createContextMenu());
  // The entry is found by its localised text, so the test does not depend on the language or on
  // the position of the entry in the menu.
  for (auto* action : menu->actions())
    if (action->text() == qel::S::current().download()) action->trigger();
  EXPECT_EQ(downloads, 1);
  EXPECT_EQ(got, t.media()[1]);
}

TEST_F(MediaGridTest, TapsOpenTheGalleryAtThePictureAndGapsDoNothing) {
  auto w = host({402, 400});
  auto* m = card(tweet(pictures(4)), w.get());
  m->setGeometry(0, 0, 402, m->heightForWidth(402));
  settle(w.get());
  auto* grid = m->view();
  // The cells are computed from the grid's real size after layout, so the click lands inside the
  // third picture whatever height the card chose. Index 2 is the bottom left cell.
  const auto cells = TweetImagesLayout::cells(4, grid->size());
  plovix_test::click(grid, cells[2].center());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].second, 2);
  // At a width of 402 the left cell covers x = 0 to 199 and the right one starts at 202, so x =
  // 201 belongs to neither.
  plovix_test::click(grid, QPoint(201, 10));  // the gap
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MediaGridTest, ARightClickOnAPictureOffersItsMenu) {
  auto w = host({402, 400});
  TweetDelegates delegates;
  int shares = 0;
  delegates.onShareMedia = [&](QWidget*, const MediaData&) { ++shares; };
  // Built directly because card() passes empty delegates, and the share entry needs one that
  // counts.
  auto* m = new TweetCardMedia(*container, tweet(pictures(2)), delegates, {}, w.get());
  m->setScreenHeight(1000);
  m->setGeometry(0, 0, 402, m->heightForWidth(402));
  settle(w.get());
  auto* grid = m->view();
  const auto cells = TweetImagesLayout::cells(2, grid->size());
  const QPoint at = cells[1].center();
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->mapToGlobal(at));
  // The event goes to the grid, not to a picture, so the grid has to find the picture under the
  // point itself. sendEvent returns only after handling, and the menu must open without blocking
  // or the checks below would not be reached.
  QApplication::sendEvent(grid, &click);
  // The second picture's own menu, with "Copy Image" first.
  const auto images = grid->findChildren<qel::VelkoImage*>();
  ASSERT_EQ(images.size(), 2);
  const auto menus = images[1]->findChildren<QMenu*>();
  ASSERT_EQ(menus.size(), 1);
  EXPECT_TRUE(images[0]->findChildren<QMenu*>().isEmpty());
  QStringList texts;
  for (auto* action : menus[0]->actions())
    if (!action->isSeparator()) texts << action->text();
  const qel::S& s = qel::S::current();
  EXPECT_EQ(texts,
            QStringList({s.copyImage(), s.openBrowser(), s.download(), s.share(), s.cancel()}));
  for (auto* action : menus[0]->actions())
    if (action->text() == s.share()) action->trigger();
  EXPECT_EQ(shares, 1);
  menus[0]->close();
}

TEST_F(MediaGridTest, SensitiveCoverShownTappedAwayAndOffBySetting) {
  auto w = host({400, 800});
  auto* column = new QVBoxLayout(w.get());
  // The two tweets differ in their id, so uncovering one can be told apart from uncovering the
  // other.
  auto* a = card(tweet(pictures(1), true, "a"), w.get());
  auto* b = card(tweet(pictures(1), true, "b"), w.get());
  column->addWidget(a);
  column->addWidget(b);
  settle(w.get());
  ASSERT_TRUE(a->sensitive()->coverShown());
  EXPECT_TRUE(a->sensitive()->cover()->isVisible());
  EXPECT_EQ(a->sensitive()->cover()->size(), a->sensitive()->size());
  // Its colour: the theme's primary at 0.96 over the picture.
  const QImage shot = a->sensitive()->grab().toImage();
  const QColor corner = shot.pixelColor(5, 5);
  // At 0.96 opacity the picture below can shift a channel by at most 0.04 * 255, about 10, so a
  // tolerance of 12 holds for any picture.
  EXPECT_NEAR(corner.blue(), 0xEE, 12);
  EXPECT_NEAR(corner.red(), 0x21, 12);

  plovix_test::click(a->sensitive()->cover(), QPoint(10, 10));
  EXPECT_FALSE(a->sensitive()->coverShown());
  EXPECT_EQ(a->sensitive()->cover(), nullptr);  // fading out, then gone
  EXPECT_TRUE(b->sensitive()->coverShown());    // only that card's cover goes
  EXPECT_TRUE(opened.empty());                  // the tap did not open the picture

  mediaPrefs().setHidePossiblySensitive(false);
  EXPECT_FALSE(b->sensitive()->coverShown());
  // This card is built while the setting is off and its tweet is not marked sensitive. Turning the
  // setting on again must bring back the cover of `b` and leave this one bare.
  auto* plain = card(tweet(pictures(1), false), w.get());
  mediaPrefs().setHidePossiblySensitive(true);
  EXPECT_FALSE(plain->sensitive()->coverShown());
  EXPECT_EQ(plain->sensitive()->cover(), nullptr);
  EXPECT_TRUE(b->sensitive()->coverShown());
  ASSERT_NE(b->sensitive()->cover(), nullptr);  // back, through the switcher's fade
  EXPECT_EQ(b->sensitive()->cover()->parentWidget()->size(), b->sensitive()->size());
}

TEST_F(MediaGridTest, BadgesAndThumbnails) {
  EXPECT_EQ(ThumbnailDuration(65s).text(), "1:05");
  EXPECT_EQ(MediaThumbnailIcon(MediaGlyph::play, true).sizeHint(), QSize(48, 48));
  EXPECT_EQ(MediaThumbnailIcon(MediaGlyph::play, false).sizeHint(), QSize(66, 66));

  auto w = host({480, 300});
  auto* videoView = new TweetMediaPlayerView(*container, tweet({video(65000ms)}), {}, w.get());
  // The GIF is given no duration, which is why its thumbnail is expected to have no duration
  // badge.
  auto* gifView = new TweetMediaPlayerView(
      *container, tweet({video(std::nullopt, {mediaUrl("g.mp4")}, 1.0, MediaType::gif)}),
      {TweetMediaPlayerView::Kind::gif}, w.get());
  videoView->setGeometry(0, 0, 240, 135);
  gifView->setGeometry(240, 0, 240, 240);
  settle(w.get());
  auto* thumb = qobject_cast<MediaThumbnail*>(videoView->content());
  ASSERT_NE(thumb, nullptr);
  ASSERT_NE(thumb->durationBadge(), nullptr);
  EXPECT_EQ(static_cast<ThumbnailDuration*>(thumb->durationBadge())->text(), "1:05");
  EXPECT_EQ(static_cast<MediaThumbnailIcon*>(thumb->centre())->glyph(), MediaGlyph::play);
  auto* gifThumb = qobject_cast<MediaThumbnail*>(gifView->content());
  ASSERT_NE(gifThumb, nullptr);
  EXPECT_EQ(gifThumb->durationBadge(), nullptr);
  EXPECT_EQ(static_cast<MediaThumbnailIcon*>(gifThumb->centre())->glyph(), MediaGlyph::gif);

  // A tap on the GIF badge starts it muted; the video's play badge with sound.
  plovix_test::click(gifThumb, gifThumb->rect().center());
  EXPECT_NE(gifView->player()->state().dataOrNull(), nullptr);
  EXPECT_TRUE(gifView->player()->state().dataOrNull()->isMuted);
  plovix_test::click(thumb, thumb->rect().center());
  ASSERT_NE(videoView->player()->state().dataOrNull(), nullptr);
  EXPECT_FALSE(videoView->player()->state().dataOrNull()->isMuted);
  // Now the views show their overlays.
  EXPECT_NE(qobject_cast<GifVideoPlayerOverlay*>(gifView->content()), nullptr);
  EXPECT_NE(qobject_cast<VideoPlayerOverlay*>(videoView->content()), nullptr);
}

TEST_F(MediaGridTest, AVideoThatCannotStartSaysSoAndKeepsItsBadge) {
  auto navigator = std::make_shared<plovix_test::FakeNavigator>();
  // The fake navigator has to be in place before the failure, since the message is read from its
  // list of snack bars.
  container->read(rootNavigatorContextProvider.notifier())->setState(navigator);
  engine.failNext = true;
  auto w = host({480, 300});
  auto* view = new TweetMediaPlayerView(
      *container, tweet({video(20000ms, {mediaUrl("v/1x1/broken.mp4")})}), {}, w.get());
  view->setGeometry(w->rect());
  settle(w.get());
  auto* thumb = qobject_cast<MediaThumbnail*>(view->content());
  ASSERT_NE(thumb, nullptr);
  plovix_test::click(thumb, thumb->rect().center());
  // The failure arrives asynchronously: the wait covers the player's state, and the events
  // processed afterwards let the view react to it.
  platform::waitUntil([&] { return view->player()->state().errorOrNull() != nullptr; });
  QApplication::processEvents();
  ASSERT_EQ(navigator->snackBars.size(), 1u);
  EXPECT_EQ(navigator->snackBars[0].text, "the video could not be played");
  // The badge is back for another try.
  EXPECT_NE(qobject_cast<MediaThumbnail*>(view->content()), nullptr);
}

TEST_F(MediaGridTest, AutoplayAfterOneSecondOfVisibilityOnWifiOnly) {
  store->setInt("autoplayVideos", 1);  // only on Wi-Fi
  store->setInt("autoplayMedia", 0);   // GIFs always
  struct Case {
    const char* name;
    ConnectivityResult network;
    bool gif;
    bool starts;
  };
  for (const auto& c :
       std::vector<Case>{{"video on Wi-Fi", ConnectivityResult::wifi, false, true},
                         {"video wired", ConnectivityResult::ethernet, false, false},
                         {"GIF wired", ConnectivityResult::ethernet, true, true}}) {
    network = c.network;
    // Setting `network` alone is not enough: the provider may still hold the previous case's
    // result, so it is invalidated to be read afresh.
    container->invalidate(connectivityProvider);
    auto w = host({480, 300});
    // The case name goes into the address so that each case has a medium of its own, and a player
    // started by one case cannot count for the next.
    const auto t =
        c.gif ? tweet({video(std::nullopt, {mediaUrl(QStringLiteral("g%1.mp4").arg(c.name))}, 1.0,
                             MediaType::gif)})
              : tweet({video(20000ms, {mediaUrl(QStringLiteral("v/1x1/%1.mp4").arg(c.name))})});
    TweetMediaPlayerView::Options o;
    o.kind = c.gif ? TweetMediaPlayerView::Kind::gif : TweetMediaPlayerView::Kind::cardVideo;
    auto* view = new TweetMediaPlayerView(*container, t, o, w.get());
    view->setGeometry(w->rect());
    view->visibility()->report(300);
    // The two steps pin the limit: nothing at 999 ms, a start at exactly 1000 ms. The wired video
    // shows that Ethernet does not count as Wi-Fi, while the GIF starts there under its own
    // setting.
    clock.advance(999ms);
    EXPECT_TRUE(view->player()->state().isUninitialized()) << c.name;
    clock.advance(1ms);
    EXPECT_EQ(view->player()->state().dataOrNull() != nullptr, c.starts) << c.name;
    if (c.starts) {
      EXPECT_TRUE(view->player()->state().dataOrNull()->isMuted) << c.name;
      // Leaving the screen pauses it.
      view->visibility()->report(0);
      EXPECT_FALSE(view->player()->state().dataOrNull()->isPlaying) << c.name;
    }
  }
}

TEST_F(MediaGridTest, AutoplayWaitsForAViewThatStaysVisible) {
  store->setInt("autoplayVideos", 0);
  auto w = host({480, 300});
  auto* view = new TweetMediaPlayerView(*container, tweet({video(20000ms)}), {}, w.get());
  view->visibility()->report(300);
  clock.advance(500ms);
  // The view was visible for 500 ms only. By the end of the next advance 1500 ms have passed since
  // the first report, so a countdown that was not cancelled would have started the video.
  view->visibility()->report(0);  // scrolled away within the second
  clock.advance(1s);
  EXPECT_TRUE(view->player()->state().isUninitialized());
  view->visibility()->report(300);
  // Deleting the view leaves its countdown pending unless the view ends it. Advancing past the
  // second would then run a callback on a destroyed widget, so the test passes by getting through
  // without a crash.
  delete view;  // gone before its second is up
  clock.advance(2s);
  SUCCEED();
}

TEST_F(MediaGridTest, RendersOfTheGrid) {
  struct Case {
    QString name;
    LegacyTweetData tweet;
  };
  const std::vector<Case> cases = {
      {"grid_1.png", tweet(pictures(1, 1.5))},
      {"grid_2.png", tweet(pictures(2))},
      {"grid_3.png", tweet(pictures(3))},
      {"grid_4.png", tweet(pictures(4))},
      {"grid_sensitive.png", tweet(pictures(2), true)},
      {"grid_video.png", tweet({video(65000ms)})},
      {"grid_gif.png", tweet({video(std::nullopt, {mediaUrl("g.mp4")}, 1.0, MediaType::gif)})},
  };
  for (const auto& c : cases) {
    auto w = host({520, 400});
    w->setStyleSheet(QStringLiteral("background: white;"));
    auto* m = card(c.tweet, w.get());
    // The height is known only once the card exists, so the window is resized afterwards to leave
    // 20 pixels on each side. One picture of ratio 1.5 gives 480 / 1.5 = 320, hence a window of
    // 520 x 360.
    const int h = m->heightForWidth(480);
    m->setGeometry(20, 20, 480, h);
    w->resize(520, h + 40);
    settle(w.get());
    waitForPictures(w.get());
    const QImage shot = w->grab().toImage();
    ASSERT_TRUE(shot.save(renderPath(c.name))) << c.name.toStdString();
    // Rounded corners: the card's corner pixel shows the page behind.
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::white)) << c.name.toStdString();
    // This point lies in the first picture for every layout: with two columns a cell is (480 - 2)
    // / 2 = 239 wide, and a quarter of the height stays within the upper row. It catches a render
    // with nothing drawn.
    EXPECT_NE(shot.pixelColor(20 + 100, 20 + h / 4), QColor(Qt::white)) << c.name.toStdString();
  }
}

}  // namespace
