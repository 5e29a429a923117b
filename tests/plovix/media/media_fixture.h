/*
 * Test support that lets media widgets run without a real player, network or passing time. SetUp
 * builds a provider container whose overrides lead to the fixture's own store, engine, server and
 * clock, and `host` puts widgets in a scope over that container. When a player asks for a
 * controller, the engine makes a fake one and keeps it, so a test can later fetch it and drive its
 * value by hand. Pictures travel the full way through HTTP from the fake server. TearDown drops
 * the container while the members it borrows are still alive.
 */
#pragma once
// A fake playback engine, media and tweets, and a provider container with
// a virtual clock, a preference store in a temporary folder and the fake
// server as the video origin and picture host.

#include "fake_server.h"
#include "platform/async/clock.h"
#include "platform/async/run_task.h"
#include "platform/prefs/preference_store.h"
#include "platform/state/container.h"
#include "platform/state/provider_scope.h"
#include "platform/video/video_controller.h"
#include "plovix/api/twitter/data/tweet_data.h"
#include "plovix/components/widgets/video_player/video_player_notifier.h"
#include "plovix/core/preferences/media_preferences.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/service_settings.h"
#include "plovix/core/services/connectivity.h"
#include "qel/theme/theme_scope.h"
#include "qel/theme/velko_theme.h"
#include "widget_helpers.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace plovix_test {

using namespace std::chrono_literals;
using platform::VideoTime;

// Plays by hand: tests move its position, buffering and end.
class FakeVideoController : public platform::VideoController {
 public:
  using VideoController::setValue;
  using VideoController::VideoController;

  // Counts the attempt before anything can fail, so failed opens show in `initCalls` too. With
  // `slowOpen` set the failure also comes a second late, after the wait. The exception is thrown
  // inside the coroutine and reaches whoever awaits the task.
  QCoro::Task<void> initialize() override {
    ++initCalls;
    if (slowOpen) {
      auto wait = slowOpen->sleep(1s);
      co_await wait;
    }
    if (failInit || dataSource().isEmpty()) throw platform::VideoOpenError("cannot open");
    auto v = value();
    v.isInitialized = true;
    v.duration = mediaDuration;
    v.buffered = {{VideoTime(0), VideoTime(0)}};
    setValue(v);
    co_return;
  }
  QCoro::Task<void> play() override {
    // Does nothing until initialize() has succeeded, nor after disposal; pause() and seekTo() keep
    // the same rule.
    if (isDisposed() || !value().isInitialized) co_return;
    auto v = value();
    if (v.position >= v.duration) v.position = VideoTime(0);  // replay: from the start
    v.isPlaying = true;
    setValue(v);
  }
  QCoro::Task<void> pause() override {
    if (isDisposed() || !value().isInitialized) co_return;
    auto v = value();
    v.isPlaying = false;
    setValue(v);
  }
  QCoro::Task<void> seekTo(VideoTime t) override {
    if (isDisposed() || !value().isInitialized) co_return;
    auto v = value();
    // Holds the target within the media: with 10s of it, 12s lands on 10s and -1s on 0.
    v.position = std::clamp(t, VideoTime(0), v.duration);
    setValue(v);
  }
  QCoro::Task<void> setVolume(double volume) override {
    // Needs no opened source, so a volume set before initialize() is kept: that one starts from
    // the current value and changes only its own fields.
    auto v = value();
    v.volume = volume;
    setValue(v);
    co_return;
  }
  QCoro::Task<void> setLooping(bool looping) override {
    auto v = value();
    v.isLooping = looping;
    setValue(v);
    co_return;
  }
  QCoro::Task<std::optional<VideoTime>> position() override {
    if (isDisposed()) co_return std::nullopt;
    co_return value().position;
  }
  void dispose() override {
    // Counted on each call, so a test can tell a second disposal from a single one.
    ++disposeCalls;
    markDisposed();
  }
  QImage frame() const override { return frame_; }

  // Test drivers.
  void moveTo(VideoTime t) {
    auto v = value();
    v.position = t;
    // Pretends that 3s beyond the position are loaded, capped at the end: in 10s of media, 2s
    // gives a range up to 5s and 8s gives one up to 10s. The position itself is not clamped here.
    v.buffered = {{VideoTime(0), std::min(v.duration, t + 3s)}};
    setValue(v);
  }
  void setBuffering(bool b) {
    auto v = value();
    v.isBuffering = b;
    setValue(v);
  }
  // Leaves the position at the duration, which is what makes the next play() start again from
  // zero.
  void reachEnd() {
    auto v = value();
    v.position = v.duration;
    v.isPlaying = false;
    setValue(v);
  }
  void setFrame(QImage image) {
    frame_ = std::move(image);
    // The picture is not part of the value, so listeners need this separate notice.
    notifyFrame();
  }

