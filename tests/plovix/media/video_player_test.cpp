// The player of one video on the fake engine: stream choice, play, pause,
// seek, mute, replay, quality change, sharing and pausing other videos.
#include "media_fixture.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/widgets/video_player/video_autopause_observer.h"
#include "plovix/core/services/hero_dialog_route.h"
#include "qel/widgets/popup_route.h"

namespace {

using namespace plovix;
using namespace std::chrono_literals;
using platform::VideoTime;
using plovix_test::FakeVideoController;

struct VideoPlayerTest : plovix_test::MediaFixture {
  std::shared_ptr<const platform::state::StateNotifierProvider<VideoPlayerNotifier>> provider;
  platform::state::ProviderSubscription watch;

  // A watched player (as a view holds it).
  std::shared_ptr<VideoPlayerNotifier> player(const VideoPlayerArguments& args) {
    provider = videoPlayerProvider(args);
    watch = container->listen(*provider, [](const VideoPlayerState&) {});
    return container->read(provider->notifier());
  }
  std::shared_ptr<FakeVideoController> current(const VideoPlayerNotifier& p) {
    return std::static_pointer_cast<FakeVideoController>(p.controller());
  }
  void masterPlaylist() {
    server.reply("/media/vid/pl/master.m3u8",
                 {200,
                  {{"Connection", "close"}},
                  {},
                  "#EXTM3U\r\n#EXT-X-STREAM-INF:BANDWIDTH=288000,RESOLUTION=480x270\r\n"
                  "/v/480x270/a.m3u8\r\n#EXT-X-STREAM-INF:BANDWIDTH=2176000,RESOLUTION=1280x720\r\n"
                  "/v/1280x720/a.m3u8\r\n",
                  "application/vnd.apple.mpegurl"});
  }
};

TEST_F(VideoPlayerTest, SourceDependsOnTheDuration) {
  masterPlaylist();
  struct Case {
    std::optional<std::chrono::milliseconds> duration;
    bool playsPlaylist;
  };
  for (const auto& c : {Case{100000ms, true}, Case{99999ms, false}, Case{std::nullopt, true}}) {
    engine.made.clear();
    auto p = player(videoArguments(video(c.duration)));
    platform::runTask(p->initialize());
    const QString url = engine.opened().front()->dataSource();
    if (c.playsPlaylist) {
      // The widest resolution first, resolved against the video origin.
      EXPECT_EQ(url, QString::fromStdString(server.url("/v/1280x720/a.m3u8")));
      const auto* d = p->state().dataOrNull();
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->qualities.size(), 3);
      EXPECT_EQ(d->qualities.back()->label, "Auto");
    } else {
      EXPECT_EQ(url, video(c.duration).bestUrl());
      EXPECT_EQ(p->state().dataOrNull()->quality->label, "Auto");
    }
    // Every stream opens with the service's referrer.
    EXPECT_EQ(engine.opened().front()->headers().front(),
              (QPair<QString, QString>{"Referer", "https://web.example/"}));
  }
}

TEST_F(VideoPlayerTest, PlayPauseSeekMuteAndReplay) {
  auto p = player(videoArguments(video(20000ms)));
  EXPECT_TRUE(p->state().isUninitialized());
  // The stand-in controller before the first start is never opened.
  EXPECT_TRUE(p->controller()->dataSource().isEmpty());
  platform::runTask(p->initialize());
  auto c = current(*p);
  ASSERT_NE(p->state().dataOrNull(), nullptr);
  EXPECT_TRUE(p->state().dataOrNull()->isPlaying);
  EXPECT_FALSE(c->value().isLooping);

  platform::runTask(p->togglePlayback());
  EXPECT_FALSE(p->state().dataOrNull()->isPlaying);
  platform::runTask(p->togglePlayback());
  EXPECT_TRUE(p->state().dataOrNull()->isPlaying);

  // Seeks: 5 s each way, clamped by the controller.
  c->moveTo(3s);
  platform::runTask(p->rewind());
  EXPECT_EQ(c->value().position, VideoTime(0));
  EXPECT_EQ(p->fluidPosition().value(), VideoTime(3s));
  c->moveTo(8s);
  platform::runTask(p->forward());
  EXPECT_EQ(c->value().position, VideoTime(10s));  // the fake's media is 10 s
  EXPECT_TRUE(p->state().dataOrNull()->isFinished);

  // Mute: 0.5 → 0 → 1.
  platform::runTask(c->setVolume(0.5));
  platform::runTask(p->toggleMute());
  EXPECT_TRUE(p->state().dataOrNull()->isMuted);
  platform::runTask(p->toggleMute());
  EXPECT_EQ(c->value().volume, 1.0);

  // The end: finished; play again starts from the beginning.
  c->reachEnd();
  EXPECT_TRUE(p->state().dataOrNull()->isFinished);
  platform::runTask(p->togglePlayback());
  EXPECT_TRUE(p->state().dataOrNull()->isPlaying);
  EXPECT_EQ(p->state().dataOrNull()->position, VideoTime(0));
  EXPECT_FALSE(p->state().dataOrNull()->isFinished);
}

