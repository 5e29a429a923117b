#include "qel/misc/image_loader.h"

#include "platform/async/clock.h"
#include "platform/async/thread_priority.h"
#include "platform/http/http_client.h"
#include "platform/http/web_url.h"
#include "platform/memory/return_memory.h"
#include "platform/state/provider_scope.h"
#include "qel/misc/jpeg_scaled.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMutex>
#include <QNetworkDiskCache>
#include <QPromise>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qel {

struct ImageLoader::Memory {
  QCache<QString, LoadedImagePtr> cache;
};

// Pictures decoded by a worker whose loads the window's thread has not
// answered yet, by memory key.
struct ImageLoader::Decoded {
  mutable QMutex mutex;
  QHash<QString, LoadedImagePtr> images;
};

// The disk cache lives on a worker of its own and is touched nowhere else:
// its reads, its writes and the scans of the whole folder that keep it
// under its bound never hold up the window. One thread runs them in the
// order they were asked. The cache itself is made there, on first use.
struct ImageLoader::Disk {
  struct Store {
    QString dir;
    qint64 bytes = 0;
    std::unique_ptr<QNetworkDiskCache> cache;
    QNetworkDiskCache& get() {
      if (!cache) {
        cache = std::make_unique<QNetworkDiskCache>();
        cache->setCacheDirectory(dir);
        cache->setMaximumCacheSize(bytes);
      }
      return *cache;
    }
  };
  Disk(QString dir, qint64 bytes) : store(std::make_shared<Store>()) {
    store->dir = std::move(dir);
    store->bytes = bytes;
    pool.setMaxThreadCount(1);
  }
  // Runs `f` on the cache on the worker; the result comes back on the
  // caller's thread.
  template <class F>
  auto run(F f) {
    return QtConcurrent::run(&pool, [store = store, f = std::move(f)] { return f(store->get()); });
  }
  // Waits for what is under way or queued: nothing is lost, and nothing
  // touches the cache once the loader is gone.
  ~Disk() { pool.waitForDone(); }

  std::shared_ptr<Store> store;
  QThreadPool pool;
};

namespace {

// Pictures decoded at once by a loader, at most (see backgroundWorkers).
constexpr int kDecoders = 2;

bool isJpeg(const QByteArray& bytes) { return bytes.startsWith("\xFF\xD8\xFF"); }

// Qt scales a picture of fewer pixels than this smoothly on the calling
// thread; a larger one in parts on threads of its global pool.
constexpr qint64 kScaledOnOneThread = qint64(1) << 17;

using OnDecoded = std::function<void(const LoadedImagePtr&)>;
using GivenUpFlag = std::shared_ptr<std::atomic<bool>>;

// What a worker's decode gives: the picture (null when the bytes are
// none), or nothing at all when it was given up before it began.
struct DecodeResult {
  LoadedImagePtr image;
  bool skipped = false;
};

// One request's body; empty on any failure. Any failure (an interceptor may
// throw its own errors) ends this try: nothing may escape into the fetch,
// whose waiters would never hear.
QCoro::Task<QByteArray> bodyOf(const platform::http::HttpClient* client,
                               platform::http::Request request) {
  try {
    auto sending = client->send(std::move(request));
    QByteArray bytes = (co_await sending).body;
    bytes.squeeze();  // a body read in chunks may hold twice its size
    co_return bytes;
  } catch (...) {
    co_return QByteArray();
  }
}

}  // namespace

// A loader's decoders. JPEGs (nearly every picture) are decoded on threads
// that yield to the window's thread, as their decoder starts no thread;
// anything else on threads of the usual priority: Qt's readers and scaling
// may hand parts of a large picture to threads of its global pool, which
// they would start lowered for good.
class PictureDecoders {
 public:
  PictureDecoders() {
    const int workers = platform::backgroundWorkers(kDecoders);
    jpeg_.setMaxThreadCount(workers);
    other_.setMaxThreadCount(workers);
  }
  QThreadPool* poolFor(const QByteArray& bytes) { return isJpeg(bytes) ? &jpeg_ : &other_; }

 private:
  QThreadPool jpeg_, other_;
};