  bool failInit = false;
  platform::Clock* slowOpen = nullptr;  // set: opening takes a second on it
  int initCalls = 0;
  int disposeCalls = 0;
  // Read when initialize() runs; set it before that for the value to carry it.
  VideoTime mediaDuration = 10s;
  QImage frame_;
};

// Makes fake controllers and keeps every one it made.
struct FakeEngine {
  // Shared ownership keeps a controller readable after its player has let go of it, so its call
  // counts can still be checked.
  std::vector<std::shared_ptr<FakeVideoController>> made;
  // Stays in force until a test clears it: every controller made with a source in the meantime
  // fails to open.
  bool failNext = false;
  platform::Clock* slowOpen = nullptr;
  platform::VideoControllerFactory factory() {
    // Captures the engine by pointer, so the engine must outlive the factory and stay where it is.
    // `failNext` and `slowOpen` are read as each controller is made; changing them later leaves
    // earlier controllers as they were.
    return [this](const QString& url, const platform::VideoHeaders& headers) {
      auto c = std::make_shared<FakeVideoController>(url, headers);
      if (!url.isEmpty() && failNext) c->failInit = true;
      c->slowOpen = slowOpen;
      made.push_back(c);
      return c;
    };
  }
  // The controllers that were given a source.
  std::vector<std::shared_ptr<FakeVideoController>> opened() const {
    std::vector<std::shared_ptr<FakeVideoController>> r;
    for (const auto& c : made)
      if (!c->dataSource().isEmpty()) r.push_back(c);
    return r;
  }
};

// A test card frame of a video: a colour sweep with a circle.
inline QImage testFrame(QSize size = {640, 360}) {
  QImage img(size, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, size.width(), size.height());
  g.setColorAt(0, QColor(0x1E, 0x3C, 0x72));
  g.setColorAt(1, QColor(0x2A, 0x52, 0x98).lighter(150));
  p.fillRect(img.rect(), g);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0xF7, 0xB7, 0x33));
  p.setPen(Qt::NoPen);
  // Shapes are placed by fractions of the size, so any size gives the same scene: at 640x360 the
  // circle sits at (448, 144) with a radius of 64.8.
  p.drawEllipse(QPointF(size.width() * 0.7, size.height() * 0.4), size.height() * 0.18,
                size.height() * 0.18);
  p.setBrush(QColor(0x10, 0x20, 0x30, 180));
  QPolygonF hills;
  hills << QPointF(0, size.height()) << QPointF(0, size.height() * 0.7)
        << QPointF(size.width() * 0.3, size.height() * 0.5)
        << QPointF(size.width() * 0.6, size.height() * 0.75)
        << QPointF(size.width(), size.height() * 0.55) << QPointF(size.width(), size.height());
  p.drawPolygon(hills);
  return img;
}

inline std::string jpegOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return bytes.toStdString();
}

using qel::test::click;

struct MediaFixture : ::testing::Test {
  QTemporaryDir dir;
  // Uses `dir` in its initialiser, so `dir` has to stay declared above it.
  std::shared_ptr<platform::PreferenceStore> store =
      std::make_shared<platform::PreferenceStore>(dir.filePath("prefs.json"));
  platform::VirtualClock clock;
  FakeEngine engine;
  FakeServer server;
  std::unique_ptr<platform::state::ProviderContainer> container;
  QString webOrigin = QStringLiteral("https://web.example");
  plovix::ConnectivityResult network = plovix::ConnectivityResult::wifi;

