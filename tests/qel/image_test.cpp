// The image loader and view against the local fake server: caches, retries
// on the virtual clock, only web URLs, and what drag, copy and the context
// menu hand out.
#include "fake_server.h"
#include "platform/async/clock.h"
#include "platform/async/run_task.h"
#include "platform/http/http_client.h"
#include "qel/l10n/l10n.h"
#include "qel/misc/image_loader.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/photo_gallery.h"
#include "qel/widgets/velko_image.h"
#include "widget_support.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMimeDatabase>
#include <QNetworkDiskCache>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;
using plovix_test::FakeServer;
using plovix_test::ScriptedReply;

namespace {

std::string encoded(const char* format, QColor color, QSize size = {8, 6}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

ScriptedReply picture(const std::string& bytes, const char* type = "image/jpeg") {
  ScriptedReply r;
  r.body = bytes;
  r.contentType = type;
  return r;
}

ScriptedReply failure(int status) {
  ScriptedReply r;
  r.status = status;
  r.body = "nope";
  return r;
}

struct LoaderFixture : ::testing::Test {
  FakeServer server;
  QTemporaryDir cacheDir;
  platform::VirtualClock clock;
  const std::string jpeg = encoded("JPEG", Qt::red);
  const std::string png = encoded("PNG", Qt::blue);

  // No time-outs unless a test asks: their timers would mix with the
  // retry pauses these tests count.
  std::unique_ptr<ImageLoader> makeLoader(std::chrono::milliseconds receiveTimeout = 0ms) {
    ImageLoader::Options o;
    o.diskCacheDir = cacheDir.path();
    o.clock = &clock;
    o.connectTimeout = 0ms;
    o.receiveTimeout = receiveTimeout;
    return std::make_unique<ImageLoader>(o);
  }

  // The download thread: its own client on real time, the retry pauses on
  // the loader's clock (the system's here).
  std::unique_ptr<ImageLoader> makeThreadLoader() {
    ImageLoader::Options o;
    o.diskCacheDir = cacheDir.path();
    o.retryDelay = 1ms;
    o.downloadThread = true;
    return std::make_unique<ImageLoader>(o);
  }

  QString url(const std::string& path) const { return QString::fromStdString(server.url(path)); }

  // Whether `u` is decoded within 5 s while this thread (the window's)
  // stands still, turning no event loop.
  static bool decodedWhileStill(const ImageLoader& loader, const QString& u) {
    for (int i = 0; i < 5000; ++i) {
      if (loader.decodedSoFar(u)) return true;
      QThread::msleep(1);
    }
    return false;
  }

  // Loads and waits for the answer, advancing the clock through retries
  // (a loader on real time waits them out).
  LoadedImagePtr load(ImageLoader& loader, const QString& u) {
    platform::Lifetime receiver;
    bool done = false;
    LoadedImagePtr result;
    loader.load(u, receiver.ticket(), [&](LoadedImagePtr img) {
      result = std::move(img);
      done = true;
    });
    platform::waitUntil([&] {
      clock.advance(0ms);
      if (!done && clock.pendingTimers() > 0) clock.advanceToNext();
      return done;
    });
    return result;
  }
};

}  // namespace

TEST(ImageMimeType, NamesWhatTheSharedMimeDatabaseNames) {
  const QByteArray samples[] = {
      QByteArray::fromStdString(encoded("JPG", Qt::red)),
      QByteArray::fromStdString(encoded("PNG", Qt::green)),
      QByteArray::fromStdString(encoded("BMP", Qt::blue)),
      QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13),
      QByteArray("GIF87a\x01\x00\x01\x00\x00\x00\x00", 13),
      QByteArray("RIFF\x24\x00\x00\x00WEBPVP8 ", 16),
      QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16),
      QByteArray("\xFF\xD8", 2),
      QByteArray("<html>not a picture</html>"),
      QByteArray(),
  };
  for (const QByteArray& bytes : samples)
    EXPECT_EQ(imageMimeType(bytes), QMimeDatabase().mimeTypeForData(bytes).name())
        << bytes.left(12).toHex().toStdString();
}