namespace {

// On a worker: the picture, `onWorker` told of it first; nothing when
// `givenUp` is set before it begins. The bytes go into the picture, and
// stay where they are when it is skipped.
DecodeResult decodeAndTell(QByteArray& bytes, QSize cover, const OnDecoded& onWorker,
                           const GivenUpFlag& givenUp) {
  if (givenUp && givenUp->load()) return {nullptr, true};
  // On a thread of JPEGs only (PictureDecoders).
  if (isJpeg(bytes)) platform::yieldToWindowThread();
  LoadedImagePtr image;
  try {
    image = decodeImage(std::move(bytes), cover);
  } catch (...) {
    image = nullptr;  // as bytes that do not decode
  }
  if (onWorker) onWorker(image);
  return {std::move(image), false};
}

// decodeAndTell on the decoder for the bytes; the result comes back on the
// caller's thread.
QCoro::Task<DecodeResult> decodeInBackground(PictureDecoders* decoders, QByteArray bytes,
                                             QSize cover, OnDecoded onWorker = {},
                                             GivenUpFlag givenUp = {}) {
  QThreadPool* pool = decoders->poolFor(bytes);
  // The worker gets its own copy of the bytes and shares nothing else.
  QFuture<DecodeResult> future =
      QtConcurrent::run(pool, [bytes = std::move(bytes), cover, onWorker = std::move(onWorker),
                               givenUp = std::move(givenUp)]() mutable {
        return decodeAndTell(bytes, cover, onWorker, givenUp);
      });
  auto decoding = qCoro(future).waitForFinished();
  co_return co_await decoding;
}

}  // namespace

// Where the download thread and the decoding workers hand their results:
// the loader while it lives. Posting and the loader's going both take the
// lock, so nothing is posted to a loader on its way out.
struct ImageLoader::Answers {
  QMutex mutex;
  ImageLoader* loader = nullptr;
  void post(quint64 id, Fetched got) {
    const QMutexLocker lock(&mutex);
    if (!loader) return;
    QMetaObject::invokeMethod(
        loader,
        [loader = loader, id, got = std::move(got)]() mutable {
          loader->arrived(id, std::move(got));
        },
        Qt::QueuedConnection);
  }
};

// The download thread: its client and clock are made, used and destroyed
// on it. Going, it ends the downloads under way as cancelled and lets
// their frames finish before the thread ends.
class ImageLoader::Network : public QThread {
 public:
  explicit Network(PictureDecoders* decoders) : decoders_(decoders) {
    setObjectName(QStringLiteral("picture downloads"));
    inbox_.moveToThread(this);
  }
  ~Network() override {
    quit();
    wait();
  }
  // Sends `request` on the thread; the body, decoded on a worker unless
  // `givenUp` is set by then, goes to `answers` as `id`, and the picture to
  // `onDecoded` on the worker.
  void download(platform::http::Request request, QSize cover, OnDecoded onDecoded,
                GivenUpFlag givenUp, std::shared_ptr<Answers> answers, quint64 id) {
    QMetaObject::invokeMethod(
        &inbox_,
        [this, request = std::move(request), cover, onDecoded = std::move(onDecoded),
         givenUp = std::move(givenUp), answers = std::move(answers), id]() mutable {
          request.cancelToken = cancel_;
          sendHere(this, std::move(request), cover, std::move(onDecoded), std::move(givenUp),
                   std::move(answers), id);
        },
        Qt::QueuedConnection);
  }

 protected:
  void run() override {
    platform::RealClock clock;
    platform::http::HttpClient client(platform::http::HttpOptions{}, &clock);
    client_ = &client;
    cancel_ = std::make_shared<platform::http::CancelToken>();
    exec();
    cancel_->cancel();
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    while (sending_ > 0 && waited.elapsed() < 2000) loop.processEvents(QEventLoop::AllEvents, 10);
    client_ = nullptr;
  }

 private:
  static QCoro::Task<void> sendHere(Network* self, platform::http::Request request, QSize cover,
                                    OnDecoded onDecoded, GivenUpFlag givenUp,
                                    std::shared_ptr<Answers> answers, quint64 id) {
    ++self->sending_;
    const auto done = qScopeGuard([self] { --self->sending_; });
    auto downloading = bodyOf(self->client_, std::move(request));
    Fetched got;
    got.bytes = co_await downloading;
    if (!got.bytes.isEmpty()) {
      try {
        auto decoding = decodeInBackground(self->decoders_, got.bytes, cover, std::move(onDecoded),
                                           std::move(givenUp));
        const DecodeResult decoded = co_await decoding;
        got.image = decoded.image;
        got.skipped = decoded.skipped;
      } catch (...) {
        got.image = nullptr;
      }
    }
    answers->post(id, std::move(got));
  }

