// The image loader and view against the local fake server: caches, retries
// on the virtual clock, only web URLs, and what drag, copy and the context
// menu hand out.
#include "fake_server.h"
#include "platform/async/clock.h"
#include "platform/async/run_task.h"
#include "platform/http/http_client.h"
#include "qel/l10n/l10n.h"
#include "qel/misc/image_loader.h"
#include "qel/misc/jpeg_scaled.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/photo_gallery.h"
#include "qel/widgets/velko_image.h"
#include "widget_support.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QMimeDatabase>
#include <QNetworkDiskCache>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <map>
#include <vector>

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

// A picture with detail in both directions and every hue, so that a
// decode at the wrong place or of the wrong channel shows.
QImage pattern(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(
          x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), (x / 40 + y / 40) % 2 * 200));
  return image;
}

QByteArray jpegOf(const QImage& image, bool progressive = false) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(95);
  writer.setProgressiveScanWrite(progressive);
  writer.write(image);
  return bytes;
}

// Inverted CMYK, as print software writes it (with the Adobe marker):
// Qt's reader and ours both read it back as the picture's colours.
QByteArray cmykJpegOf(const QImage& image) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(image.width());
  info.image_height = static_cast<JDIMENSION>(image.height());
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(image.width()) * 4);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      row[4 * x] = static_cast<unsigned char>(qRed(c));
      row[4 * x + 1] = static_cast<unsigned char>(qGreen(c));
      row[4 * x + 2] = static_cast<unsigned char>(qBlue(c));
      row[4 * x + 3] = 255;
    }
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
  std::free(out);
  return bytes;
}

// The mean difference of two pictures of one size, per channel (0-255).
double meanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * a.width() * a.height());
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