TEST_F(LoaderFixture, MemoryAndDiskCachesSpareTheNetwork) {
  server.reply("/media/a.jpg", picture(jpeg));
  auto loader = makeLoader();
  const LoadedImagePtr first = load(*loader, url("/media/a.jpg"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->mimeType, QStringLiteral("image/jpeg"));
  EXPECT_EQ(first->image.size(), QSize(8, 6));
  EXPECT_EQ(server.requestCount(), 1u);
  // The bytes as they came stay on disk only, memory keeps the picture.
  EXPECT_TRUE(first->bytes.isEmpty());
  EXPECT_TRUE(loader->cached(url("/media/a.jpg"))->bytes.isEmpty());
  EXPECT_EQ(ImageLoader::readStored(cacheDir.path(), url("/media/a.jpg")).toStdString(), jpeg);
  EXPECT_TRUE(ImageLoader::readStored(cacheDir.path(), url("/media/none.jpg")).isEmpty());
  EXPECT_TRUE(ImageLoader::readStored(QString(), url("/media/a.jpg")).isEmpty());

  // From memory, on the next turn of the event loop, never inside load().
  bool answered = false;
  platform::Lifetime receiver;
  loader->load(url("/media/a.jpg"), receiver.ticket(),
               [&](LoadedImagePtr img) { answered = img != nullptr; });
  EXPECT_FALSE(answered);
  QCoreApplication::processEvents();
  EXPECT_TRUE(answered);
  EXPECT_EQ(server.requestCount(), 1u);

  // A new process (a new loader) reads the disk cache.
  auto second = makeLoader();
  ASSERT_TRUE(load(*second, url("/media/a.jpg")));
  EXPECT_EQ(server.requestCount(), 1u);

  // After five days the disk copy is stale.
  clock.advance(std::chrono::seconds(432000));
  auto third = makeLoader();
  ASSERT_TRUE(load(*third, url("/media/a.jpg")));
  EXPECT_EQ(server.requestCount(), 2u);
}

// Without a disk cache nothing else has the bytes: they stay with the
// picture, in memory too.
TEST_F(LoaderFixture, WithoutDiskCacheThePictureKeepsItsBytes) {
  server.reply("/media/a.jpg", picture(jpeg));
  ImageLoader::Options o;
  o.clock = &clock;
  o.connectTimeout = 0ms;
  o.receiveTimeout = 0ms;
  ImageLoader loader(o);
  const LoadedImagePtr first = load(loader, url("/media/a.jpg"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->bytes.toStdString(), jpeg);
  EXPECT_EQ(loader.cached(url("/media/a.jpg"))->bytes.toStdString(), jpeg);
}

TEST_F(LoaderFixture, RetriesThreeTimes200msApartOnTheClock) {
  server.script("/flaky.png", {failure(503), failure(500), picture(png, "image/png")});
  auto loader = makeLoader();
  platform::Lifetime receiver;
  LoadedImagePtr result;
  loader->load(url("/flaky.png"), receiver.ticket(),
               [&](LoadedImagePtr img) { result = std::move(img); });
  platform::waitUntil([&] { return clock.pendingTimers() == 1; });
  EXPECT_EQ(server.requestCount(), 1u);
  clock.advance(199ms);
  EXPECT_EQ(loader->requestsSent(), 1);  // still waiting
  clock.advance(1ms);
  EXPECT_EQ(loader->requestsSent(), 2);
  platform::waitUntil([&] { return clock.pendingTimers() == 1; });
  clock.advance(200ms);
  platform::waitUntil([&] { return result != nullptr; });
  EXPECT_EQ(server.requestCount(), 3u);
  EXPECT_EQ(result->mimeType, QStringLiteral("image/png"));
  EXPECT_EQ(clock.requestedDelays(), (std::vector<platform::Duration>{200ms, 200ms}));

  // Four failures in a row: no picture, and no fifth request.
  server.reply("/broken.png", failure(500));
  EXPECT_EQ(load(*loader, url("/broken.png")), nullptr);
  EXPECT_EQ(server.requestCount(), 3u + 4u);
  // Bytes that are no picture fail too, and are not kept on disk: they are
  // stored while they are decoded, and taken away again.
  server.reply("/text", picture("hello", "text/plain"));
  EXPECT_EQ(load(*loader, url("/text")), nullptr);
  platform::waitUntil(
      [&] { return ImageLoader::readStored(cacheDir.path(), url("/text")).isEmpty(); });
  EXPECT_TRUE(ImageLoader::readStored(cacheDir.path(), url("/text")).isEmpty());
  EXPECT_EQ(ImageLoader::readStored(cacheDir.path(), url("/flaky.png")).toStdString(), png);
}

TEST_F(LoaderFixture, OnlyWebUrlsAndOneRequestPerUrl) {
  auto loader = makeLoader();
  for (const char* u :
       {"file:///etc/hostname", "data:image/png;base64,AAAA", "ftp://127.0.0.1/x.png", ""})
    EXPECT_EQ(load(*loader, QString::fromLatin1(u)), nullptr) << u;
  EXPECT_EQ(loader->requestsSent(), 0);

  server.reply("/shared.jpg", picture(jpeg));
  int answers = 0;
  platform::Lifetime a, b;
  auto gone = std::make_unique<platform::Lifetime>();
  bool goneCalled = false;
  loader->load(url("/shared.jpg"), a.ticket(), [&](LoadedImagePtr i) { answers += i != nullptr; });
  loader->load(url("/shared.jpg"), b.ticket(), [&](LoadedImagePtr i) { answers += i != nullptr; });
  loader->load(url("/shared.jpg"), gone->ticket(), [&](LoadedImagePtr) { goneCalled = true; });
  gone.reset();
  platform::waitUntil([&] { return answers == 2; });
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_FALSE(goneCalled);
}

// A picture is kept at the size it is shown, its bytes as they came; one
// request serves every size asked for at once.
TEST_F(LoaderFixture, PicturesDecodeDownToTheSizeTheyCover) {
  const std::string large = encoded("JPEG", Qt::green, {400, 300});
  server.reply("/media/large.jpg", picture(large));
  std::unique_ptr<ImageLoader> loader = makeLoader();
  struct Case {
    QSize cover, expected;
  } cases[] = {
      {{40, 40}, {54, 40}},      // covers the height, the width cut when drawn
      {{100, 40}, {100, 75}},    // covers the width
      {{800, 600}, {400, 300}},  // never enlarged
      {{380, 200}, {400, 300}},  // nearly its own size: kept whole, not copied smaller
      {{350, 200}, {350, 263}},  // an eighth smaller: copied smaller
      {{}, {400, 300}},          // no size: the picture's own
  };
  std::map<int, LoadedImagePtr> answers;
  platform::Lifetime receiver;
  for (int i = 0; i < std::ssize(cases); ++i)
    loader->load(
        url("/media/large.jpg"), receiver.ticket(),
        [&answers, i](LoadedImagePtr img) { answers[i] = std::move(img); }, cases[i].cover);
  platform::waitUntil([&] { return answers.size() == std::size(cases); });
  EXPECT_EQ(server.requestCount(), 1u);
  for (int i = 0; i < std::ssize(cases); ++i) {
    ASSERT_TRUE(answers[i]) << i;
    EXPECT_EQ(answers[i]->image.size(), cases[i].expected) << i;
    EXPECT_TRUE(answers[i]->bytes.isEmpty()) << i;  // on disk only
    EXPECT_EQ(loader->cached(url("/media/large.jpg"), cases[i].cover), answers[i]) << i;
  }
}

TEST_F(LoaderFixture, StalledServerTimesOutAndIsAskedAgainOnTheClock) {
  ScriptedReply stalled = picture(jpeg);
  stalled.delay = 60s;
  server.script("/stalled.jpg", {stalled, picture(jpeg)});
  auto loader = makeLoader(5s);
  platform::Lifetime receiver;
  LoadedImagePtr result;
  loader->load(url("/stalled.jpg"), receiver.ticket(),
               [&](LoadedImagePtr img) { result = std::move(img); });
  // Only the receive time-out is pending while the server keeps silent.
  platform::waitUntil([&] { return server.requestCount() == 1 && clock.pendingTimers() == 1; });
  clock.advance(4999ms);
  EXPECT_EQ(loader->requestsSent(), 1);
  clock.advance(1ms);
  // Then the retry pause, and the second request answers.
  platform::waitUntil([&] {
    return clock.elapsed() == 5s && clock.pendingTimers() == 1 && loader->requestsSent() == 1 &&
           server.requestCount() == 1;
  });
  clock.advance(200ms);
  platform::waitUntil([&] { return result != nullptr; });
  EXPECT_EQ(loader->requestsSent(), 2);
  EXPECT_EQ(server.requestCount(), 2u);
  EXPECT_EQ(result->image.size(), QSize(8, 6));
  server.releaseDelays();
}

// On the download thread too: the thread cancels the download and ends.
TEST_F(LoaderFixture, AnswerAfterTheLoaderIsGoneReachesNobody) {
  for (const bool onItsThread : {false, true}) {
    SCOPED_TRACE(onItsThread ? "on its thread" : "on this thread");
    // A server of its own: released delays stay released.
    FakeServer late;
    ScriptedReply slow = picture(jpeg);
    slow.delay = 60s;
    late.reply("/late.jpg", slow);
    auto loader = onItsThread ? makeThreadLoader() : makeLoader();
    platform::Lifetime receiver;
    bool called = false;
    loader->load(QString::fromStdString(late.url("/late.jpg")), receiver.ticket(),
                 [&](LoadedImagePtr) { called = true; });
    platform::waitUntil([&] { return late.requestCount() == 1; });
    loader.reset();
    late.releaseDelays();
    // Let the reply and its decoding finish.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(called);
  }
}

// The disk cache is read and written on a worker: a loader going at any
// turn of a load (reading the disk, writing it, decoding) answers nobody,
// and what it leaves on disk is whole or absent.
TEST_F(LoaderFixture, LoaderGoneAtAnyTurnAnswersNobodyAndLeavesWholeBytes) {
  server.reply("/media/a.jpg", picture(jpeg));
  server.reply("/media/b.jpg", picture(png, "image/png"));
  {
    auto filler = makeLoader();
    ASSERT_TRUE(load(*filler, url("/media/a.jpg")));  // on disk for the reads below
  }
  for (const char* path : {"/media/a.jpg", "/media/b.jpg"}) {
    const std::string& bytes = path == std::string("/media/a.jpg") ? jpeg : png;
    for (int turns = 0; turns < 12; ++turns) {
      SCOPED_TRACE(std::string(path) + " after " + std::to_string(turns) + " turns");
      auto loader = makeLoader();
      platform::Lifetime receiver;
      bool called = false;
      loader->load(url(path), receiver.ticket(), [&](LoadedImagePtr) { called = true; });
      for (int i = 0; i < turns; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (called) break;  // answered before it went: later turns see nothing new
      loader.reset();
      for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      EXPECT_FALSE(called);
      const QByteArray stored = ImageLoader::readStored(cacheDir.path(), url(path));
      EXPECT_TRUE(stored.isEmpty() || stored.toStdString() == bytes);
    }
  }
}

// An interceptor may fail with an error of its own kind: the load still ends,
// as failed, after its retries.
TEST_F(LoaderFixture, AnyFailureOfTheRequestEndsTheLoad) {
  struct Refusing : platform::http::Interceptor {
    int seen = 0;
    QCoro::Task<platform::http::Response> intercept(platform::http::Request,
                                                    platform::http::Next) override {
      ++seen;
      throw std::runtime_error("refused here");
      co_return platform::http::Response();
    }
  };
  auto refusing = std::make_shared<Refusing>();
  platform::http::HttpClient client({}, &clock);
  client.interceptors().push_back(refusing);
  ImageLoader::Options o;
  o.clock = &clock;
  o.client = &client;
  ImageLoader loader(o);
  bool done = false;
  LoadedImagePtr result = std::make_shared<LoadedImage>();
  platform::Lifetime receiver;
  loader.load(url("/never.jpg"), receiver.ticket(), [&](LoadedImagePtr img) {
    result = std::move(img);
    done = true;
  });
  platform::waitUntil(
      [&] {
        if (!done && clock.pendingTimers() > 0) clock.advanceToNext();
        return done;
      },
      5s);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(refusing->seen, 4);
  EXPECT_EQ(server.requestCount(), 0u);
}

namespace {

TEST_F(LoaderFixture, OnItsThreadThePictureIsDecodedWhileTheWindowsThreadStandsStill) {
  // Answered only once this thread stands still.
  ScriptedReply slow = picture(jpeg);
  slow.delay = 100ms;
  server.reply("/media/a.jpg", slow);
  auto loader = makeThreadLoader();
  const QString u = url("/media/a.jpg");
  platform::Lifetime receiver;
  LoadedImagePtr result;
  loader->load(u, receiver.ticket(), [&](LoadedImagePtr img) { result = std::move(img); });
  // The disk is asked first, through this thread.
  platform::waitUntil([&] { return server.requestCount() == 1; });
  EXPECT_TRUE(decodedWhileStill(*loader, u)) << "the picture waited for the window's thread";
  EXPECT_FALSE(result);
  platform::waitUntil([&] { return result != nullptr; });
  EXPECT_EQ(result->image.size(), QSize(8, 6));
  EXPECT_EQ(ImageLoader::readStored(cacheDir.path(), u).toStdString(), jpeg);
  EXPECT_EQ(loader->requestsSent(), 1);
  // Answered, memory keeps it without its bytes; the early copy is gone.
  ASSERT_TRUE(loader->cached(u));
  EXPECT_TRUE(loader->cached(u)->bytes.isEmpty());
  loader->clearMemoryCache();
  EXPECT_FALSE(loader->decodedSoFar(u));
}

// A new process's first look is its disk cache: a picture found there is
// decoded right after the read, with no turn of the window's thread between
// them (busy building the screen, it would hold the picture back from the
// screen's first paint); bytes there that do not decode are asked again.
TEST_F(LoaderFixture, FromDiskThePictureIsDecodedWhileTheWindowsThreadStandsStill) {
  server.reply("/media/a.jpg", picture(jpeg));
  server.reply("/media/b.png", picture(png));
  ASSERT_TRUE(load(*makeLoader(), url("/media/a.jpg")));
  {
    QNetworkDiskCache disk;
    disk.setCacheDirectory(cacheDir.path());
    QNetworkCacheMetaData meta;
    meta.setUrl(QUrl(url("/media/b.png")));
    meta.setSaveToDisk(true);
    meta.setExpirationDate(clock.now().addDays(1));
    QIODevice* out = disk.prepare(meta);
    ASSERT_TRUE(out);
    out->write("not a picture");
    disk.insert(out);
  }
  auto loader = makeLoader();
  const QString u = url("/media/a.jpg");
  platform::Lifetime receiver;
  LoadedImagePtr result;
  loader->load(u, receiver.ticket(), [&](LoadedImagePtr img) { result = std::move(img); });
  EXPECT_TRUE(decodedWhileStill(*loader, u)) << "the decode waited for the window's thread";
  EXPECT_FALSE(result);
  platform::waitUntil([&] { return result != nullptr; });
  EXPECT_EQ(result->image.size(), QSize(8, 6));
  EXPECT_EQ(server.requestCount(), 1u);

  const LoadedImagePtr b = load(*loader, url("/media/b.png"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->mimeType, QStringLiteral("image/png"));
  EXPECT_EQ(server.requestCount(), 2u);
  EXPECT_EQ(ImageLoader::readStored(cacheDir.path(), url("/media/b.png")).toStdString(), png);
}

TEST_F(LoaderFixture, OnItsThreadFailuresAreAskedAgainThenAnsweredAsNothing) {
  struct Case {
    const char* path;
    std::vector<ScriptedReply> replies;
    bool picture;
    int requests;
  };
  const std::vector<Case> cases = {
      {"/flaky.jpg", {failure(500), failure(503), picture(jpeg)}, true, 3},
      {"/gone.jpg", {failure(404)}, false, 4},
      {"/text.jpg", {picture("not a picture", "text/plain")}, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    server.script(c.path, c.replies);
    auto loader = makeThreadLoader();
    const LoadedImagePtr image = load(*loader, url(c.path));
    EXPECT_EQ(image != nullptr, c.picture);
    EXPECT_EQ(loader->requestsSent(), c.requests);
    // A body that is no picture leaves the disk on the disk's worker, behind
    // the answer.
    const auto stored = [&] {
      return !ImageLoader::readStored(cacheDir.path(), url(c.path)).isEmpty();
    };
    if (!c.picture) platform::waitUntil([&] { return !stored(); }, 5s);
    EXPECT_EQ(stored(), c.picture);
  }
}

struct ViewFixture : LoaderFixture {
  std::unique_ptr<ImageLoader> loader = makeLoader();
  std::unique_ptr<QWidget> root = host(themeFor(freshSky()), {400, 400});

  void SetUp() override {
    resetLocalisationForTesting();
    server.reply("/media/small.jpg", picture(jpeg));
    server.reply("/media/full.png", picture(png, "image/png"));
  }

  VelkoImage* view(VelkoImage::Options o) {
    o.loader = loader.get();
    auto* v = new VelkoImage(std::move(o), root.get());
    v->resize(100, 100);
    return v;
  }

  void waitLoaded(VelkoImage* v, bool full = false) {
    platform::waitUntil([&] {
      const auto img = full ? v->dragImage() : v->shownImage();
      return img != nullptr;
    });
  }
};

}  // namespace

TEST_F(ViewFixture, DragAndCopyOfferTheTrueBytesAndASafeName) {
  QByteArray loadedBytes;
  ImageActions actions;
  actions.onLoaded = [&](QWidget*, const QByteArray& bytes) { loadedBytes = bytes; };
  VelkoImage* v =
      view({.imageUrl = url("/media/small.jpg?format=jpg&name=small"), .actions = actions});
  waitLoaded(v);
  EXPECT_EQ(v->suggestedName(), QStringLiteral("small.jpg"));
  // The view holds the decoded picture only; its bytes come from the disk.
  EXPECT_TRUE(v->shownImage()->bytes.isEmpty());
  platform::waitUntil([&] { return !loadedBytes.isEmpty(); });
  EXPECT_EQ(loadedBytes.toStdString(), jpeg);

  std::unique_ptr<ImageMimeData> data(v->createMimeData());
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->hasFormat(QStringLiteral("image/jpeg")));
  EXPECT_EQ(data->data(QStringLiteral("image/jpeg")).toStdString(), jpeg);
  EXPECT_EQ(data->data(ImageMimeData::localMarkerFormat), ImageMimeData::localMarker);
  EXPECT_EQ(data->data(ImageMimeData::suggestedNameFormat), QByteArray("small.jpg"));
  EXPECT_TRUE(data->hasImage());

  v->copyImage();
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->data(QStringLiteral("image/jpeg")).toStdString(), jpeg);

  // A URL without a file name offers "media".
  server.reply("/", picture(jpeg));
  EXPECT_EQ(view({.imageUrl = url("/")})->suggestedName(), QStringLiteral("media"));
}

TEST_F(ViewFixture, PictureInMemoryIsAnnouncedAfterTheViewIsBuilt) {
  ASSERT_TRUE(load(*loader, url("/media/small.jpg")));
  int loadedCalls = 0;
  ImageActions actions;
  actions.onLoaded = [&](QWidget*, const QByteArray& bytes) {
    ++loadedCalls;
    EXPECT_EQ(bytes.toStdString(), jpeg);
  };
  VelkoImage* v = view({.imageUrl = url("/media/small.jpg"), .actions = actions});
  int announced = 0;
  QObject::connect(v, &VelkoImage::imageLoaded, [&] { ++announced; });
  v->show();
  const QImage first = v->grab().toImage();
  EXPECT_TRUE(v->shownImage()) << "drawn from the first paint";
  EXPECT_GT(first.pixelColor(50, 50).red(), 240);  // the red picture, JPEG-near
  EXPECT_EQ(announced, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(announced, 1);
  platform::waitUntil([&] { return loadedCalls > 0; });
  EXPECT_EQ(loadedCalls, 1);
  EXPECT_EQ(server.requestCount(), 1u);
}

// The window's thread can be busy for a while after a worker has decoded a
// picture (building a screen of cards). A view painted meanwhile draws it,
// before the loader's answer comes round; the answer still comes once.
TEST_F(ViewFixture, AViewPaintedBeforeTheAnswerDrawsThePictureAlreadyDecoded) {
  const QString u = url("/media/small.jpg");
  int loadedCalls = 0;
  ImageActions actions;
  actions.onLoaded = [&](QWidget*, const QByteArray& bytes) {
    ++loadedCalls;
    EXPECT_EQ(bytes.toStdString(), jpeg);
  };
  VelkoImage* v = view({.imageUrl = u, .actions = actions});
  int announced = 0;
  QObject::connect(v, &VelkoImage::imageLoaded, [&] { ++announced; });
  v->show();
  const QSize cover = VelkoImage::coverFor(QSizeF(100, 100), v->devicePixelRatioF());
  // One turn of the event loop at a time; after each, the window's thread
  // stands still while the workers go on.
  bool drawnEarly = false;
  for (int turn = 0; turn < 2000 && !drawnEarly && announced == 0; ++turn) {
    QCoreApplication::processEvents();
    for (int i = 0; i < 20 && !drawnEarly; ++i) {
      QThread::msleep(1);
      if (loader->cached(u, cover) || !loader->decodedSoFar(u, cover)) continue;
      const QImage painted = v->grab().toImage();
      const QColor centre(painted.pixel(50, 50));
      EXPECT_TRUE(centre.red() > 200 && centre.green() < 60) << "drawn from the decoded picture";
      EXPECT_EQ(announced, 0);
      // A copy made now cannot wait for the disk to hold the bytes.
      EXPECT_EQ(v->dragImage()->bytes.toStdString(), jpeg);
      drawnEarly = true;
    }
  }
  EXPECT_TRUE(drawnEarly) << "the decoded picture waited for the loader's answer";
  platform::waitUntil([&] { return announced > 0 && loadedCalls > 0; });
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(loadedCalls, 1);
  ASSERT_TRUE(v->shownImage());
  EXPECT_EQ(server.requestCount(), 1u);
  // Answered, it is the memory cache's to keep, and only its.
  loader->clearMemoryCache();
  EXPECT_FALSE(loader->decodedSoFar(u, cover));
}

TEST_F(ViewFixture, FullImageReplacesTheQuickOneAndIsWhatDragGives) {
  int loadedCalls = 0;
  ImageActions actions;
  actions.onLoaded = [&](QWidget*, const QByteArray&) { ++loadedCalls; };
  VelkoImage* v = view({.imageUrl = url("/media/small.jpg"),
                        .fullImageUrl = url("/media/full.png"),
                        .actions = actions});
  EXPECT_TRUE(v->usesFullImage());
  waitLoaded(v, true);
  EXPECT_EQ(v->shownImage()->mimeType, QStringLiteral("image/png"));
  std::unique_ptr<ImageMimeData> data(v->createMimeData());
  EXPECT_EQ(data->data(QStringLiteral("image/png")).toStdString(), png);
  EXPECT_EQ(loadedCalls, 0);  // only the single-picture form reports its bytes

  // Grown past its full picture it asks for a sharper one, though the quick
  // one, in memory whole, covers the new size.
  server.reply("/media/quick.jpg", picture(encoded("JPEG", Qt::red, {1200, 675})));
  server.reply("/media/large.png", picture(encoded("PNG", Qt::blue, {1200, 675}), "image/png"));
  ASSERT_TRUE(load(*loader, url("/media/quick.jpg")));
  root->show();
  VelkoImage* grown =
      view({.imageUrl = url("/media/quick.jpg"), .fullImageUrl = url("/media/large.png")});
  grown->show();
  waitLoaded(grown, true);
  const QSize wanted = VelkoImage::coverFor(QSizeF(400, 400), grown->devicePixelRatioF());
  EXPECT_LT(grown->dragImage()->image.height(), wanted.height());
  grown->resize(400, 400);
  platform::waitUntil([&] { return grown->dragImage()->image.height() >= wanted.height(); });

  // The same URL twice is one picture.
  VelkoImage* same =
      view({.imageUrl = url("/media/small.jpg"), .fullImageUrl = url("/media/small.jpg")});
  EXPECT_FALSE(same->usesFullImage());
}

// An avatar keeps its picture at the pixels it covers on this screen (twice
// its size on a 2x one), sharp and no larger; a copy still hands out the
// whole picture, and a view grown past it is given a sharper one.
TEST_F(ViewFixture, ViewsKeepPicturesAtTheirShownSizeAndHandOutTheWholeOne) {
  const std::string large = encoded("JPEG", Qt::green, {400, 400});
  server.reply("/avatar.jpg", picture(large));
  server.reply("/media/wide.jpg", picture(encoded("JPEG", Qt::yellow, {1200, 675})));
  root->show();
  auto* avatar = new VelkoCircleAvatar(url("/avatar.jpg"), 20, loader.get(), root.get());
  avatar->show();
  waitLoaded(avatar);
  const qreal ratio = avatar->devicePixelRatioF();
  const QSize pixels = (QSizeF(40, 40) * ratio).toSize();
  EXPECT_EQ(avatar->shownImage()->image.size(), pixels) << "ratio " << ratio;
  std::unique_ptr<ImageMimeData> data(avatar->createMimeData());
  EXPECT_EQ(data->data(QStringLiteral("image/jpeg")).toStdString(), large);
  EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(400, 400));

  VelkoImage* media = view({.imageUrl = url("/media/wide.jpg")});
  media->resize(200, 100);
  media->show();
  waitLoaded(media);
  const auto coverOf = [&](QSizeF box) {
    const double scale = std::max(box.width() * ratio / 1200, box.height() * ratio / 675);
    return QSize(static_cast<int>(std::ceil(1200 * scale)),
                 static_cast<int>(std::ceil(675 * scale)));
  };
  EXPECT_EQ(media->shownImage()->image.size(), coverOf({200, 100}));
  media->resize(300, 200);
  platform::waitUntil([&] { return media->shownImage()->image.size() == coverOf({300, 200}); });
  EXPECT_EQ(server.requestCount(), 2u);

  // Bytes gone from the disk cache: the picture as shown is still handed out.
  ASSERT_TRUE(QDir(cacheDir.path()).removeRecursively());
  std::unique_ptr<ImageMimeData> gone(avatar->createMimeData());
  EXPECT_TRUE(gone->data(QStringLiteral("image/jpeg")).isEmpty());
  EXPECT_EQ(qvariant_cast<QImage>(gone->imageData()).size(), pixels);
}

// A card's picture is first resized to the card's old height as it is
// shown, then to its own in the same turn: only the size it settles on is
// decoded. Grown within what its picture covers, it asks for nothing more.
TEST_F(ViewFixture, AViewLaidOutInStepsDecodesOnlyWhatItSettlesOn) {
  server.reply("/media/wide.jpg", picture(encoded("JPEG", Qt::yellow, {1200, 675})));
  root->show();
  VelkoImage* media = view({.imageUrl = url("/media/wide.jpg")});
  const QString u = url("/media/wide.jpg");
  const qreal ratio = media->devicePixelRatioF();
  const auto cover = [ratio](int w, int h) { return VelkoImage::coverFor(QSizeF(w, h), ratio); };
  const auto decoded = [&](QSize box) { return loader->cached(u, box) != nullptr; };

  // Loads of one picture asked together share its download, and the first
  // asked is decoded first.
  media->resize(200, 4);
  media->show();
  media->resize(200, 150);
  platform::waitUntil([&] { return decoded(cover(200, 150)); });
  EXPECT_FALSE(decoded(cover(200, 4)));
  waitLoaded(media);
  const QSize shown = media->shownImage()->image.size();

  const QSize grown(static_cast<int>(shown.width() / ratio) - 5,
                    static_cast<int>(shown.height() / ratio) - 5);
  ASSERT_GT(grown.width(), 200);
  media->resize(grown);
  QCoreApplication::processEvents();
  EXPECT_EQ(media->shownImage()->image.size(), shown);
  // Grown past it, it asks again; a load asked for before would be in first.
  media->resize(600, 400);
  platform::waitUntil([&] { return decoded(cover(600, 400)); });
  EXPECT_FALSE(decoded(cover(grown.width(), grown.height())));
}

TEST_F(ViewFixture, EmptyUrlAndMissingActionsHaveNoMenu) {
  VelkoImage* empty = view({.imageUrl = QString(), .actions = ImageActions{}});
  EXPECT_FALSE(empty->draggable());
  EXPECT_FALSE(empty->hasContextMenu());
  EXPECT_EQ(empty->createMimeData(), nullptr);
  EXPECT_EQ(empty->createContextMenu(), nullptr);
  EXPECT_EQ(loader->requestsSent(), 0);

  VelkoImage* noActions = view({.imageUrl = url("/media/small.jpg")});
  EXPECT_TRUE(noActions->draggable());
  EXPECT_EQ(noActions->createContextMenu(), nullptr);
}

TEST_F(ViewFixture, ContextMenuCallsTheCardAndCancelClosesOnlyTheMenu) {
  auto* nav = new Navigator(root.get());
  nav->setGeometry(root->rect());
  VelkoImage* v = nullptr;
  QStringList calls;
  ImageActions d;
  d.onOpenExternally = [&](QWidget* w) { calls << (w == v ? "open" : "open elsewhere"); };
  d.onDownload = [&](QWidget*) { calls << "download"; };
  d.onShare = [&](QWidget*) { calls << "share"; };
  for (const QString& name : {QStringLiteral("home"), QStringLiteral("detail")}) {
    QelPage page{name, [&, name] {
                   if (name == QLatin1String("home"))
                     return static_cast<QWidget*>(new QLabel(name));
                   v = new VelkoImage(
                       {.imageUrl = url("/media/small.jpg"), .actions = d, .loader = loader.get()});
                   return static_cast<QWidget*>(v);
                 }};
    nav->push(page.createRoute(250));
    nav->completeTransitions();
  }
  settle(root.get());
  ASSERT_TRUE(v);
  QMenu* menu = v->createContextMenu();
  ASSERT_TRUE(menu);
  QStringList labels;
  for (QAction* a : menu->actions()) labels << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(labels, (QStringList{"-", "Copy Image", "-", "Open Browser", "-", "Download", "-",
                                 "Share", "-", "Cancel", "-"}));
  QPointer<QMenu> guard(menu);
  menu->popup(QPoint(10, 10));
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->text() != QLatin1String("Cancel") &&
        a->text() != QLatin1String("Copy Image"))
      a->trigger();
  EXPECT_EQ(calls, (QStringList{"open", "download", "share"}));
  menu->actions()[9]->trigger();  // Cancel
  QApplication::processEvents();
  EXPECT_TRUE(!guard || !guard->isVisible());
  EXPECT_EQ(nav->routes().size(), 2);  // the page under the menu stays

  // A callback after the view is gone does nothing.
  QMenu* late = v->createContextMenu();
  QAction* share = late->actions()[7];
  late->setParent(nullptr);
  nav->pop();
  nav->completeTransitions();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  share->trigger();
  EXPECT_EQ(calls.size(), 3);
  delete late;
}

TEST(PhotoGallery, ZoomCycleSwipesAndTapToClose) {
  auto root = host(themeFor(freshSky()), {400, 300});
  auto* nav = new Navigator(root.get());
  nav->setGeometry(root->rect());
  QList<int> changes;
  VelkoPhotoGallery* gallery = nullptr;
  for (int i = 0; i < 2; ++i) {
    QelPage page{QString::number(i), [&, i] {
                   if (i == 0) return static_cast<QWidget*>(new QLabel("home"));
                   gallery = new VelkoPhotoGallery(
                       [](QWidget*, int index) {
                         auto* item = new QLabel(QString::number(index));
                         return static_cast<QWidget*>(item);
                       },
                       3, 1, true, [&](int index) { changes << index; });
                   return static_cast<QWidget*>(gallery);
                 }};
    nav->push(page.createRoute(250));
    nav->completeTransitions();
  }
  settle(root.get());
  ASSERT_TRUE(gallery);
  ZoomablePage* page = gallery->page(1);
  EXPECT_DOUBLE_EQ(page->scale(), 1);
  page->doubleTap();
  EXPECT_DOUBLE_EQ(page->scale(), 2);
  EXPECT_EQ(page->item()->width(), 2 * page->width());
  page->doubleTap();
  EXPECT_DOUBLE_EQ(page->scale(), 1);
  page->pinchTo(1.5);
  EXPECT_EQ(page->scaleState(), ScaleState::zoomedIn);
  page->doubleTap();
  EXPECT_DOUBLE_EQ(page->scale(), 1);

  gallery->setCurrentIndex(2);
  gallery->setCurrentIndex(2);
  EXPECT_EQ(changes, QList<int>{2});

  // A tap beside the item closes the gallery page; pages fill the gallery.
  ZoomablePage* current = gallery->page(2);
  current->item()->setGeometry(100, 100, 50, 50);
  click(current, QPoint(5, 5));
  nav->completeTransitions();
  EXPECT_EQ(nav->routes().size(), 1);
}

TEST(PhotoGallery, WithoutGesturesStillSwipes) {
  VelkoPhotoGallery g(
      [](QWidget*, int i) { return static_cast<QWidget*>(new QLabel(QString::number(i))); }, 2, 0,
      false);
  g.resize(300, 200);
  g.page(0)->doubleTap();
  EXPECT_DOUBLE_EQ(g.page(0)->scale(), 1);
  g.setCurrentIndex(1);
  EXPECT_EQ(g.currentIndex(), 1);
}