  PictureDecoders* decoders_;  // the loader's, which outlive the thread
  QObject inbox_;              // the thread's: what is posted to it runs there
  platform::http::HttpClient* client_ = nullptr;
  std::shared_ptr<platform::http::CancelToken> cancel_;
  int sending_ = 0;
};

QString imageMimeType(const QByteArray& bytes) {
  // The service's own kinds by their signatures; the shared MIME database
  // costs its file and tables, and is asked only for anything else.
  if (bytes.startsWith("\xFF\xD8\xFF")) return QStringLiteral("image/jpeg");
  if (bytes.startsWith("\x89PNG\r\n\x1A\n")) return QStringLiteral("image/png");
  if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return QStringLiteral("image/gif");
  if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
    return QStringLiteral("image/webp");
  return QMimeDatabase().mimeTypeForData(bytes).name();
}

namespace {

// One entry per URL and size asked for.
QString memoryKey(const QString& url, QSize cover) {
  if (!cover.isValid()) return url;
  return url + QLatin1Char('\n') + QString::number(cover.width()) + QLatin1Char('x') +
         QString::number(cover.height());
}

// The smallest size of the picture's shape that covers `cover`; invalid
// when that is the picture's own (never enlarged).
QSize coveringSize(QSize own, QSize cover) {
  if (!cover.isValid() || cover.isEmpty() || own.isEmpty()) return {};
  const double scale =
      std::max(double(cover.width()) / own.width(), double(cover.height()) / own.height());
  const QSize to(std::max(1, static_cast<int>(std::ceil(own.width() * scale))),
                 std::max(1, static_cast<int>(std::ceil(own.height() * scale))));
  if (scale >= 1 || (to.width() >= own.width() && to.height() >= own.height())) return {};
  return to;
}

// Any picture but a JPEG, through Qt's readers: decoded at its own size
// (or, where the reader can, near the one asked), then scaled smoothly.
QImage decodeWithQt(QByteArray& bytes, QSize cover) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize to = coveringSize(reader.size(), cover);
  if (to.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) reader.setScaledSize(to);
  QImage image = reader.read();
  if (!image.isNull() && to.isValid() && image.size() != to)
    image = image.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

}  // namespace

const platform::state::Provider<std::shared_ptr<ImageLoader>> imageLoaderProvider(
    [](const platform::state::Ref& ref) {
      ImageLoader::Options options;
      options.clock = &ref.clock();
      return std::make_shared<ImageLoader>(options);
    });

ImageLoader* imageLoaderOf(const QObject* object) {
  platform::state::ProviderContainer* container =
      platform::state::ProviderScope::containerOf(object);
  return container ? container->read(imageLoaderProvider).get() : nullptr;
}

LoadedImagePtr decodeImage(QByteArray bytes, QSize cover) {
  QImage image;
  if (isJpeg(bytes)) {
    // Written once, at the eighths of its size that cover the view: the
    // full one never exists. A small one is then brought to the size it
    // covers, sharp and on this thread alone; a large one is kept as it
    // is, drawn a little smaller (Qt would hand the scaling of it to
    // threads of its global pool, started from this lowered thread).
    QSize own;
    image = decodeJpegCovering(bytes, cover, &own);
    const QSize to = coveringSize(own, cover);
    if (to.isValid() && image.size() != to &&
        qint64(image.width()) * image.height() < kScaledOnOneThread)
      image = image.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  } else {
    image = decodeWithQt(bytes, cover);
  }
  if (image.isNull()) return nullptr;
  auto out = std::make_shared<LoadedImage>();
  out->mimeType = imageMimeType(bytes);
  out->bytes = std::move(bytes);
  // A body read in chunks may hold twice its size; bytes shared with the
  // disk's writer are exact already, and squeezing would copy them.
  if (out->bytes.capacity() > out->bytes.size()) out->bytes.squeeze();
  out->image = std::move(image);
  return out;
}

