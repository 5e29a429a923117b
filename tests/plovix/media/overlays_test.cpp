// The overlays over a playing video on the fake engine and the virtual
// clock: the control row, the centre icon, the buffering spinner, hiding
// controls, double taps and the progress bar; with renders.
#include "media_fixture.h"
#include "plovix/components/tweet/widgets/media/video_overlays.h"
#include "plovix/components/widgets/video_player/progress_bar.h"
#include "plovix/components/widgets/video_player/video_surface.h"
#include "qel/l10n/l10n.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/list_tile.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

using namespace plovix;
using namespace std::chrono_literals;
using Kind = VideoPlayerOverlay::Kind;
using platform::VideoTime;
using plovix_test::FakeVideoController;

struct OverlayTest : plovix_test::MediaFixture {
  std::shared_ptr<const platform::state::StateNotifierProvider<VideoPlayerNotifier>> provider;
  platform::state::ProviderSubscription watch;
  std::shared_ptr<VideoPlayerNotifier> player;
  std::unique_ptr<QWidget> window;
  VideoPlayerOverlay* overlay = nullptr;
  int taps = 0;

  void start(std::optional<std::chrono::milliseconds> duration = 20000ms) {
    provider = videoPlayerProvider(videoArguments(video(duration)));
    watch = container->listen(*provider, [](const VideoPlayerState&) {});
    player = container->read(provider->notifier());
    platform::runTask(player->initialize());
    controller()->mediaDuration = 20s;
    auto v = controller()->value();
    v.duration = 20s;
    controller()->setValue(v);
    controller()->setFrame(plovix_test::testFrame());
  }
  FakeVideoController* controller() {
    return static_cast<FakeVideoController*>(player->controller().get());
  }
  void show(Kind kind, bool fullscreen = false) {
    window = host({640, 360});
    VideoPlayerOverlay::Options o;
    o.fullscreen = fullscreen;
    o.onTap = [this] { ++taps; };
    if (kind == Kind::staticOverlay)
      overlay =
          new StaticVideoPlayerOverlay(new VideoSurface(player), player, clock, o, window.get());
    else
      overlay =
          new DynamicVideoPlayerOverlay(new VideoSurface(player), player, clock, o, window.get());
    overlay->setGeometry(window->rect());
    settle(window.get());
  }
  void render(const QString& name) {
    QApplication::processEvents();
    const QImage shot = window->grab().toImage();
    ASSERT_TRUE(shot.save(renderPath(name)));
  }
  bool playing() { return player->state().dataOrNull()->isPlaying; }
};

TEST_F(OverlayTest, StaticOverlayInACard) {
  start();
  show(Kind::staticOverlay);
  ASSERT_TRUE(playing());
  // A tap on a playing video opens the gallery; on a paused one it plays.
  overlay->tapVideo();
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(playing());
  platform::runTask(player->togglePlayback());
  overlay->tapVideo();
  EXPECT_TRUE(playing());
  EXPECT_EQ(taps, 1);
  // The controls stay, whatever the play state.
  EXPECT_TRUE(overlay->controls()->isVisible());
  controller()->moveTo(65s);
  EXPECT_EQ(overlay->progressText(), "1:05 / 0:20");
  controller()->moveTo(4s);
  EXPECT_EQ(overlay->progressText(), "0:04 / 0:20");
  EXPECT_EQ(overlay->playbackButton()->glyph(), MediaGlyph::pause);
  platform::runTask(player->toggleMute());
  EXPECT_EQ(overlay->muteButton()->glyph(), MediaGlyph::volumeOff);
  // One stream (a short video's Auto and two sizes): a quality button.
  EXPECT_TRUE(overlay->qualityButton()->isVisibleTo(overlay));
  EXPECT_EQ(static_cast<GlyphButton*>(overlay->lastButton())->glyph(), MediaGlyph::openInFull);
  clock.advance(100ms);  // the bar's position follows
  EXPECT_EQ(player->fluidPosition().value(), VideoTime(4s));
  render(QStringLiteral("overlay_static_card.png"));

  // Layout facts: the control row sits at the bottom over the full width.
  EXPECT_EQ(overlay->controls()->geometry().bottom(), overlay->height() - 1);
  EXPECT_EQ(overlay->controls()->width(), overlay->width());
}

