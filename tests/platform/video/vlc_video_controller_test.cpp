// The libVLC controller on a real two-second clip made by ffmpeg and
// served by the local fake server with Range and a checked referrer.
#include "platform/video/vlc_video_controller.h"

#include "fake_server.h"
#include "platform/async/run_task.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using platform::VideoTime;

constexpr char kReferrer[] = "https://web.example/";

class VlcControllerTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so the encoding is paid for once. Each failure on the
  // way returns early and leaves the clip empty, which SetUp() turns into a skip instead of a
  // failed test.
  static void SetUpTestSuite() {
    // Set before a controller exists or the engine is asked whether it can start. The dummy audio
    // output lets the tests run without a sound device.
    platform::setVlcEngineArguments({QStringLiteral("--aout=dummy")});
    // Allocated ahead of the early returns, because SetUp() dereferences the pointer whether or
    // not a clip was made.
    clip_ = new std::string;
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) return;
    static QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("clip.mp4"));
    QProcess p;
    // Two generated inputs, a picture and a tone, give two seconds at 25 frames a second. The 320
    // pixel width and the length are checked later, so they must change together. With faststart
    // the index sits ahead of the media data, where a player reading over HTTP meets it first.
    p.start(ffmpeg, {"-v",         "error",
                     "-f",         "lavfi",
                     "-i",         "testsrc=duration=2:size=320x180:rate=25",
                     "-f",         "lavfi",
                     "-i",         "sine=frequency=440:duration=2",
                     "-c:v",       "libx264",
                     "-pix_fmt",   "yuv420p",
                     "-c:a",       "aac",
                     "-shortest",  "-movflags",
                     "+faststart", "-y",
                     out});
    // The wait also returns false when the process did not start, and after a minute it gives up.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return;
    QFile f(out);
    if (f.open(QIODevice::ReadOnly)) *clip_ = f.readAll().toStdString();
  }
  static void TearDownTestSuite() {
    delete clip_;
    clip_ = nullptr;
  }

  // A skip here keeps the test body from running, but TearDown() still follows.
  void SetUp() override {
    if (clip_->empty()) GTEST_SKIP() << "ffmpeg could not make the test clip";
    if (!platform::vlcEngineAvailable()) GTEST_SKIP() << "libVLC cannot start here";
    // Answers only with the right referrer; the server cuts byte ranges.
    server.setFallback([](const plovix_test::RecordedRequest& r) {
      plovix_test::ScriptedReply reply;
      // The path is looked at before the referrer, so an unknown file gives 404 even with the
      // right header.
      if (r.path != "/media/clip.mp4") {
        reply.status = 404;
        return reply;
      }
      // An absent header becomes an empty string and is refused like a wrong one.
      if (r.header("Referer").value_or("") != kReferrer) {
        reply.status = 403;
        return reply;
      }
      reply.body = *clip_;
      reply.contentType = "video/mp4";
      return reply;
    });
  }

  // By now the test's local controllers are gone, while the server, a fixture member, still
  // stands. Waiting here keeps a player that is still being released from outliving the server it
  // reads from.
  void TearDown() override { platform::waitForVlcReleases(); }

  QString clipUrl() const { return QString::fromStdString(server.url("/media/clip.mp4")); }

  // Shared by the whole suite. It is null outside it, and empty when no clip could be made.
  static std::string* clip_;
  plovix_test::FakeServer server;
};

std::string* VlcControllerTest::clip_ = nullptr;