LoadedImagePtr withoutBytes(const LoadedImagePtr& image) {
  if (!image || image->bytes.isEmpty()) return image;
  auto out = std::make_shared<LoadedImage>();
  out->mimeType = image->mimeType;
  out->image = image->image;
  return out;
}

QByteArray ImageLoader::readStored(const QString& diskCacheDir, const QString& url) {
  if (diskCacheDir.isEmpty() || !platform::isWebUrl(url)) return {};
  QNetworkDiskCache disk;
  disk.setCacheDirectory(diskCacheDir);
  std::unique_ptr<QIODevice> data(disk.data(QUrl(url)));
  return data ? data->readAll() : QByteArray();
}

QCoro::Task<QByteArray> readStoredInBackground(QString diskCacheDir, QString url) {
  QFuture<QByteArray> future =
      QtConcurrent::run([dir = std::move(diskCacheDir), url = std::move(url)] {
        return ImageLoader::readStored(dir, url);
      });
  auto reading = qCoro(future).waitForFinished();
  co_return co_await reading;
}

ImageLoader::ImageLoader(Options options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      memory_(std::make_unique<Memory>()),
      decoded_(std::make_shared<Decoded>()),
      cancel_(std::make_shared<platform::http::CancelToken>()),
      answers_(std::make_shared<Answers>()) {
  answers_->loader = this;
  decoders_ = std::make_unique<PictureDecoders>();
  if (options_.client) {
    client_ = options_.client;
  } else if (options_.downloadThread) {
    network_ = std::make_unique<Network>(decoders_.get());  // it makes its own client
    network_->start();
  } else {
    ownClient_ =
        std::make_unique<platform::http::HttpClient>(platform::http::HttpOptions{}, &clock());
    client_ = ownClient_.get();
  }
  memory_->cache.setMaxCost(options_.memoryCacheKiB);
  if (!options_.diskCacheDir.isEmpty())
    disk_ = std::make_unique<Disk>(options_.diskCacheDir, options_.diskCacheBytes);
}

ImageLoader::~ImageLoader() {
  // The loads under way end here, each seeing the loader gone: the
  // requests as cancelled, the retry pauses at once. Nothing waits for a
  // turn of the event loop that may never come.
  lifetime_.end();
  gone_->store(true);
  cancel_->cancel();
  {
    const QMutexLocker lock(&answers_->mutex);
    answers_->loader = nullptr;
  }
  auto pauses = std::move(pauses_);
  for (auto& [id, pause] : pauses) {
    pause.first.cancel();
    pause.second.resume();
  }
  auto arrivals = std::move(arrivals_);
  for (auto& [id, arrival] : arrivals) arrival.first.resume();
  network_.reset();
}

void ImageLoader::Arrival::await_suspend(std::coroutine_handle<> waiting) {
  loader->arrivals_.emplace(id, std::make_pair(waiting, out));
}

void ImageLoader::arrived(quint64 id, Fetched got) {
  auto it = arrivals_.find(id);
  if (it == arrivals_.end()) return;
  const auto [waiting, out] = it->second;
  arrivals_.erase(it);
  *out = std::move(got);
  waiting.resume();
}

platform::http::Request ImageLoader::requestFor(const QString& url) {
  ++requestsSent_;
  platform::http::Request request;
  request.path = url;
  request.connectTimeout = options_.connectTimeout;
  request.receiveTimeout = options_.receiveTimeout;
  return request;
}

QCoro::Task<ImageLoader::Fetched> ImageLoader::downloadOffThread(QString url, QSize cover,
                                                                 GivenUp givenUp) {
  const quint64 id = nextPause_++;
  network_->download(requestFor(url), cover, showWhenDecoded(url, cover), std::move(givenUp),
                     answers_, id);
  // Only the frame is touched once resumed: the loader may be going.
  Fetched got;
  co_await Arrival{this, id, &got};
  co_return got;
}

void ImageLoader::Pause::await_suspend(std::coroutine_handle<> waiting) {
  const quint64 id = loader->nextPause_++;
  platform::TimerHandle timer =
      loader->clock().singleShot(delay, [loader = loader, id, alive = loader->lifetime_.ticket()] {
        if (!alive) return;
        auto it = loader->pauses_.find(id);
        if (it == loader->pauses_.end()) return;
        const auto resume = it->second.second;
        loader->pauses_.erase(it);
        resume.resume();
      });
  loader->pauses_.emplace(id, std::make_pair(std::move(timer), waiting));
}

platform::Clock& ImageLoader::clock() const {
  return options_.clock ? *options_.clock : platform::Clock::system();
}

// Decoding frees large blocks its heap keeps; once the loads of a burst (a
// screen of cards) are done, the free pages go back to the system, on a
// worker so the window does not wait for it.
void ImageLoader::returnMemoryWhenDone() {
  if (!waiting_.isEmpty()) return;
  if (log().isLoggable(platform::LogLevel::fine))
    log().fine(QStringLiteral("memory cache %1 KiB in %2 pictures (bound %3 KiB)")
                   .arg(memory_->cache.totalCost())
                   .arg(memory_->cache.count())
                   .arg(memory_->cache.maxCost()));
  if (trimming_->exchange(true)) return;
  (void)QtConcurrent::run([trimming = trimming_] {
    platform::returnFreedMemory();
    trimming->store(false);
  });
}

LoadedImagePtr ImageLoader::cached(const QString& url, QSize cover) const {
  const LoadedImagePtr* p = memory_->cache.object(memoryKey(url, cover));
  return p ? *p : nullptr;
}

LoadedImagePtr ImageLoader::decodedSoFar(const QString& url, QSize cover) const {
  if (!cover.isValid() || cover.isEmpty()) cover = QSize();
  if (LoadedImagePtr hit = cached(url, cover)) return hit;
  const QMutexLocker lock(&decoded_->mutex);
  return decoded_->images.value(memoryKey(url, cover));
}

QCoro::Task<ImageLoader::Fetched> ImageLoader::decodeShown(QString url, QByteArray bytes,
                                                           QSize cover, GivenUp givenUp) {
  // With its bytes: a copy or a drag of the picture shown this early must
  // not wait for the disk to hold them.
  Fetched got;
  got.bytes = bytes;
  try {
    auto decoding = decodeInBackground(decoders_.get(), std::move(bytes), cover,
                                       showWhenDecoded(url, cover), std::move(givenUp));
    const DecodeResult decoded = co_await decoding;
    got.image = decoded.image;
    got.skipped = decoded.skipped;
  } catch (...) {
    got.image = nullptr;
  }
  co_return got;
}

bool ImageLoader::wanted(const QString& url) const {
  const auto it = waiting_.constFind(url);
  if (it == waiting_.cend()) return false;
  return std::any_of(it->cbegin(), it->cend(), [](const Waiter& w) { return w.receiver.alive(); });
}

void ImageLoader::unwanted(const QString& url) {
  const GivenUp flag = givenUp_.value(url);
  if (flag && !wanted(url)) flag->store(true);
}

void ImageLoader::dropWaiters(const QString& url) {
  waiting_.remove(url);
  givenUp_.remove(url);
  returnMemoryWhenDone();
}

std::function<void(const LoadedImagePtr&)> ImageLoader::showWhenDecoded(const QString& url,
                                                                        QSize cover) const {
  return [decoded = decoded_, key = memoryKey(url, cover)](const LoadedImagePtr& image) {
    if (!image) return;
    const QMutexLocker lock(&decoded->mutex);
    decoded->images.insert(key, image);
  };
}

void ImageLoader::clearMemoryCache() { memory_->cache.clear(); }

void ImageLoader::remember(const QString& url, QSize cover, const LoadedImagePtr& image) {
  const int cost =
      std::max<qsizetype>(1, (image->bytes.size() + image->image.sizeInBytes()) / 1024);
  memory_->cache.insert(memoryKey(url, cover), new LoadedImagePtr(image), cost);
}

void ImageLoader::load(const QString& url, platform::Lifetime::Ticket receiver,
                       std::function<void(LoadedImagePtr)> done, QSize cover) {
  if (!cover.isValid() || cover.isEmpty()) cover = QSize();
  Waiter waiter{std::move(receiver), std::move(done), cover};
  if (!platform::isWebUrl(url)) {
    answerLater(std::move(waiter), nullptr);
    return;
  }
  if (LoadedImagePtr hit = cached(url, cover)) {
    answerLater(std::move(waiter), std::move(hit));
    return;
  }
  auto& waiters = waiting_[url];
  waiters.append(std::move(waiter));
  if (waiters.size() > 1) {
    // A request for this URL is under way; its decode is wanted again.
    if (const GivenUp& flag = givenUp_.value(url)) flag->store(false);
    return;
  }
  auto givenUp = std::make_shared<std::atomic<bool>>(false);
  givenUp_.insert(url, givenUp);
  fetch(url, cover, std::move(givenUp));  // runs on by itself; the waiters hear of its end
}

// Answers only come from the event loop, so a caller can connect to what
// it is told after load() returns.
void ImageLoader::answerLater(Waiter waiter, LoadedImagePtr image) {
  QMetaObject::invokeMethod(
      this,
      [waiter = std::move(waiter), image = std::move(image)] {
        if (waiter.receiver && waiter.done) waiter.done(image);
      },
      Qt::QueuedConnection);
}

QCoro::Task<void> ImageLoader::fetch(QString url, QSize cover, GivenUp givenUp) {
  const platform::Lifetime::Ticket alive = lifetime_.ticket();
  auto reading = fromDisk(url, cover, givenUp);
  FromDisk stored = co_await reading;
  if (!alive) co_return;
  if (stored.found) {
    // Given up before its decode began: decoded after all for a view that
    // asked since, else left on disk.
    if (stored.got.skipped) {
      if (!wanted(url)) {
        dropWaiters(url);
        co_return;
      }
      auto decoding = decodeShown(url, stored.got.bytes, cover);
      stored.got = co_await decoding;
      if (!alive) co_return;
    }
    if (const LoadedImagePtr& image = stored.got.image) {
      const LoadedImagePtr kept = withoutBytes(image);
      remember(url, cover, kept);
      finish(url, image, cover, kept);
      co_return;
    }
    (void)disk_->run([url](QNetworkDiskCache& disk) { return disk.remove(QUrl(url)); });
  }
  for (int attempt = 0;; ++attempt) {
    Fetched got;
    if (network_) {
      auto downloading = downloadOffThread(url, cover, givenUp);
      got = co_await downloading;
    } else {
      auto downloading = download(url);
      got.bytes = co_await downloading;
    }
    if (!alive) co_return;
    if (!got.bytes.isEmpty()) {
      // Stored while it is decoded (or once it is, off this thread), and
      // answered once both are done: the bytes can be read back from disk
      // (the picture's drag and copy) as soon as it is shown, and the
      // window's thread waits for one step. Stored even when no view wants
      // the picture any more, for one that comes back to it.
      auto storing = toDisk(url, got.bytes);
      if (!network_) {
        auto decoding = decodeShown(url, got.bytes, cover, givenUp);
        got = co_await decoding;
      }
      const bool onDisk = co_await storing;
      if (!alive) co_return;
      if (got.skipped) {
        if (!wanted(url)) {
          dropWaiters(url);
          co_return;
        }
        auto decoding = decodeShown(url, got.bytes, cover);
        got = co_await decoding;
        if (!alive) co_return;
      }
      if (const LoadedImagePtr& image = got.image) {
        const LoadedImagePtr kept = onDisk ? withoutBytes(image) : image;
        remember(url, cover, kept);
        finish(url, image, cover, kept);
        co_return;
      }
      if (onDisk)
        (void)disk_->run([url](QNetworkDiskCache& disk) { return disk.remove(QUrl(url)); });
    }
    if (attempt >= options_.retries) break;
    co_await Pause{this, options_.retryDelay};
    if (!alive) co_return;
  }
  finish(url, nullptr, cover, nullptr);
}

// One request's body; empty on any failure. Touches the loader only
// before its first wait.
QCoro::Task<QByteArray> ImageLoader::download(QString url) {
  platform::http::Request request = requestFor(url);
  request.cancelToken = cancel_;
  return bodyOf(client_, std::move(request));
}

QCoro::Task<ImageLoader::FromDisk> ImageLoader::fromDisk(QString url, QSize cover,
                                                         GivenUp givenUp) {
  if (!disk_) co_return FromDisk{};
  // Decoded from the worker that read it: a window's thread busy building
  // the screen would otherwise hold the decode back until it is done, and
  // the picture would miss the screen's first paint. Not once the loader is
  // going: its end waits for what is under way.
  // The reading task hands the decode on itself: a continuation attached
  // with QFuture::then while the read finishes may run twice (Qt 6.4),
  // the second time on a promise already taken, and crash its worker.
  auto promise = std::make_shared<QPromise<FromDisk>>();
  QFuture<FromDisk> decoding = promise->future();
  promise->start();
  const auto answer = [promise](FromDisk got) {
    promise->addResult(std::move(got));
    promise->finish();
  };
  (void)disk_->run([url, now = clock().now(), cover, shown = showWhenDecoded(url, cover),
                    gone = gone_, givenUp = std::move(givenUp), decoders = decoders_.get(),
                    answer](QNetworkDiskCache& disk) {
    const QUrl key(url);
    const QNetworkCacheMetaData meta = disk.metaData(key);
    QByteArray bytes;
    if (meta.isValid() && meta.expirationDate().isValid() && meta.expirationDate() <= now) {
      disk.remove(key);
    } else if (meta.isValid()) {
      std::unique_ptr<QIODevice> data(disk.data(key));
      if (data) bytes = data->readAll();
    }
    if (bytes.isEmpty() || gone->load()) return answer(FromDisk{});
    QThreadPool* pool = decoders->poolFor(bytes);
    pool->start([bytes = std::move(bytes), cover, shown, givenUp, answer]() mutable {
      FromDisk got;
      got.found = true;
      const DecodeResult decoded = decodeAndTell(bytes, cover, shown, givenUp);
      got.got.image = decoded.image;
      got.got.skipped = decoded.skipped;
      if (decoded.skipped) got.got.bytes = std::move(bytes);
      answer(std::move(got));
    });
  });
  auto waiting = qCoro(decoding).waitForFinished();
  co_return co_await waiting;
}

QCoro::Task<bool> ImageLoader::toDisk(QString url, QByteArray bytes) {
  if (!disk_) co_return false;
  QNetworkCacheMetaData meta;
  meta.setUrl(QUrl(url));
  meta.setSaveToDisk(true);
  meta.setLastModified(clock().now());
  meta.setExpirationDate(clock().now().addSecs(options_.maxAge.count()));
  // The worker shares the picture's bytes, which nothing changes.
  QFuture<bool> future =
      disk_->run([meta = std::move(meta), bytes = std::move(bytes)](QNetworkDiskCache& disk) {
        // Typed here, off the window's thread, beside the decoding.
        QNetworkCacheMetaData typed = meta;
        typed.setRawHeaders({{"Content-Type", imageMimeType(bytes).toLatin1()}});
        QIODevice* out = disk.prepare(typed);
        if (!out) return false;
        if (out->write(bytes) != bytes.size()) {
          disk.remove(typed.url());
          return false;
        }
        disk.insert(out);
        return true;
      });
  auto storing = qCoro(future).waitForFinished();
  co_return co_await storing;
}

QCoro::Task<void> ImageLoader::finish(QString url, LoadedImagePtr image, QSize cover,
                                      LoadedImagePtr answer) {
  const platform::Lifetime::Ticket alive = lifetime_.ticket();
  QList<Waiter> waiters = waiting_.take(url);
  givenUp_.remove(url);
  {
    const QMutexLocker lock(&decoded_->mutex);
    decoded_->images.remove(memoryKey(url, cover));
  }
  returnMemoryWhenDone();
  const bool onDisk = answer != image;
  QList<Waiter> others;
  for (Waiter& w : waiters) {
    if (!image || w.cover == cover)
      answerLater(std::move(w), answer);
    else
      others.append(std::move(w));
  }
  // The same bytes at the other sizes asked for meanwhile, one decode each.
  while (!others.isEmpty()) {
    const QSize size = others.first().cover;
    LoadedImagePtr other = cached(url, size);
    if (!other) {
      try {
        auto decoding = decodeInBackground(decoders_.get(), image->bytes, size);
        other = (co_await decoding).image;
      } catch (...) {
        other = nullptr;  // answered as a failed load, never left waiting
      }
      if (!alive) co_return;
      if (other && onDisk) other = withoutBytes(other);
      if (other) remember(url, size, other);
    }
    QList<Waiter> rest;
    for (Waiter& w : others) {
      if (w.cover == size)
        answerLater(std::move(w), other);
      else
        rest.append(std::move(w));
    }
    others = std::move(rest);
  }
}

}  // namespace qel
