#pragma once

#include "platform/async/clock.h"
#include "platform/async/lifetime.h"
#include "platform/logging/logger.h"
#include "platform/state/providers.h"

#include <QByteArray>
#include <QCoroFwd>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>

namespace platform {
namespace http {
class CancelToken;
class HttpClient;
struct Request;
}  // namespace http
}  // namespace platform

namespace qel {

class PictureDecoders;

// A downloaded picture: the bytes as they came, their real type, and the
// decoded image (at the size it was asked for, or its own). The bytes are
// empty when the loader's disk cache holds them: ImageLoader::readStored
// gives them back, so memory keeps only the decoded picture.
struct LoadedImage {
  QByteArray bytes;
  QString mimeType;
  QImage image;
};
using LoadedImagePtr = std::shared_ptr<const LoadedImage>;

// Loads pictures over http(s) for the image views through the platform's
// HTTP client (its interceptors, redirects and time-outs on the clock): a
// memory cache, a disk cache whose entries last five days, and up to three
// retries 200 ms apart on the clock. Loads of one URL share one request;
// pictures are decoded on a worker thread, at the size they are shown when
// the view gives one (a 400 px avatar shown at 40 px keeps 40 px). Once a
// burst of loads is done it logs the memory cache's fill at fine level.
class ImageLoader : public QObject, public platform::LoggerMixin {
  Q_OBJECT
 public:
  struct Options {
    QString diskCacheDir;  // empty: no disk cache
    qint64 diskCacheBytes = 256ll << 20;
    // Decoded pictures and their bytes kept for views that come back. The
    // cards on screen hold their own; a few screens back is what this serves,
    // and it is what memory grows to while a timeline is scrolled. Pictures
    // are kept at the size they are shown, so this holds many screens.
    int memoryCacheKiB = 24 << 10;
    int retries = 3;
    std::chrono::milliseconds retryDelay{200};
    std::chrono::seconds maxAge{432000};
    std::chrono::milliseconds connectTimeout{15000};  // zero: none
    std::chrono::milliseconds receiveTimeout{30000};
    platform::Clock* clock = nullptr;              // the process's own when absent
    platform::http::HttpClient* client = nullptr;  // absent: one of its own on the clock
    // Downloads and decodes on a thread of its own, with its own client on
    // real time: pictures answered while the window's thread is busy are
    // ready for its next paint. Only without `client`; `clock` still times
    // the retry pauses.
    bool downloadThread = false;
  };
  explicit ImageLoader(Options options, QObject* parent = nullptr);
  ~ImageLoader() override;

  // From the memory cache only; `cover` as given to load().
  [[nodiscard]] LoadedImagePtr cached(const QString& url, QSize cover = {}) const;
  // For drawing only: the memory cache's picture, else one a load under way
  // has decoded on its worker but not yet answered.
  // The window's thread may be busy for a while after a decode (building a
  // screen of cards); a view drawn meanwhile shows the picture at once.
  // The answer to load() still comes as it would.
  [[nodiscard]] LoadedImagePtr decodedSoFar(const QString& url, QSize cover = {}) const;
  // Calls `done` on the UI thread with the picture, or null when it could
  // not be loaded or the URL is not http(s); never from inside load(), a
  // picture in memory on the next turn of the event loop. Nothing is called
  // once the receiver's ticket is dead. A valid `cover` (device pixels)
  // decodes the picture down to a size that still covers it (see
  // decodeImage); without one it comes at its own size.
  void load(const QString& url, platform::Lifetime::Ticket receiver,
            std::function<void(LoadedImagePtr)> done, QSize cover = {});
  // A view that asked for `url` is going (its ticket dead). When no living
  // receiver waits for it any more, its decode is skipped if it has not
  // begun (its bytes still go to the disk cache): a picture scrolled past
  // before it was shown costs no decode. A load asked for meanwhile still
  // gets its picture.
  void unwanted(const QString& url);
  // The folder of the disk cache; empty without one.
  [[nodiscard]] const QString& diskCacheDir() const { return options_.diskCacheDir; }
  // The bytes of `url` as they came, from the disk cache in `diskCacheDir`;
  // empty when it has none. Safe on any thread: it opens the folder itself.
  static QByteArray readStored(const QString& diskCacheDir, const QString& url);
  // Alive while the loader is: work that may outlive it checks it rather
  // than hold the loader.
  [[nodiscard]] platform::Lifetime::Ticket ticket() const { return lifetime_.ticket(); }
  // Network requests sent so far (each retry counts).
  [[nodiscard]] int requestsSent() const { return requestsSent_; }
  void clearMemoryCache();