TEST_F(OverlayTest, CentreIconFlashesAndShowsReplayAtTheEnd) {
  start();
  show(Kind::staticOverlay);
  EXPECT_EQ(overlay->centreIcon(), nullptr);
  platform::runTask(player->togglePlayback());
  ASSERT_NE(overlay->centreIcon(), nullptr);
  EXPECT_EQ(overlay->centreIcon()->glyph(), MediaGlyph::pause);
  platform::runTask(player->togglePlayback());
  EXPECT_EQ(overlay->centreIcon()->glyph(), MediaGlyph::play);
  controller()->reachEnd();
  EXPECT_EQ(overlay->centreIcon()->glyph(), MediaGlyph::replay);
  EXPECT_EQ(overlay->centreIcon()->opacity(), 0.0);  // fading in
  overlay->centreIcon()->finish();
  EXPECT_EQ(overlay->centreIcon()->opacity(), 1.0);
  render(QStringLiteral("overlay_replay.png"));
  // Replay: playing again from the start, the badge gives way to the flash.
  overlay->tapVideo();
  EXPECT_TRUE(playing());
  EXPECT_EQ(overlay->centreIcon()->glyph(), MediaGlyph::play);
}

TEST_F(OverlayTest, ANewerMotionDropsADelayedOne) {
  MediaThumbnailIcon icon(std::nullopt, false);
  icon.animate(MediaThumbnailIcon::Motion::fadeIn, 300ms, &clock, 500ms);
  EXPECT_EQ(icon.opacity(), 0.0);
  icon.animate(MediaThumbnailIcon::Motion::flash, 100ms);
  EXPECT_EQ(icon.opacity(), 1.0);
  clock.advance(500ms);
  EXPECT_EQ(icon.opacity(), 1.0);
}

TEST_F(OverlayTest, BufferingSpinnerAppearsOnlyAfterHalfASecond) {
  start();
  show(Kind::staticOverlay);
  controller()->setBuffering(true);
  auto* spinner = overlay->bufferingIcon();
  ASSERT_NE(spinner, nullptr);
  EXPECT_TRUE(spinner->isSpinner());
  EXPECT_EQ(spinner->opacity(), 0.0);
  clock.advance(499ms);
  EXPECT_FALSE(spinner->isRunning());
  clock.advance(1ms);
  EXPECT_TRUE(spinner->isRunning());
  // A short stall: nothing shows, and the pending wait does nothing.
  controller()->setBuffering(false);
  EXPECT_EQ(overlay->bufferingIcon(), nullptr);
  controller()->setBuffering(true);
  controller()->setBuffering(false);
  clock.advance(1s);
  EXPECT_EQ(overlay->bufferingIcon(), nullptr);
}