// Near its end the engine may still count the video as playing: the
// control then shows replay, and a tap starts over instead of pausing.
TEST_F(VideoPlayerTest, AFinishedVideoStillPlayingStartsOverOnATap) {
  auto p = player(videoArguments(video(20000ms)));
  platform::runTask(p->initialize());
  auto c = current(*p);
  c->moveTo(VideoTime(9500ms));  // the fake's media is 10 s
  ASSERT_TRUE(p->state().dataOrNull()->isPlaying);
  ASSERT_TRUE(p->state().dataOrNull()->isFinished);
  platform::runTask(p->togglePlayback());
  EXPECT_TRUE(p->state().dataOrNull()->isPlaying);
  EXPECT_EQ(p->state().dataOrNull()->position, VideoTime(0));
}

// What one session showed goes with it: after sign-out the same video
// starts from a new, unopened player.
TEST_F(VideoPlayerTest, APlayerGoesWithTheSession) {
  const auto args = videoArguments(video(20000ms));
  auto p = player(args);
  platform::runTask(p->initialize());
  auto c = current(*p);
  container->drop(sessionScopeProvider);
  EXPECT_FALSE(container->exists(*provider));
  EXPECT_TRUE(c->isDisposed());
  auto next = player(args);
  EXPECT_NE(next, p);
  EXPECT_TRUE(next->state().isUninitialized());
}

TEST_F(VideoPlayerTest, FinishedRule) {
  EXPECT_TRUE(isFinishedAt(9200ms, 10s));
  EXPECT_FALSE(isFinishedAt(9190ms, 10s));
  EXPECT_FALSE(isFinishedAt(5s, VideoTime(0)));
}

