#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkDiskCache;

namespace platform {
class Clock;
}

namespace qel {

// A downloaded picture: the bytes as they came, their real type, and the
// decoded image.
struct LoadedImage {
  QByteArray bytes;
  QString mimeType;
  QImage image;
};
using LoadedImagePtr = std::shared_ptr<const LoadedImage>;

// Loads pictures over http(s) for the image views: a memory cache, a disk
// cache whose entries last five days, and up to three retries 200 ms apart
// on the clock. Loads of one URL share one request.
class ImageLoader : public QObject {
  Q_OBJECT
 public:
  struct Options {
    QString diskCacheDir;  // empty: no disk cache
    qint64 diskCacheBytes = 256ll << 20;
    int memoryCacheKiB = 128 << 10;
    int retries = 3;
    std::chrono::milliseconds retryDelay{200};
    std::chrono::seconds maxAge{432000};
    platform::Clock* clock = nullptr;  // the process's own when absent
  };
  explicit ImageLoader(Options options, QObject* parent = nullptr);
  ~ImageLoader() override;

  // The loader the image views use unless they are given one; the app sets
  // it at start (a loader without disk cache until then).
  static ImageLoader& shared();
  static void setShared(ImageLoader* loader);

  // From the memory cache only.
  [[nodiscard]] LoadedImagePtr cached(const QString& url) const;
  // Calls `done` with the picture, or null when it could not be loaded or
  // the URL is not http(s); at once for a picture in memory. Nothing is
  // called once `receiver` is gone.
  void load(const QString& url, QObject* receiver, std::function<void(LoadedImagePtr)> done);
  // Network requests sent so far (each retry counts).
  [[nodiscard]] int requestsSent() const { return requestsSent_; }
  void clearMemoryCache();

 private:
  struct Waiter {
    QPointer<QObject> receiver;
    std::function<void(LoadedImagePtr)> done;
  };
  void fetch(const QString& url, int attempt);
  void finish(const QString& url, LoadedImagePtr image);
  LoadedImagePtr fromDisk(const QString& url);
  void toDisk(const QString& url, const LoadedImage& image);
  void remember(const QString& url, const LoadedImagePtr& image);
  platform::Clock& clock() const;

  Options options_;
  QNetworkAccessManager* network_;
  QNetworkDiskCache* disk_ = nullptr;
  struct Memory;
  std::unique_ptr<Memory> memory_;
  QHash<QString, QList<Waiter>> waiting_;
  int requestsSent_ = 0;
};

// Decodes bytes into a LoadedImage (null when they are not a picture).
LoadedImagePtr decodeImage(QByteArray bytes);

}  // namespace qel