  void SetUp() override {
    // Pictures: a coloured card per path, so renders show real pictures.
    server.setFallback([](const RecordedRequest& r) {
      ScriptedReply reply;
      // True for paths that do not begin with the prefix. Video URLs from `video` do begin with
      // it, but the fake controller never fetches them.
      if (r.path.rfind("/media/", 0) != 0) {
        reply.status = 404;
        return reply;
      }
      // The same path gives the same hue within a run, from 0 to 359. The second colour wraps
      // round as well: 330 becomes 30.
      const int hue = static_cast<int>(std::hash<std::string>{}(r.path) % 360);
      // 480 by 320 is the 1.5 that `image` declares by default; another ratio given there does not
      // change the picture served.
      QImage img(480, 320, QImage::Format_RGB32);
      QPainter p(&img);
      QLinearGradient g(0, 0, 480, 320);
      g.setColorAt(0, QColor::fromHsv(hue, 150, 230));
      g.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 200, 150));
      p.fillRect(img.rect(), g);
      p.end();
      reply.body = jpegOf(img);
      // Closed after each answer, so the server stops at once.
      reply.headers = {{"Connection", "close"}};
      reply.contentType = "image/jpeg";
      return reply;
    });
    container =
        std::make_unique<platform::state::ProviderContainer>(platform::state::ContainerOptions{
            {plovix::sharedPreferencesProvider.overrideWithValue(store),
             plovix::videoControllerFactoryProvider.overrideWithValue(engine.factory()),
             plovix::videoOriginProvider.overrideWithValue(
                 QString::fromStdString(server.baseUrl())),
             plovix::connectivityProvider.overrideWith([this](const platform::state::Ref&) {
               plovix::ConnectivitySource source;
               // Reads `network` at the time of the call, so a test may change it after SetUp.
               source.check = [this]() -> QCoro::Task<plovix::ConnectivityResult> {
                 co_return network;
               };
               // Reports the current kind at once, then nothing more: a later change of `network`
               // is not pushed to subscribers, and unsubscribing has nothing to undo.
               source.subscribe = [this](auto onKind, auto) {
                 onKind(network);
                 return std::function<void()>([] {});
               };
               return std::make_shared<plovix::ConnectivityNotifier>(source);
             }),
             plovix::serviceSettingsProvider.overrideWithValue(
                 plovix::ServiceSettings{webOrigin, webOrigin, {}})},
            {},
            &clock});
  }
  void TearDown() override {
    // Deferred deletes wait for an event loop, which a test body does not run, so they are sent by
    // hand. This comes first so that widgets still waiting for deletion go while the container
    // exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    container.reset();
  }

  QString mediaUrl(const QString& name) const {
    return QString::fromStdString(server.url("/media/")) + name;
  }

  plovix::MediaPreferencesNotifier& mediaPrefs() {
    return *container->read(plovix::mediaPreferencesProvider.notifier());
  }

  plovix::ImageMediaData image(const QString& name, double ratio = 1.5) const {
    return plovix::ImageMediaData({mediaUrl(name), ratio});
  }

  plovix::VideoMediaData video(std::optional<std::chrono::milliseconds> duration,
                               QList<QString> variants = {}, double ratio = 16.0 / 9.0,
                               plovix::MediaType type = plovix::MediaType::video) const {
    // An empty list means the defaults, so a video without variants cannot be made here.
    if (variants.isEmpty())
      variants = {mediaUrl("vid/320x180/a.mp4"), mediaUrl("vid/640x360/a.mp4"),
                  mediaUrl("vid/pl/master.m3u8")};
    return plovix::VideoMediaData({ratio, duration, variants, image("thumb"), type});
  }

  // Tweets made without an id share "1"; give them different ids where each needs its own live
  // state.
  static plovix::LegacyTweetData tweet(QList<plovix::MediaData> media, bool sensitive = false,
                                       QString id = QStringLiteral("1")) {
    plovix::LegacyTweetFields f;
    f.id = id;
    f.originalId = id;
    f.text = QStringLiteral("media");
    f.possiblySensitive = sensitive;
    f.media = std::move(media);
    return plovix::LegacyTweetData(std::move(f));
  }

  // A themed top-level host in a provider scope over the container, whose
  // picture views load through the container's loader.
  std::unique_ptr<QWidget> host(QSize size) {
    auto w = qel::test::host(qel::test::themeFor(qel::test::freshSky()), size);
    // The scope refers to the fixture's container, so a host must be gone before TearDown; one
    // held in the test body is.
    new platform::state::ProviderScope(w.get(), *container, {});
    return w;
  }
  static void settle(QWidget* w) { qel::test::settle(w); }

  static QString renderPath(const QString& name) {
    // Saving an image does not create folders, so the folder is made first; repeating this is
    // harmless.
    QDir().mkpath(QStringLiteral(PLOVIX_RENDER_DIR));
    return QStringLiteral(PLOVIX_RENDER_DIR "/") + name;
  }
};

}  // namespace plovix_test