// The decoder's own scaling: the fewest eighths of the picture that still
// cover the box, each side rounded up as the decoder rounds it.
TEST(JpegScaled, TheFewestEighthsThatCover) {
  const struct {
    QSize own, cover;
    int eighths;
  } cases[] = {
      {{1200, 675}, {500, 250}, 4}, {{1200, 675}, {600, 338}, 4}, {{1200, 675}, {601, 338}, 5},
      {{1200, 675}, {150, 85}, 1},  {{1200, 675}, {150, 86}, 2},  {{1200, 675}, {1200, 675}, 8},
      {{400, 300}, {800, 600}, 8},  {{400, 300}, {}, 8},          {{400, 300}, {0, 10}, 8},
      {{1, 1}, {1, 1}, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(jpegEighthsCovering(c.own, c.cover), c.eighths)
        << c.own.width() << "x" << c.own.height() << " to " << c.cover.width() << "x"
        << c.cover.height();
}

// Every kind of JPEG decodes straight to the eighths that cover the box,
// as Qt's reader decodes it whole and scales it; broken bytes come out as
// nothing, a picture cut short as what it holds.
TEST(JpegScaled, DecodesEveryKindAsQtsReaderDoes) {
  const QImage source = pattern({1200, 675});
  QImage gray = source.convertToFormat(QImage::Format_Grayscale8);
  const struct {
    const char* name;
    QByteArray bytes;
  } kinds[] = {
      {"baseline", jpegOf(source)},
      {"progressive", jpegOf(source, true)},
      {"grey", jpegOf(gray)},
      {"cmyk", cmykJpegOf(source)},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const QImage whole = QImage::fromData(kind.bytes);
    ASSERT_FALSE(whole.isNull());
    for (const QSize cover : {QSize(), QSize(500, 250), QSize(100, 40)}) {
      QSize own;
      const QImage image = decodeJpegCovering(kind.bytes, cover, &own);
      ASSERT_FALSE(image.isNull());
      EXPECT_EQ(own, QSize(1200, 675));
      const int eighths = jpegEighthsCovering(own, cover);
      EXPECT_EQ(image.size(), QSize((1200 * eighths + 7) / 8, (675 * eighths + 7) / 8));
      EXPECT_EQ(image.format(), QImage::Format_RGB32);
      // Within a few levels (the decoder averages each block for an
      // eighth); a row or a channel out of place is off by tens.
      EXPECT_LT(meanDifference(image, whole.scaled(image.size(), Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation)),
                8.0)
          << image.width();
    }
  }
  const QByteArray baseline = jpegOf(source);
  EXPECT_TRUE(decodeJpegCovering(QByteArray("hello"), {}).isNull());
  EXPECT_TRUE(decodeJpegCovering(baseline.left(40), {}).isNull());
  EXPECT_EQ(decodeJpegCovering(baseline.left(baseline.size() / 2), {}).size(), QSize(1200, 675));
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
// request serves every size asked for at once. A large JPEG stays at the
// eighths of its size its decoder gives, drawn a little smaller.
TEST_F(LoaderFixture, PicturesDecodeDownToTheSizeTheyCover) {
  server.reply("/media/large.jpg", picture(encoded("JPEG", Qt::green, {400, 300})));
  server.reply("/media/large.png", picture(encoded("PNG", Qt::green, {400, 300}), "image/png"));
  server.reply("/media/wide.jpg", picture(encoded("JPEG", Qt::green, {1200, 675})));
  std::unique_ptr<ImageLoader> loader = makeLoader();
  struct Case {
    const char* path;
    QSize cover, expected;
  } cases[] = {
      {"/media/large.jpg", {40, 40}, {54, 40}},      // covers the height, the width cut when drawn
      {"/media/large.jpg", {100, 40}, {100, 75}},    // covers the width
      {"/media/large.jpg", {800, 600}, {400, 300}},  // never enlarged
      {"/media/large.jpg", {380, 200}, {380, 285}},  // nearly its own size: still no larger
      {"/media/large.png", {40, 40}, {54, 40}},     {"/media/large.png", {380, 200}, {380, 285}},
      {"/media/large.png", {}, {400, 300}},         // no size: the picture's own
      {"/media/wide.jpg", {300, 200}, {356, 200}},  // 3/8 of it, small enough to scale on
      {"/media/wide.jpg", {500, 250}, {600, 338}},  // large: the decoder's half, as it is
  };
  std::map<int, LoadedImagePtr> answers;
  platform::Lifetime receiver;
  for (int i = 0; i < std::ssize(cases); ++i)
    loader->load(
        url(cases[i].path), receiver.ticket(),
        [&answers, i](LoadedImagePtr img) { answers[i] = std::move(img); }, cases[i].cover);
  platform::waitUntil([&] { return answers.size() == std::size(cases); });
  EXPECT_EQ(server.requestCount(), 3u);
  for (int i = 0; i < std::ssize(cases); ++i) {
    ASSERT_TRUE(answers[i]) << i;
    EXPECT_EQ(answers[i]->image.size(), cases[i].expected) << i;
    EXPECT_TRUE(answers[i]->bytes.isEmpty()) << i;  // on disk only
    EXPECT_EQ(loader->cached(url(cases[i].path), cases[i].cover), answers[i]) << i;
  }
}

// Every view that asked for a picture went before its decode began (a
// card scrolled past): it is not decoded, its bytes are kept on disk, and
// a view asking for it later gets it from there. One asking again before
// the decode began gets it from the same download.
TEST_F(LoaderFixture, APictureEveryViewLeftBeforeItsDecodeIsNotDecoded) {
  for (const bool onItsThread : {false, true}) {
    for (const bool askedAgainMeanwhile : {false, true}) {
      SCOPED_TRACE(std::string(onItsThread ? "on its thread" : "on this thread") +
                   (askedAgainMeanwhile ? ", asked again meanwhile" : ""));
      FakeServer late;  // of its own: released delays stay released
      ScriptedReply slow = picture(encoded("JPEG", Qt::red, {400, 300}));
      slow.delay = 60s;
      const std::string path =
          "/late" + std::to_string(onItsThread) + std::to_string(askedAgainMeanwhile) + ".jpg";
      late.reply(path, slow);
      auto loader = onItsThread ? makeThreadLoader() : makeLoader();
      const QString u = QString::fromStdString(late.url(path));
      const QSize cover(40, 30);
      bool goneCalled = false;
      {
        platform::Lifetime gone;
        loader->load(
            u, gone.ticket(), [&](LoadedImagePtr) { goneCalled = true; }, cover);
        platform::waitUntil([&] { return late.requestCount() == 1; });
        gone.end();
        loader->unwanted(u);
      }
      platform::Lifetime view;
      LoadedImagePtr got;
      const auto ask = [&] {
        loader->load(
            u, view.ticket(), [&](LoadedImagePtr image) { got = std::move(image); }, cover);
      };
      if (askedAgainMeanwhile) ask();
      late.releaseDelays();
      if (!askedAgainMeanwhile) {
        platform::waitUntil([&] { return !ImageLoader::readStored(cacheDir.path(), u).isEmpty(); });
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_FALSE(loader->decodedSoFar(u, cover));
        EXPECT_FALSE(loader->cached(u, cover));
        ask();
      }
      platform::waitUntil([&] { return got != nullptr; });
      EXPECT_EQ(got->image.size(), cover);
      EXPECT_EQ(late.requestCount(), 1u);
      EXPECT_FALSE(goneCalled);
    }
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

  // A large picture covers its box and is at most an eighth of its own
  // size larger (the step of its decoder).
  VelkoImage* media = view({.imageUrl = url("/media/wide.jpg")});
  const auto fits = [&](QSizeF box) {
    const QSize have = media->shownImage()->image.size();
    const QSize cover = VelkoImage::coverFor(box, ratio);
    const double scale = std::max(cover.width() / 1200.0, cover.height() / 675.0);
    return have.width() >= cover.width() && have.height() >= cover.height() &&
           have.width() <= std::ceil(1200 * scale) + 150 &&
           have.height() <= std::ceil(675 * scale) + 85;
  };
  media->resize(200, 100);
  media->show();
  waitLoaded(media);
  EXPECT_TRUE(fits({200, 100})) << media->shownImage()->image.width();
  media->resize(300, 200);
  platform::waitUntil([&] { return fits({300, 200}); });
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

// A view made before its box is laid out asks for nothing until it has its
// size, then for that size only: the picture is never decoded whole for it.
TEST_F(ViewFixture, AViewWithoutItsSizeYetWaitsForIt) {
  server.reply("/media/wide.jpg", picture(encoded("JPEG", Qt::yellow, {1200, 675})));
  root->show();
  const QString u = url("/media/wide.jpg");
  auto* media = new VelkoImage({.imageUrl = u, .loader = loader.get()}, root.get());
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(server.requestCount(), 0u);
  media->resize(200, 100);
  media->show();
  waitLoaded(media);
  const QSize cover = VelkoImage::coverFor(QSizeF(200, 100), media->devicePixelRatioF());
  EXPECT_GE(media->shownImage()->image.width(), cover.width());
  EXPECT_GE(media->shownImage()->image.height(), cover.height());
  EXPECT_LT(media->shownImage()->image.width(), 1200);
  EXPECT_FALSE(loader->cached(u));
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