TEST_F(OverlayTest, DynamicControlsHideWhilePlaying) {
  start();
  show(Kind::dynamicOverlay);
  // Playing at the start: hidden, and taps go through them.
  EXPECT_FALSE(overlay->actionsShown());
  EXPECT_TRUE(overlay->controls()->testAttribute(Qt::WA_TransparentForMouseEvents));
  // A tap shows them without pausing; 4 s later they hide again.
  overlay->tapVideo();
  EXPECT_TRUE(overlay->actionsShown());
  EXPECT_FALSE(overlay->controls()->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(playing());
  clock.advance(3999ms);
  EXPECT_TRUE(overlay->actionsShown());
  clock.advance(1ms);
  EXPECT_FALSE(overlay->actionsShown());
  // Shown, a second tap pauses and they stay.
  overlay->tapVideo();
  overlay->tapVideo();
  EXPECT_FALSE(playing());
  clock.advance(5s);
  EXPECT_TRUE(overlay->actionsShown());
  overlay->finishControlsAnimation();
  render(QStringLiteral("overlay_gallery_paused.png"));
  // A tap that resumes hides them at once.
  overlay->tapVideo();
  EXPECT_TRUE(playing());
  EXPECT_FALSE(overlay->actionsShown());
  // The end shows them.
  controller()->reachEnd();
  EXPECT_TRUE(overlay->actionsShown());
}

TEST_F(OverlayTest, FullscreenPageHasTheCloseButton) {
  start();
  show(Kind::dynamicOverlay, true);
  EXPECT_EQ(static_cast<GlyphButton*>(overlay->lastButton())->glyph(), MediaGlyph::closeFullscreen);
}

TEST_F(OverlayTest, OverlayDroppedBeforeItsTimerFires) {
  start();
  show(Kind::dynamicOverlay);
  overlay->tapVideo();
  delete overlay;
  clock.advance(5s);  // the pending hide does nothing
  SUCCEED();
}

TEST_F(OverlayTest, DoubleTapsSkipOnTheOuterThirds) {
  start();
  show(Kind::dynamicOverlay);
  controller()->moveTo(8s);
  overlay->doubleTapAt(320);  // the middle third
  EXPECT_EQ(controller()->value().position, VideoTime(8s));
  EXPECT_EQ(overlay->seekIcon(false), nullptr);
  overlay->doubleTapAt(600);
  auto* first = overlay->seekIcon(true);
  overlay->doubleTapAt(600);
  EXPECT_EQ(controller()->value().position, VideoTime(18s));
  EXPECT_NE(overlay->seekIcon(true), first);  // a fresh flash each time
  EXPECT_EQ(overlay->seekIcon(true)->glyph(), MediaGlyph::fastForward);
  overlay->doubleTapAt(10);
  EXPECT_EQ(controller()->value().position, VideoTime(13s));
}

// A click taps once the double-click time is over; a double click seeks
// and runs no tap.
TEST_F(OverlayTest, ADoubleClickSeeksWithoutAlsoTapping) {
  start();
  show(Kind::staticOverlay);
  ASSERT_TRUE(playing());
  controller()->moveTo(8s);
  const QPointF right(600, 180);
  auto send = [&](QEvent::Type type) {
    QMouseEvent e(type, right, overlay->mapToGlobal(right), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(overlay, &e);
  };
  send(QEvent::MouseButtonPress);
  send(QEvent::MouseButtonRelease);
  send(QEvent::MouseButtonDblClick);
  send(QEvent::MouseButtonRelease);
  clock.advance(2s);
  EXPECT_EQ(controller()->value().position, VideoTime(13s));
  EXPECT_EQ(taps, 0);
  EXPECT_TRUE(playing());

  send(QEvent::MouseButtonPress);
  send(QEvent::MouseButtonRelease);
  EXPECT_EQ(taps, 0);  // not yet: a second click may follow
  clock.advance(2s);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(controller()->value().position, VideoTime(13s));
}

TEST_F(OverlayTest, QualitySheetListsTheChoicesWithTheCurrentSelected) {
  start();
  const auto* d = player->state().dataOrNull();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->qualities.size(), 3);  // Auto, 320x180, 640x360
  QStringList chosen;
  int closes = 0;
  const auto rows = qualitySheetChildren(
      *d, [&](const QString& l) { chosen << l; }, [&] { ++closes; });
  ASSERT_EQ(rows.size(), 4);
  QStringList titles;
  for (int i = 1; i < rows.size(); ++i) {
    auto* tile = static_cast<qel::QelRadioTileBase*>(rows[i]);
    titles << tile->titleText()->text();
    EXPECT_EQ(tile->radio()->selected(), i == 1) << i;
  }
  EXPECT_EQ(titles, (QStringList{"Auto", "320x180", "640x360"}));
  for (int i : {1, 3}) {
    rows[i]->resize(300, 48);
    plovix_test::click(rows[i], QPoint(150, 24));
  }
  EXPECT_EQ(chosen, QStringList{"640x360"});  // the current one changes nothing
  EXPECT_EQ(closes, 2);
  qDeleteAll(rows);

  // The header comes from the catalogue, in the language loaded.
  for (const auto& [language, header] :
       {std::pair{"en", "Video Quality"}, std::pair{"de", "Videoqualität"}}) {
    qel::S::load(qel::Locale{QString::fromLatin1(language), std::nullopt, std::nullopt});
    const auto again = qualitySheetChildren(
        *d, [](const QString&) {}, [] {});
    auto* title = again[0]->findChild<qel::ElidedText*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QString::fromUtf8(header));
    qDeleteAll(again);
  }
  qel::resetLocalisationForTesting();
}

