#include "qel/misc/image_loader.h"

#include "platform/async/clock.h"
#include "platform/http/http_client.h"
#include "platform/http/web_url.h"
#include "platform/state/provider_scope.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroTask>
#include <QMimeDatabase>
#include <QNetworkDiskCache>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace qel {

struct ImageLoader::Memory {
  QCache<QString, LoadedImagePtr> cache;
};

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

LoadedImagePtr decodeImage(QByteArray bytes) {
  QImage image = QImage::fromData(bytes);
  if (image.isNull()) return nullptr;
  auto out = std::make_shared<LoadedImage>();
  out->mimeType = QMimeDatabase().mimeTypeForData(bytes).name();
  out->bytes = std::move(bytes);
  out->image = std::move(image);
  return out;
}

QCoro::Task<LoadedImagePtr> decodeImageInBackground(QByteArray bytes) {
  // The worker gets its own copy of the bytes and shares nothing else.
  QFuture<LoadedImagePtr> future =
      QtConcurrent::run([bytes = std::move(bytes)]() mutable { return decodeImage(bytes); });
  auto decoding = qCoro(future).waitForFinished();
  co_return co_await decoding;
}

ImageLoader::ImageLoader(Options options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      memory_(std::make_unique<Memory>()),
      cancel_(std::make_shared<platform::http::CancelToken>()) {
  if (options_.client) {
    client_ = options_.client;
  } else {
    ownClient_ =
        std::make_unique<platform::http::HttpClient>(platform::http::HttpOptions{}, &clock());
    client_ = ownClient_.get();
  }
  memory_->cache.setMaxCost(options_.memoryCacheKiB);
  if (!options_.diskCacheDir.isEmpty()) {
    disk_ = new QNetworkDiskCache(this);
    disk_->setCacheDirectory(options_.diskCacheDir);
    disk_->setMaximumCacheSize(options_.diskCacheBytes);
  }
}

ImageLoader::~ImageLoader() {
  // The loads under way end here, each seeing the loader gone: the
  // requests as cancelled, the retry pauses at once. Nothing waits for a
  // turn of the event loop that may never come.
  lifetime_.end();
  cancel_->cancel();
  auto pauses = std::move(pauses_);
  for (auto& [id, pause] : pauses) {
    pause.first.cancel();
    pause.second.resume();
  }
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

LoadedImagePtr ImageLoader::cached(const QString& url) const {
  const LoadedImagePtr* p = memory_->cache.object(url);
  return p ? *p : nullptr;
}

void ImageLoader::clearMemoryCache() { memory_->cache.clear(); }

void ImageLoader::remember(const QString& url, const LoadedImagePtr& image) {
  const int cost =
      std::max<qsizetype>(1, (image->bytes.size() + image->image.sizeInBytes()) / 1024);
  memory_->cache.insert(url, new LoadedImagePtr(image), cost);
}

void ImageLoader::load(const QString& url, platform::Lifetime::Ticket receiver,
                       std::function<void(LoadedImagePtr)> done) {
  Waiter waiter{std::move(receiver), std::move(done)};
  if (!platform::isWebUrl(url)) {
    answerLater(std::move(waiter), nullptr);
    return;
  }
  if (LoadedImagePtr hit = cached(url)) {
    answerLater(std::move(waiter), std::move(hit));
    return;
  }
  auto& waiters = waiting_[url];
  waiters.append(std::move(waiter));
  if (waiters.size() > 1) return;  // a request for this URL is under way
  fetch(url);                      // runs on by itself; the waiters hear of its end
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

QCoro::Task<void> ImageLoader::fetch(QString url) {
  const platform::Lifetime::Ticket alive = lifetime_.ticket();
  const QByteArray stored = fromDisk(url);
  if (!stored.isEmpty()) {
    auto decoding = decodeImageInBackground(stored);
    LoadedImagePtr image = co_await decoding;
    if (!alive) co_return;
    if (image) {
      remember(url, image);
      finish(url, image);
      co_return;
    }
    disk_->remove(QUrl(url));
  }
  for (int attempt = 0;; ++attempt) {
    auto downloading = download(url);
    LoadedImagePtr image = co_await downloading;
    if (!alive) co_return;
    if (image) {
      remember(url, image);
      toDisk(url, *image);
      finish(url, image);
      co_return;
    }
    if (attempt >= options_.retries) break;
    co_await Pause{this, options_.retryDelay};
    if (!alive) co_return;
  }
  finish(url, nullptr);
}

// One request and its decoding; null on any failure. Touches the loader
// only before its first wait.
QCoro::Task<LoadedImagePtr> ImageLoader::download(QString url) {
  ++requestsSent_;
  platform::http::Request request;
  request.path = url;
  request.connectTimeout = options_.connectTimeout;
  request.receiveTimeout = options_.receiveTimeout;
  request.cancelToken = cancel_;
  // Any failure (an interceptor may throw its own errors) ends this try;
  // nothing may escape into the fetch, whose waiters would never hear.
  try {
    auto sending = client_->send(std::move(request));
    QByteArray bytes = (co_await sending).body;
    auto decoding = decodeImageInBackground(std::move(bytes));
    co_return co_await decoding;
  } catch (...) {
    co_return LoadedImagePtr();
  }
}

QByteArray ImageLoader::fromDisk(const QString& url) {
  if (!disk_) return {};
  const QNetworkCacheMetaData meta = disk_->metaData(QUrl(url));
  if (!meta.isValid()) return {};
  if (meta.expirationDate().isValid() && meta.expirationDate() <= clock().now()) {
    disk_->remove(QUrl(url));
    return {};
  }
  std::unique_ptr<QIODevice> data(disk_->data(QUrl(url)));
  return data ? data->readAll() : QByteArray();
}

void ImageLoader::toDisk(const QString& url, const LoadedImage& image) {
  if (!disk_) return;
  QNetworkCacheMetaData meta;
  meta.setUrl(QUrl(url));
  meta.setSaveToDisk(true);
  meta.setLastModified(clock().now());
  meta.setExpirationDate(clock().now().addSecs(options_.maxAge.count()));
  meta.setRawHeaders({{"Content-Type", image.mimeType.toLatin1()}});
  if (QIODevice* out = disk_->prepare(meta)) {
    out->write(image.bytes);
    disk_->insert(out);
  }
}

void ImageLoader::finish(const QString& url, const LoadedImagePtr& image) {
  QList<Waiter> waiters = waiting_.take(url);
  for (Waiter& w : waiters) answerLater(std::move(w), image);
}

}  // namespace qel