TEST_F(VideoPlayerTest, FluidPositionFollowsEvery100msWhilePlaying) {
  auto p = player(videoArguments(video(20000ms)));
  platform::runTask(p->initialize());
  auto c = current(*p);
  c->moveTo(1s);
  clock.advance(99ms);
  EXPECT_EQ(p->fluidPosition().value(), VideoTime(0));
  clock.advance(1ms);
  EXPECT_EQ(p->fluidPosition().value(), VideoTime(1s));
  platform::runTask(p->pauseAsync());
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(VideoPlayerTest, StartMutedSettingAndVolumeArgument) {
  mediaPrefs().setStartVideoPlaybackMuted(true);
  auto p = player(videoArguments(video(20000ms)));
  platform::runTask(p->initialize(1.0));
  EXPECT_TRUE(p->state().dataOrNull()->isMuted);
}

TEST_F(VideoPlayerTest, FailureToOpenShowsAnErrorAndARetryWorks) {
  engine.failNext = true;
  auto p = player(videoArguments(video(20000ms)));
  platform::runTask(p->initialize());
  ASSERT_NE(p->state().errorOrNull(), nullptr);
  engine.failNext = false;
  platform::runTask(p->initialize());
  EXPECT_NE(p->state().dataOrNull(), nullptr);
  // The failed controller was replaced and released.
  EXPECT_EQ(engine.opened().front()->disposeCalls, 1);
}

TEST_F(VideoPlayerTest, QualityChangeKeepsPositionVolumePlayStateAndReferrer) {
  masterPlaylist();
  auto p = player(videoArguments(video(200000ms)));
  platform::runTask(p->initialize());
  auto first = current(*p);
  first->moveTo(4s);
  platform::runTask(first->setVolume(0.3));

  platform::runTask(p->changeQuality(QStringLiteral("1280x720")));  // the current one
  EXPECT_EQ(current(*p), first);

  platform::runTask(p->changeQuality(QStringLiteral("480x270")));
  auto second = current(*p);
  ASSERT_NE(second, first);
  EXPECT_EQ(second->dataSource(), QString::fromStdString(server.url("/v/480x270/a.m3u8")));
  EXPECT_EQ(second->headers().front().first, "Referer");
  EXPECT_EQ(second->value().position, VideoTime(4s));
  EXPECT_EQ(second->value().volume, 0.3);
  EXPECT_TRUE(second->value().isPlaying);
  EXPECT_EQ(first->disposeCalls, 1);
  EXPECT_EQ(p->state().dataOrNull()->quality->label, "480x270");
  // The old controller's changes no longer reach the state.
  first->reachEnd();
  EXPECT_FALSE(p->state().dataOrNull()->isFinished);
}

TEST_F(VideoPlayerTest, AQualityChangeCutShortReleasesTheOldStream) {
  // The player goes away (or another change starts) while the new stream
  // opens: nobody else knows the old one, so the change must release it.
  for (const bool disposeMidway : {true, false}) {
    SCOPED_TRACE(disposeMidway ? "disposed" : "changed again");
    masterPlaylist();
    auto p = player(videoArguments(video(200000ms)));
    platform::runTask(p->initialize());
    auto first = current(*p);
    engine.slowOpen = &clock;
    auto change = p->changeQuality(QStringLiteral("480x270"));
    auto second = current(*p);
    ASSERT_NE(second, first);
    if (disposeMidway) {
      p->dispose();
      EXPECT_EQ(second->disposeCalls, 1);
    } else {
      engine.slowOpen = nullptr;
      platform::runTask(p->changeQuality(QStringLiteral("1280x720")));
      EXPECT_EQ(second->disposeCalls, 1);
    }
    clock.advance(1s);
    platform::runTask(std::move(change));
    EXPECT_EQ(first->disposeCalls, 1);
    engine.slowOpen = nullptr;
    watch.close();
  }
}

TEST_F(VideoPlayerTest, ViewsShareOnePlayerAndASecondVideoPausesTheFirst) {
  const auto argsA = videoArguments(video(20000ms));
  auto a1 = player(argsA);
  const auto holdA = provider;
  auto watchA = std::move(watch);
  // A second view of the same media (the gallery) gets the same player.
  auto a2 = container->read(videoPlayerProvider(argsA)->notifier());
  EXPECT_EQ(a1, a2);

  platform::runTask(a1->initialize());
  EXPECT_TRUE(a1->state().dataOrNull()->isPlaying);

  // A GIF plays beside it and is not registered.
  auto gifProvider = videoPlayerProvider(
      gifArguments(video(std::nullopt, {mediaUrl("g.mp4")}, 1.0, MediaType::gif)));
  auto gifWatch = container->listen(*gifProvider, [](const VideoPlayerState&) {});
  auto gif = container->read(gifProvider->notifier());
  platform::runTask(gif->initialize(0));
  EXPECT_TRUE(current(*gif)->value().isLooping);

  auto b = player(videoArguments(video(30000ms, {mediaUrl("vid/320x180/b.mp4")})));
  platform::runTask(b->initialize());
  EXPECT_TRUE(b->state().dataOrNull()->isPlaying);
  EXPECT_FALSE(a1->state().dataOrNull()->isPlaying);
  EXPECT_TRUE(gif->state().dataOrNull()->isPlaying);
  EXPECT_EQ(container->read(videoPlayerHandlerProvider)->players().size(), 2);

  // The last watcher gone: the player is disposed with its controller and
  // leaves the list.
  auto controllerB = current(*b);
  watch.close();
  QCoreApplication::processEvents();
  clock.advance(1ms);
  EXPECT_FALSE(b->mounted());
  EXPECT_EQ(controllerB->disposeCalls, 1);
  EXPECT_EQ(container->read(videoPlayerHandlerProvider)->players().size(), 1);
}

TEST_F(VideoPlayerTest, PushedPagesPauseVideosButDialogsAndSheetsDoNot) {
  auto p = player(videoArguments(video(20000ms)));
  platform::runTask(p->initialize());
  auto observer = container->read(videoAutoPauseObserver);
  HeroDialogRoute dialog([](qel::Navigator*) { return new QWidget; });
  qel::BottomSheetRoute sheet({});
  observer->didPush(&dialog, nullptr);
  observer->didPush(&sheet, nullptr);
  clock.advance(1ms);
  EXPECT_TRUE(p->state().dataOrNull()->isPlaying);
  qel::SwipeBackPageRoute page([] { return new QWidget; }, false, 300);
  observer->didPush(&page, nullptr);
  EXPECT_TRUE(p->state().dataOrNull()->isPlaying);  // after the next frame
  clock.advance(1ms);
  EXPECT_FALSE(p->state().dataOrNull()->isPlaying);
}

TEST_F(VideoPlayerTest, TextForms) {
  EXPECT_EQ(VideoPlayerState::uninitialized().toString(), "VideoPlayerState.uninitialized()");
  EXPECT_EQ(VideoPlayerState::error("boom").toString(), "VideoPlayerState.error(error: boom)");
  EXPECT_TRUE(videoArguments(video(1000ms))
                  .toString()
                  .startsWith("VideoPlayerArguments(m3u8Url: " + mediaUrl("vid/pl/master.m3u8") +
                              ", mediaData: "));
}

}  // namespace
