#include "qel/misc/image_loader.h"

#include "platform/async/clock.h"
#include "platform/http/http_client.h"
#include "platform/http/web_url.h"
#include "platform/memory/return_memory.h"
#include "platform/state/provider_scope.h"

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

// Pictures decoded at once by a loader.
constexpr int kDecoders = 2;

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
  explicit Network(QThreadPool* decoders) : decoders_(decoders) {
    setObjectName(QStringLiteral("picture downloads"));
    inbox_.moveToThread(this);
  }
  ~Network() override {
    quit();
    wait();
  }
  // Sends `request` on the thread; the body, decoded on a worker, goes to
  // `answers` as `id`, and the picture to `onDecoded` on the worker.
  void download(platform::http::Request request, QSize cover,
                std::function<void(const LoadedImagePtr&)> onDecoded,
                std::shared_ptr<Answers> answers, quint64 id) {
    QMetaObject::invokeMethod(
        &inbox_,
        [this, request = std::move(request), cover, onDecoded = std::move(onDecoded),
         answers = std::move(answers), id]() mutable {
          request.cancelToken = cancel_;
          sendHere(this, std::move(request), cover, std::move(onDecoded), std::move(answers), id);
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
                                    std::function<void(const LoadedImagePtr&)> onDecoded,
                                    std::shared_ptr<Answers> answers, quint64 id) {
    ++self->sending_;
    const auto done = qScopeGuard([self] { --self->sending_; });
    auto downloading = bodyOf(self->client_, std::move(request));
    const QByteArray bytes = co_await downloading;
    LoadedImagePtr image;
    if (!bytes.isEmpty()) {
      try {
        auto decoding =
            decodeImageInBackground(self->decoders_, bytes, cover, std::move(onDecoded));
        image = co_await decoding;
      } catch (...) {
        image = nullptr;
      }
    }
    answers->post(id, {bytes, std::move(image)});
  }

  QThreadPool* decoders_;  // the loader's, which outlives the thread
  QObject inbox_;          // the thread's: what is posted to it runs there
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
// when the picture is no more than an eighth larger than that (kept whole).
QSize coveringSize(QSize own, QSize cover) {
  if (!cover.isValid() || cover.isEmpty() || own.isEmpty()) return {};
  const double scale =
      std::max(double(cover.width()) / own.width(), double(cover.height()) / own.height());
  // Within an eighth of its own size a picture is decoded whole all the
  // same (a JPEG's decoder reduces by eighths, others not at all): a scaled
  // copy beside it would double what the decode holds, to keep a few
  // percent less.
  if (scale > 7.0 / 8) return {};
  return {std::max(1, static_cast<int>(std::ceil(own.width() * scale))),
          std::max(1, static_cast<int>(std::ceil(own.height() * scale)))};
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
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // A JPEG decodes straight to the smaller size: the full one never exists.
  const QSize to = coveringSize(reader.size(), cover);
  const bool readerScales = to.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize);
  if (readerScales) reader.setScaledSize(to);
  QImage image = reader.read();
  buffer.close();
  if (image.isNull()) return nullptr;
  if (to.isValid() && image.size() != to)
    image = image.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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

namespace {
// On a worker: the picture, `onWorker` told of it first.
LoadedImagePtr decodeAndTell(QByteArray bytes, QSize cover,
                             const std::function<void(const LoadedImagePtr&)>& onWorker) {
  LoadedImagePtr image = decodeImage(std::move(bytes), cover);
  if (onWorker) onWorker(image);
  return image;
}
}  // namespace

QCoro::Task<LoadedImagePtr> decodeImageInBackground(
    QThreadPool* decoders, QByteArray bytes, QSize cover,
    std::function<void(const LoadedImagePtr&)> onWorker) {
  // The worker gets its own copy of the bytes and shares nothing else.
  QFuture<LoadedImagePtr> future = QtConcurrent::run(
      decoders, [bytes = std::move(bytes), cover, onWorker = std::move(onWorker)]() mutable {
        return decodeAndTell(std::move(bytes), cover, onWorker);
      });
  auto decoding = qCoro(future).waitForFinished();
  co_return co_await decoding;
}

ImageLoader::ImageLoader(Options options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      memory_(std::make_unique<Memory>()),
      decoded_(std::make_shared<Decoded>()),
      cancel_(std::make_shared<platform::http::CancelToken>()),
      answers_(std::make_shared<Answers>()) {
  answers_->loader = this;
  decoders_ = std::make_unique<QThreadPool>();
  decoders_->setMaxThreadCount(kDecoders);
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

QCoro::Task<ImageLoader::Fetched> ImageLoader::downloadOffThread(QString url, QSize cover) {
  const quint64 id = nextPause_++;
  network_->download(requestFor(url), cover, showWhenDecoded(url, cover), answers_, id);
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

QCoro::Task<LoadedImagePtr> ImageLoader::decodeShown(QString url, QByteArray bytes, QSize cover) {
  // With its bytes: a copy or a drag of the picture shown this early must
  // not wait for the disk to hold them.
  return decodeImageInBackground(decoders_.get(), std::move(bytes), cover,
                                 showWhenDecoded(url, cover));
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
  if (waiters.size() > 1) return;  // a request for this URL is under way
  fetch(url, cover);               // runs on by itself; the waiters hear of its end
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

QCoro::Task<void> ImageLoader::fetch(QString url, QSize cover) {
  const platform::Lifetime::Ticket alive = lifetime_.ticket();
  auto reading = fromDisk(url, cover);
  const FromDisk stored = co_await reading;
  if (!alive) co_return;
  if (stored.found) {
    if (const LoadedImagePtr& image = stored.image) {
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
      auto downloading = downloadOffThread(url, cover);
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
      // window's thread waits for one step.
      auto storing = toDisk(url, got.bytes);
      LoadedImagePtr image = got.image;
      if (!network_) {
        try {
          auto decoding = decodeShown(url, got.bytes, cover);
          image = co_await decoding;
        } catch (...) {
          image = nullptr;
        }
      }
      const bool onDisk = co_await storing;
      if (!alive) co_return;
      if (image) {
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

QCoro::Task<ImageLoader::FromDisk> ImageLoader::fromDisk(QString url, QSize cover) {
  if (!disk_) co_return FromDisk{};
  QFuture<QByteArray> reading = disk_->run([url, now = clock().now()](QNetworkDiskCache& disk) {
    const QUrl key(url);
    const QNetworkCacheMetaData meta = disk.metaData(key);
    if (!meta.isValid()) return QByteArray();
    if (meta.expirationDate().isValid() && meta.expirationDate() <= now) {
      disk.remove(key);
      return QByteArray();
    }
    std::unique_ptr<QIODevice> data(disk.data(key));
    return data ? data->readAll() : QByteArray();
  });
  // Decoded from the worker that read it: a window's thread busy building
  // the screen would otherwise hold the decode back until it is done, and
  // the picture would miss the screen's first paint.
  // Not once the loader is going: its end waits for what is under way.
  QFuture<FromDisk> decoding =
      reading.then(decoders_.get(),
                   [cover, shown = showWhenDecoded(url, cover), gone = gone_](QByteArray bytes) {
                     FromDisk got;
                     if (bytes.isEmpty() || gone->load()) return got;
                     got.found = true;
                     try {
                       got.image = decodeAndTell(std::move(bytes), cover, shown);
                     } catch (...) {
                       got.image = nullptr;  // as bytes that do not decode: asked for again
                     }
                     return got;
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
        auto decoding = decodeImageInBackground(decoders_.get(), image->bytes, size);
        other = co_await decoding;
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