// Frames are drawn at most 1920 by 1920 whichever side is long, in the
// video's proportions, however extreme its announced size.
TEST(VlcFrameSize, BothSidesAreCapped) {
  using Size = std::pair<unsigned, unsigned>;
  // 3840x2160 is halved to 1920x1080. For 2x4000000000 the width would shrink to far less than one
  // pixel, so it is raised to 1, as are the sides of an empty frame. 4000000000 still fits 32
  // bits, but its product with 1920 does not, so the scaling needs wider arithmetic.
  struct Case {
    Size in, out;
  } cases[] = {
      {{1280, 720}, {1280, 720}},
      {{3840, 2160}, {1920, 1080}},
      {{1080, 1920}, {1080, 1920}},
      {{2160, 3840}, {1080, 1920}},
      {{2, 4000000000u}, {1, 1920}},
      {{4000000000u, 4000000000u}, {1920, 1920}},
      {{0, 0}, {1, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::fittedFrameSize(c.in.first, c.in.second), c.out)
        << c.in.first << "x" << c.in.second;
}

TEST_F(VlcControllerTest, PlaysTheClipToItsEndAndReleasesThePlayer) {
  auto controller = platform::createVlcVideoController(
      clipUrl(), {{QStringLiteral("Referer"), QString::fromLatin1(kReferrer)},
                  {QStringLiteral("origin"), QStringLiteral("https://web.example")}});
  int changes = 0;
  controller->addListener([&] { ++changes; });
  platform::runTask(controller->initialize());

  // Opened paused on its first frame, with its length known.
  const auto& v = controller->value();
  EXPECT_TRUE(v.isInitialized);
  EXPECT_FALSE(v.isPlaying);
  // The nominal length is 2000 ms. The margins leave room for audio and video that end on whole
  // frames of different lengths.
  EXPECT_GE(v.duration, 1900ms);
  EXPECT_LE(v.duration, 2200ms);

  platform::runTask(controller->setVolume(0.5));
  EXPECT_DOUBLE_EQ(controller->value().volume, 0.5);
  platform::runTask(controller->play());
  // Playback advances on its own after play() completes, so position, frame and end are each
  // awaited, for up to 20 seconds.
  platform::waitUntil([&] { return controller->value().position > VideoTime(0); }, 20s);
  platform::waitUntil([&] { return !controller->frame().isNull(); }, 20s);
  EXPECT_EQ(controller->frame().width(), 320);
  platform::waitUntil([&] { return !controller->value().isPlaying; }, 20s);
  // The last reported position may lag behind the end: with a duration of 2000 ms, 1200 ms is
  // enough.
  EXPECT_GE(controller->value().position, controller->value().duration - 800ms);
  EXPECT_GT(changes, 2);

  // Play at the end replays from the start.
  platform::runTask(controller->play());
  // The end position was at least 1900 - 800 = 1100 ms, so a position under one second cannot be
  // left over from the first run. It shows that the controller went back.
  platform::waitUntil(
      [&] { return controller->value().isPlaying && controller->value().position < 1s; }, 20s);
  platform::runTask(controller->pause());
  // Checked without waiting: the value must already say paused when the pause task completes.
  EXPECT_FALSE(controller->value().isPlaying);

  // Every request carried the referrer, and the engine read by ranges.
  const auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  bool ranged = false;
  // The referrer is required of each request, but a range of only one, since a player may open
  // with a plain request.
  for (const auto& r : requests) {
    EXPECT_EQ(r.header("Referer").value_or(""), kReferrer);
    ranged = ranged || r.header("Range").has_value();
  }
  EXPECT_TRUE(ranged);

  controller->dispose();
  EXPECT_TRUE(controller->isDisposed());
  EXPECT_FALSE(platform::runTask(controller->position()).has_value());
  // Nothing changes after disposal.
  const int before = changes;
  // After disposal a command still completes, so callers awaiting it do not hang, but it notifies
  // no listener.
  platform::runTask(controller->play());
  EXPECT_EQ(changes, before);
  // The handle goes before the wait, so a release begun by dropping it is waited for as well.
  controller.reset();
  platform::waitForVlcReleases();
}

TEST_F(VlcControllerTest, ASourceThatCannotOpenFailsInitialisation) {
  // No referrer: the server refuses; a missing file: 404.
  for (const auto& [url, headers] : std::vector<std::pair<QString, platform::VideoHeaders>>{
           {clipUrl(), {}},
           {QString::fromStdString(server.url("/media/missing.mp4")),
            {{QStringLiteral("Referer"), QString::fromLatin1(kReferrer)}}}}) {
    auto controller = platform::createVlcVideoController(url, headers);
    // Creating the controller does not report a bad source; the error comes out of the
    // initialize() task.
    EXPECT_THROW(platform::runTask(controller->initialize()), platform::VideoOpenError)
        << url.toStdString();
    EXPECT_FALSE(controller->value().isInitialized);
    controller->dispose();
  }
}

// A stream the engine reads to its end without drawing a frame did not
// play: it ends as an error (at opening or on play), never as a video that
// reached its end.
TEST_F(VlcControllerTest, AStreamThatGivesNoFrameIsAnErrorNotAnEnd) {
  std::string garbage;
  // A fixed formula yields the same bytes on every run: 13 for i = 0, then 7932 % 251 = 151 for i
  // = 1.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251);
  // Takes the place of the fixture's answer: any path gets these bytes, with no referrer check, so
  // a refusal cannot be the cause of the error.
  server.setFallback([garbage](const plovix_test::RecordedRequest&) {
    plovix_test::ScriptedReply reply;
    reply.body = garbage;
    reply.contentType = "video/mp4";
    return reply;
  });
  auto controller = platform::createVlcVideoController(
      QString::fromStdString(server.url("/media/broken.mp4")),
      {{QStringLiteral("Referer"), QString::fromLatin1(kReferrer)}});
  // Both outcomes are allowed, as the engine may notice the bad data while opening or only once it
  // plays.
  bool opened = true;
  try {
    platform::runTask(controller->initialize());
  } catch (const platform::VideoOpenError&) {
    opened = false;
  }
  if (opened) {
    platform::runTask(controller->play());
    // The second condition is the wrong outcome. Ending the wait on it lets the expectation below
    // report it without using up the time limit.
    platform::waitUntil(
        [&] {
          return controller->value().errorDescription.has_value() ||
                 (!controller->value().isPlaying && !controller->frame().isNull());
        },
        20s);
    EXPECT_TRUE(controller->value().errorDescription.has_value());
  }
  EXPECT_TRUE(controller->frame().isNull());
  controller->dispose();
}

TEST_F(VlcControllerTest, OnlyWebAddressesPlay) {
  // Sources come from tweets and playlists: a local file the engine could
  // open (it plays when served) must not.
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("clip.mp4")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(clip_->data(), static_cast<qint64>(clip_->size()));
  // Closing flushes the bytes, so the file on disk is complete and its content gives no reason for
  // a refusal.
  file.close();
  const QStringList urls{QUrl::fromLocalFile(file.fileName()).toString(),
                         QStringLiteral("screen://"), QStringLiteral("smb://host/clip.mp4")};
  for (const QString& url : urls) {
    auto controller = platform::createVlcVideoController(url, {});
    EXPECT_THROW(platform::runTask(controller->initialize()), platform::VideoOpenError)
        << url.toStdString();
    EXPECT_FALSE(controller->value().isInitialized);
    controller->dispose();
  }
}

TEST_F(VlcControllerTest, DisposedWhileOpeningTheOpenFails) {
  auto controller = platform::createVlcVideoController(
      clipUrl(), {{QStringLiteral("Referer"), QString::fromLatin1(kReferrer)}});
  bool failed = false;
  // The controller and the flag are parameters, not captures: the lambda object dies at the end of
  // this statement, while parameters live on in the coroutine's frame. The task starts at once and
  // runs until initialize() suspends.
  auto task = [](platform::VideoControllerPtr c, bool& failed) -> QCoro::Task<void> {
    try {
      co_await c->initialize();
    } catch (const platform::VideoOpenError&) {
      failed = true;
    }
  }(controller, failed);
  // No event loop runs between this call and the checks, so dispose() itself has to resume the
  // waiting open with its error.
  controller->dispose();
  EXPECT_TRUE(failed);
  EXPECT_FALSE(controller->value().isInitialized);
}

TEST_F(VlcControllerTest, SeekBeforeInitialisationIsIgnored) {
  auto controller = platform::createVlcVideoController(clipUrl(), {});
  // The task must complete although nothing is open yet, and the requested second must not show up
  // in the value.
  platform::runTask(controller->seekTo(1s));
  EXPECT_EQ(controller->value().position, VideoTime(0));
  controller->dispose();
}

}  // namespace
