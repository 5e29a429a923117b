#include "qel/misc/image_loader.h"

#include "platform/async/clock.h"
#include "qel/misc/neighbours.h"

#include <QBuffer>
#include <QCache>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace qel {

struct ImageLoader::Memory {
  QCache<QString, LoadedImagePtr> cache;
};

namespace {
ImageLoader*& sharedSlot() {
  static ImageLoader* loader = nullptr;
  return loader;
}
}  // namespace

LoadedImagePtr decodeImage(QByteArray bytes) {
  QImage image = QImage::fromData(bytes);
  if (image.isNull()) return nullptr;
  auto out = std::make_shared<LoadedImage>();
  out->mimeType = QMimeDatabase().mimeTypeForData(bytes).name();
  out->bytes = std::move(bytes);
  out->image = std::move(image);
  return out;
}

ImageLoader::ImageLoader(Options options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      network_(new QNetworkAccessManager(this)),
      memory_(std::make_unique<Memory>()) {
  memory_->cache.setMaxCost(options_.memoryCacheKiB);
  if (!options_.diskCacheDir.isEmpty()) {
    disk_ = new QNetworkDiskCache(this);
    disk_->setCacheDirectory(options_.diskCacheDir);
    disk_->setMaximumCacheSize(options_.diskCacheBytes);
  }
}

ImageLoader::~ImageLoader() {
  if (sharedSlot() == this) sharedSlot() = nullptr;
}

ImageLoader& ImageLoader::shared() {
  if (!sharedSlot()) {
    static ImageLoader fallback{Options{}};
    sharedSlot() = &fallback;
  }
  return *sharedSlot();
}

void ImageLoader::setShared(ImageLoader* loader) { sharedSlot() = loader; }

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

void ImageLoader::load(const QString& url, QObject* receiver,
                       std::function<void(LoadedImagePtr)> done) {
  if (!isWebUrl(url)) {
    done(nullptr);
    return;
  }
  if (LoadedImagePtr hit = cached(url)) {
    done(std::move(hit));
    return;
  }
  auto& waiters = waiting_[url];
  waiters.append({receiver, std::move(done)});
  if (waiters.size() > 1) return;  // a request for this URL is under way
  if (LoadedImagePtr fromCache = fromDisk(url)) {
    remember(url, fromCache);
    finish(url, fromCache);
    return;
  }
  fetch(url, 0);
}

LoadedImagePtr ImageLoader::fromDisk(const QString& url) {
  if (!disk_) return nullptr;
  const QNetworkCacheMetaData meta = disk_->metaData(QUrl(url));
  if (!meta.isValid()) return nullptr;
  if (meta.expirationDate().isValid() && meta.expirationDate() <= clock().now()) {
    disk_->remove(QUrl(url));
    return nullptr;
  }
  std::unique_ptr<QIODevice> data(disk_->data(QUrl(url)));
  if (!data) return nullptr;
  LoadedImagePtr image = decodeImage(data->readAll());
  if (!image) disk_->remove(QUrl(url));
  return image;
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

void ImageLoader::fetch(const QString& url, int attempt) {
  QNetworkRequest request{QUrl(url)};
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  ++requestsSent_;
  QNetworkReply* reply = network_->get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply, url, attempt] {
    reply->deleteLater();
    LoadedImagePtr image;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
      image = decodeImage(reply->readAll());
    if (image) {
      remember(url, image);
      toDisk(url, *image);
      finish(url, image);
      return;
    }
    if (attempt >= options_.retries) {
      finish(url, nullptr);
      return;
    }
    QPointer<ImageLoader> self(this);
    clock().singleShot(options_.retryDelay, [self, url, attempt] {
      if (self) self->fetch(url, attempt + 1);
    });
  });
}

void ImageLoader::finish(const QString& url, LoadedImagePtr image) {
  const QList<Waiter> waiters = waiting_.take(url);
  for (const Waiter& w : waiters)
    if (w.receiver && w.done) w.done(image);
}

}  // namespace qel