 private:
  struct Waiter {
    platform::Lifetime::Ticket receiver;
    std::function<void(LoadedImagePtr)> done;
    QSize cover;
  };
  // A retry pause on the clock that the loader ends early when it goes.
  // Holds a plain pointer: g++ 12 may destroy a co_await operand's members
  // twice.
  struct Pause {
    ImageLoader* loader;
    std::chrono::milliseconds delay;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept {}
  };
  // Whether the decode of a fetch is still wanted, shared with the worker
  // that would run it: set when every view that asked is gone.
  using GivenUp = std::shared_ptr<std::atomic<bool>>;
  // A download's body and, from the download thread, its picture (none when
  // `skipped`: given up before its decode began).
  struct Fetched {
    QByteArray bytes;
    LoadedImagePtr image;
    bool skipped = false;
  };
  // Waits for a download of the download thread; the loader's going
  // resumes it with nothing. Plain members only (see Pause).
  struct Arrival {
    ImageLoader* loader;
    quint64 id;
    Fetched* out;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept {}
  };
  class Network;
  struct Answers;
  QCoro::Task<void> fetch(QString url, QSize cover, GivenUp givenUp);
  // One request on the download thread, decoded there too; the picture is
  // shown by decodedSoFar() as soon as it is decoded.
  QCoro::Task<Fetched> downloadOffThread(QString url, QSize cover, GivenUp givenUp);
  void arrived(quint64 id, Fetched got);
  // A request of this loader for `url`, counted.
  platform::http::Request requestFor(const QString& url);
  // Puts a picture decoded on a worker where decodedSoFar() finds it.
  std::function<void(const LoadedImagePtr&)> showWhenDecoded(const QString& url, QSize cover) const;
  // Decoded on a worker, the picture shown by decodedSoFar() from the
  // moment it is decoded until its load is answered; skipped when given up
  // before it begins.
  QCoro::Task<Fetched> decodeShown(QString url, QByteArray bytes, QSize cover,
                                   GivenUp givenUp = {});
  // Whether a receiver of `url` still lives.
  [[nodiscard]] bool wanted(const QString& url) const;
  // The fetch of `url` ends without a picture for anyone: every receiver
  // went before its decode began.
  void dropWaiters(const QString& url);
  QCoro::Task<QByteArray> download(QString url);
  void answerLater(Waiter waiter, LoadedImagePtr image);
  // Answers the waiters of `url`, decoding again for those that asked for
  // another size than `image` has.
  // `answer`: `image` as the waiters of `cover` get it, without its bytes
  // when the disk cache holds them (and so for the other sizes too).
  QCoro::Task<void> finish(QString url, LoadedImagePtr image, QSize cover, LoadedImagePtr answer);
  // The disk cache's picture of `url` at `cover`: read on the cache's
  // worker and decoded right after on another, shown by decodedSoFar() as
  // soon as it is. `found` is false when the cache has none or it is stale;
  // `image` is null when what it has does not decode. Given up before the
  // decode began, it is `skipped` and holds the bytes read.
  struct FromDisk {
    bool found = false;
    Fetched got;
  };
  QCoro::Task<FromDisk> fromDisk(QString url, QSize cover, GivenUp givenUp);
  // Whether the bytes were stored, once they are.
  QCoro::Task<bool> toDisk(QString url, QByteArray bytes);
  void remember(const QString& url, QSize cover, const LoadedImagePtr& image);
  void returnMemoryWhenDone();
  platform::Clock& clock() const;

  Options options_;
  std::unique_ptr<platform::http::HttpClient> ownClient_;
  platform::http::HttpClient* client_ = nullptr;  // null with the download thread
  // The pictures' decoders, few (a page of pictures decoded on every core
  // at the same time held a dozen megabytes more). They outlive the disk
  // cache's worker, whose reads go on to them.
  std::unique_ptr<PictureDecoders> decoders_;
  struct Disk;
  std::unique_ptr<Disk> disk_;  // null without a disk cache
  struct Memory;
  std::unique_ptr<Memory> memory_;
  struct Decoded;
  std::shared_ptr<Decoded> decoded_;  // shared with the workers that fill it
  QHash<QString, QList<Waiter>> waiting_;
  QHash<QString, GivenUp> givenUp_;  // one per URL whose fetch is under way
  int requestsSent_ = 0;
  std::shared_ptr<std::atomic<bool>> trimming_ = std::make_shared<std::atomic<bool>>(false);
  // Set as the loader goes: the disk's reads still queued are not decoded.
  std::shared_ptr<std::atomic<bool>> gone_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<platform::http::CancelToken> cancel_;
  std::map<quint64, std::pair<platform::TimerHandle, std::coroutine_handle<>>> pauses_;
  std::map<quint64, std::pair<std::coroutine_handle<>, Fetched*>> arrivals_;
  std::shared_ptr<Answers> answers_;  // shared with the download thread and workers
  std::unique_ptr<Network> network_;  // null: downloads on this thread
  quint64 nextPause_ = 0;
  platform::Lifetime lifetime_;
};

// The loader of the views under a provider scope: the one the composition
// root hands over (with its disk cache), else one of the container's own
// without disk cache, on the container's clock.
extern const platform::state::Provider<std::shared_ptr<ImageLoader>> imageLoaderProvider;
// The loader of the nearest provider scope at or above `object`; null
// outside every scope.
ImageLoader* imageLoaderOf(const QObject* object);

// Decodes bytes into a LoadedImage (null when they are not a picture),
// down to a size covering `cover` when that is valid and smaller than the
// picture: a JPEG to the eighths of its size its decoder gives straight
// (drawn a little smaller, rather than scaled a second time), anything
// else to the smallest size of its shape. Safe on any thread.
LoadedImagePtr decodeImage(QByteArray bytes, QSize cover = {});

// The picture's MIME type: JPEG, PNG, GIF and WebP by their signatures,
// anything else as the shared MIME database names it.
QString imageMimeType(const QByteArray& bytes);

// The same picture without its bytes (the image itself is shared, not copied).
LoadedImagePtr withoutBytes(const LoadedImagePtr& image);
// ImageLoader::readStored on a worker thread; the result comes back on the
// caller's.
QCoro::Task<QByteArray> readStoredInBackground(QString diskCacheDir, QString url);

}  // namespace qel