TEST_F(OverlayTest, ProgressBarSeeksAndDraws) {
  EXPECT_EQ(progressFillWidth(100, 0.5), 50);
  EXPECT_EQ(progressFillWidth(100, 1.7), 100);
  EXPECT_EQ(progressFillWidth(100, std::nan("")), 0);
  EXPECT_EQ(progressFillWidth(0, 0.5), 0);
  EXPECT_EQ(progressFillWidth(100, INFINITY), 100);
  // A layer fills nothing before its track has been measured.
  CustomVideoPlayerProgressIndicator layer(Qt::white, Qt::transparent);
  layer.setProgress(0.5);
  EXPECT_EQ(layer.fillWidth(), 0);
  layer.resize(100, 10);
  layer.show();
  EXPECT_EQ(layer.fillWidth(), 50);
  layer.hide();

  start();
  window = host({400, 40});
  auto* bar = new VideoPlayerProgressIndicator(player, window.get());
  bar->setGeometry(0, 0, 400, 20);
  settle(window.get());
  EXPECT_FALSE(bar->indeterminate());
  auto press = [&](QEvent::Type type, double x, Qt::MouseButtons buttons) {
    QWidget* seeker = bar->seeker();
    QMouseEvent e(type, QPointF(x, 10), seeker->mapToGlobal(QPointF(x, 10)), Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(seeker, &e);
  };
  press(QEvent::MouseButtonPress, 200, Qt::LeftButton);
  EXPECT_EQ(controller()->value().position, VideoTime(10s));
  EXPECT_EQ(player->fluidPosition().value(), VideoTime(10s));
  EXPECT_DOUBLE_EQ(bar->positionProgress(), 0.5);
  press(QEvent::MouseButtonRelease, 200, Qt::NoButton);
  // A drag over a playing video pauses it, and it plays again after.
  ASSERT_TRUE(playing());
  press(QEvent::MouseButtonPress, 0, Qt::LeftButton);
  press(QEvent::MouseMove, 500, Qt::LeftButton);
  EXPECT_FALSE(playing());
  EXPECT_EQ(controller()->value().position, VideoTime(20s));  // clamped
  EXPECT_GT(bar->positionProgress(), 1.0);                    // full layer
  press(QEvent::MouseButtonRelease, 500, Qt::NoButton);
  EXPECT_TRUE(playing());

  // Before the controller opens: the moving indicator, taps do nothing.
  const auto before = engine.made.size();
  provider = videoPlayerProvider(videoArguments(video(30000ms, {mediaUrl("vid/1x1/c.mp4")})));
  watch = container->listen(*provider, [](const VideoPlayerState&) {});
  auto fresh = container->read(provider->notifier());
  EXPECT_EQ(engine.made.size(), before + 1);
  auto* idle = new VideoPlayerProgressIndicator(fresh, window.get());
  EXPECT_TRUE(idle->indeterminate());
  delete idle;
}

TEST_F(OverlayTest, GifOverlayShowsItsBadgeOnlyWhileStanding) {
  auto gifProvider = videoPlayerProvider(
      gifArguments(video(std::nullopt, {mediaUrl("g.mp4")}, 1.0, MediaType::gif)));
  auto gifWatch = container->listen(*gifProvider, [](const VideoPlayerState&) {});
  player = container->read(gifProvider->notifier());
  platform::runTask(player->initialize(0));
  window = host({300, 300});
  auto* gif =
      new GifVideoPlayerOverlay(new VideoSurface(player), player, false, {}, {}, window.get());
  gif->setGeometry(window->rect());
  settle(window.get());
  EXPECT_FALSE(gif->badgeShown());
  plovix_test::click(gif, gif->rect().center());
  EXPECT_FALSE(playing());
  EXPECT_TRUE(gif->badgeShown());
  EXPECT_EQ(gif->badge()->glyph(), MediaGlyph::gif);
}

}  // namespace
