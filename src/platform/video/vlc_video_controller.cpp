/*
 * Plays web videos through libVLC, whose functions are looked up at run time on first use.
 * initialize() opens the stream paused and suspends until the first outcome; after that play,
 * pause and seek go to the engine, and its answers return as events. Engine threads work on the
 * shared Bridge: they copy event data or a picture and post a call to the Receiver, which runs on
 * the UI thread and leads to the value or frame listeners. dispose() cuts the receiver off first,
 * then stops the player on a pool thread.
 */
#include "platform/video/vlc_video_controller.h"

#include "platform/async/clock.h"
#include "platform/http/web_url.h"
#include "platform/logging/logger.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <coroutine>
#include <cstring>
#include <mutex>
#include <new>
#include <tuple>
#include <type_traits>
#include <vlc/vlc.h>

namespace platform {

namespace {

using namespace std::chrono_literals;

constexpr auto kOpenTimeout = std::chrono::milliseconds(20000);
// What a stream that ends without a single frame is told as.
constexpr char kNoFrame[] = "the video could not be played";
// Keeps one decode buffer at 1920 x 4 bytes x 1920 rows at most, 14,745,600 bytes.
constexpr unsigned kMaxFrameSide = 1920;

// Read once, when engine() first starts libVLC; arguments set later have no effect.
QStringList& engineArguments() {
  static QStringList args;
  return args;
}

QThreadPool& releasePool() {
  static QThreadPool pool;
  return pool;
}

#ifdef Q_OS_LINUX
// A sound card, or a sound server that stands for one. Without either the
// audio output fails on every frame and its library floods the console.
bool soundDeviceAvailable() {
  QFile cards(QStringLiteral("/proc/asound/cards"));
  if (cards.open(QIODevice::ReadOnly)) {
    const QByteArray listed = cards.readAll();
    if (!listed.trimmed().isEmpty() && !listed.contains("no soundcards")) return true;
  }
  if (!qEnvironmentVariableIsEmpty("PULSE_SERVER")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && (QFileInfo::exists(runtime + QStringLiteral("/pulse/native")) ||
                                QFileInfo::exists(runtime + QStringLiteral("/pipewire-0")));
}
#endif

// libVLC is opened when the first video plays, not with the program: most
// runs never play one, and the library and its core cost the start-up.
struct VlcApi {
  // True only when every pointer below was found. engine() returns null otherwise, so code that
  // holds a player may call them without a check. decltype only names the types, so these lines
  // need no link to libVLC.
  bool loaded = false;
  decltype(&::libvlc_audio_set_volume) audio_set_volume_ = nullptr;
  decltype(&::libvlc_errmsg) errmsg_ = nullptr;
  decltype(&::libvlc_event_attach) event_attach_ = nullptr;
  decltype(&::libvlc_event_detach) event_detach_ = nullptr;
  decltype(&::libvlc_media_add_option) media_add_option_ = nullptr;
  decltype(&::libvlc_media_new_location) media_new_location_ = nullptr;
  decltype(&::libvlc_media_player_event_manager) media_player_event_manager_ = nullptr;
  decltype(&::libvlc_media_player_get_length) media_player_get_length_ = nullptr;
  decltype(&::libvlc_media_player_new_from_media) media_player_new_from_media_ = nullptr;
  decltype(&::libvlc_media_player_play) media_player_play_ = nullptr;
  decltype(&::libvlc_media_player_release) media_player_release_ = nullptr;
  decltype(&::libvlc_media_player_set_media) media_player_set_media_ = nullptr;
  decltype(&::libvlc_media_player_set_pause) media_player_set_pause_ = nullptr;
  decltype(&::libvlc_media_player_set_time) media_player_set_time_ = nullptr;
  decltype(&::libvlc_media_player_stop) media_player_stop_ = nullptr;
  decltype(&::libvlc_media_release) media_release_ = nullptr;
  decltype(&::libvlc_new) new_ = nullptr;
  decltype(&::libvlc_video_set_callbacks) video_set_callbacks_ = nullptr;
  decltype(&::libvlc_video_set_format_callbacks) video_set_format_callbacks_ = nullptr;
};

const VlcApi& vlc() {
  static const VlcApi api = [] {
    VlcApi a;
    // Asks for major version 5 of the library, as in libvlc.so.5 on Linux. Destroying the QLibrary
    // does not unload it, so the resolved pointers stay valid after this lambda returns. The
    // result is static: a failed load is not tried again.
    QLibrary library(QStringLiteral("vlc"), 5);
    if (!library.load()) {
      Logger::get(QStringLiteral("VlcVideoController")).warning("libVLC is not installed");
      return a;
    }
    auto resolve = [&library](auto& function, const char* name) {
      function =
          reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
      return function != nullptr;
    };
    a.loaded = resolve(a.audio_set_volume_, "libvlc_audio_set_volume") &&
               resolve(a.errmsg_, "libvlc_errmsg") &&
               resolve(a.event_attach_, "libvlc_event_attach") &&
               resolve(a.event_detach_, "libvlc_event_detach") &&
               resolve(a.media_add_option_, "libvlc_media_add_option") &&
               resolve(a.media_new_location_, "libvlc_media_new_location") &&
               resolve(a.media_player_event_manager_, "libvlc_media_player_event_manager") &&
               resolve(a.media_player_get_length_, "libvlc_media_player_get_length") &&
               resolve(a.media_player_new_from_media_, "libvlc_media_player_new_from_media") &&
               resolve(a.media_player_play_, "libvlc_media_player_play") &&
               resolve(a.media_player_release_, "libvlc_media_player_release") &&
               resolve(a.media_player_set_media_, "libvlc_media_player_set_media") &&
               resolve(a.media_player_set_pause_, "libvlc_media_player_set_pause") &&
               resolve(a.media_player_set_time_, "libvlc_media_player_set_time") &&
               resolve(a.media_player_stop_, "libvlc_media_player_stop") &&
               resolve(a.media_release_, "libvlc_media_release") && resolve(a.new_, "libvlc_new") &&
               resolve(a.video_set_callbacks_, "libvlc_video_set_callbacks") &&
               resolve(a.video_set_format_callbacks_, "libvlc_video_set_format_callbacks");
    if (!a.loaded)
      Logger::get(QStringLiteral("VlcVideoController")).warning("libVLC lacks a function");
    return a;
  }();
  return api;
}

// One engine for the process; never released, so no player outlives it.
libvlc_instance_t* engine() {
  static libvlc_instance_t* instance = []() -> libvlc_instance_t* {
    if (!vlc().loaded) return nullptr;
    QStringList args = {QStringLiteral("--no-video-title-show"),
                        QStringLiteral("--no-osd"),
                        QStringLiteral("--no-stats"),
                        QStringLiteral("--no-snapshot-preview"),
                        QStringLiteral("--no-xlib"),
                        QStringLiteral("--quiet")};
#ifdef Q_OS_LINUX
    if (!soundDeviceAvailable()) args << QStringLiteral("--no-audio");
#endif
    args += engineArguments();
    // argv only points into these byte arrays, so they have to live until new_ has returned.
    std::vector<QByteArray> storage;
    for (const auto& a : args) storage.push_back(a.toUtf8());
    std::vector<const char*> argv;
    for (const auto& s : storage) argv.push_back(s.constData());
    auto* created = vlc().new_(static_cast<int>(argv.size()), argv.data());
    if (!created) Logger::get(QStringLiteral("VlcVideoController")).warning("libVLC did not start");
    return created;
  }();
  return instance;
}

// Lives on the UI thread inside its controller; the engine's threads post
// to it, so a posted call never outlives the controller.
class Receiver : public QObject {
  Q_OBJECT
 public:
  std::function<void(libvlc_event_type_t, int64_t, float, const QString&)> onEvent;
  std::function<void()> onFrame;
 signals:
  // A direct emit resumes initialize() inside the emit itself, so what that coroutine does next
  // happens before the emitting function goes on.
  void opened(bool ok);
};

// Waits for the first `opened` signal. A named awaiter with a plain pointer:
// g++ 12 may destroy the members of a temporary co_await operand twice.
struct OpenAwaiter {
  Receiver* receiver;
  bool result = false;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    QObject::connect(
        receiver, &Receiver::opened, receiver,
        [this, handle](bool ok) {
          // Stored before resuming, as await_resume reads it at once. The connection is
          // single-shot: a late timeout finds nobody and cannot resume the coroutine twice.
          result = ok;
          handle.resume();
        },
        Qt::SingleShotConnection);
  }
  bool await_resume() const noexcept { return result; }
};

// What the engine's threads share with the UI side; kept alive by both.
struct Bridge {
  // Guards receiver only; frameMutex guards the buffer and the picture, so posting an event never
  // waits for a decoder that is writing a frame.
  std::mutex mutex;
  Receiver* receiver = nullptr;  // cleared under the mutex on dispose

  std::mutex frameMutex;
  // Written by the decoder, which may touch whole 32-line blocks and
  // 32-byte aligned rows past the picture: sized for that.
  std::vector<uchar> back;
  int width = 0, height = 0, pitch = 0;
  QImage latest;  // the newest finished frame
  std::atomic<bool> framePosted{false};
};

}  // namespace

class VlcVideoController final : public VideoController {
 public:
  VlcVideoController(const QString& url, const VideoHeaders& headers, Clock& clock)
      : VideoController(url, headers), clock_(clock), bridge_(std::make_shared<Bridge>()) {
    bridge_->receiver = &receiver_;
    receiver_.onEvent = [this](libvlc_event_type_t type, int64_t number, float cache,
                               const QString& message) { onEvent(type, number, cache, message); };
    receiver_.onFrame = [this] { notifyFrame(); };
    for (const auto& [name, value] : headers)
      if (name.compare(QStringLiteral("Referer"), Qt::CaseInsensitive) == 0) referrer_ = value;
  }
  ~VlcVideoController() override { dispose(); }

  QCoro::Task<void> initialize() override {
    if (isDisposed()) throw VideoOpenError("the player was disposed");
    if (player_) co_return;
    auto* instance = engine();
    if (!instance) throw VideoOpenError("the video engine is not available");
    if (dataSource().isEmpty()) throw VideoOpenError("no video source");
    // The engine also opens files, shares and capture devices: sources come
    // from tweets and playlists, so only web addresses play.
    if (!isWebUrl(dataSource())) throw VideoOpenError("the video source is not a web address");
    media_ = newMedia(true, std::nullopt);
    if (!media_) throw VideoOpenError("the video source cannot be opened");
    player_ = vlc().media_player_new_from_media_(media_);
    if (!player_) throw VideoOpenError("the video player cannot be created");
    vlc().video_set_format_callbacks_(player_, &formatCallback, &cleanupCallback);
    vlc().video_set_callbacks_(player_, &lockCallback, &unlockCallback, &displayCallback,
                               bridge_.get());
    // Done before play: an event raised before its callback is attached would be lost.
    attachEvents();
    opening_ = true;
    auto timeout = clock_.singleShot(std::chrono::duration_cast<Duration>(kOpenTimeout),
                                     [r = QPointer<Receiver>(&receiver_)] {
                                       if (r) emit r->opened(false);
                                     });
    vlc().media_player_play_(player_);
    OpenAwaiter opened{&receiver_};
    // Playback has already been started, yet no outcome can slip by: engine events are queued to
    // this thread and run only after the coroutine has suspended and connected.
    const bool ok = co_await opened;
    timeout.cancel();
    opening_ = false;
    if (!ok) {
      throw VideoOpenError(error_.isEmpty() ? "the video source cannot be opened"
                                            : error_.toStdString());
    }
  }

  QCoro::Task<void> play() override {
    if (!ready()) co_return;
    if (ended_) {
      replay();
    } else {
      vlc().media_player_set_pause_(player_, 0);
    }
    // The value changes at once, without waiting for the engine. When its Playing event follows, a
    // value equal to the current one is not announced again.
    auto v = value();
    v.isPlaying = true;
    setValue(std::move(v));
    co_return;
  }

  QCoro::Task<void> pause() override {
    if (!ready()) co_return;
    if (!ended_) vlc().media_player_set_pause_(player_, 1);
    auto v = value();
    v.isPlaying = false;
    setValue(std::move(v));
    co_return;
  }

  QCoro::Task<void> seekTo(VideoTime position) override {
    if (!ready()) co_return;
    auto v = value();
    // With a duration of 10 s, 12 s becomes 10 s and -1 s becomes 0. The inner max keeps the upper
    // bound from falling below the lower one, which std::clamp does not allow.
    const auto target = std::clamp(position, VideoTime(0), std::max(VideoTime(0), v.duration));
    if (ended_) {
      // An ended input cannot seek: the next play starts from here.
      startAt_ = target;
    } else {
      vlc().media_player_set_time_(
          player_, std::chrono::duration_cast<std::chrono::milliseconds>(target).count());
    }
    v.position = target;
    setValue(std::move(v));
    co_return;
  }

  QCoro::Task<void> setVolume(double volume) override {
    auto v = value();
    // NaN passes through std::clamp unchanged, so it is turned into 0 first. The value is kept
    // even before a player exists; onEvent applies it again at each Playing after the opening.
    v.volume = std::clamp(std::isnan(volume) ? 0.0 : volume, 0.0, 1.0);
    setValue(v);
    applyVolume();
    co_return;
  }

  QCoro::Task<void> setLooping(bool looping) override {
    auto v = value();
    // The engine is not told: onEvent reads the flag when the end is reached, so it can change at
    // any time during playback.
    v.isLooping = looping;
    setValue(std::move(v));
    co_return;
  }

  QCoro::Task<std::optional<VideoTime>> position() override {
    if (isDisposed()) co_return std::nullopt;
    co_return value().position;
  }

  void dispose() override {
    if (isDisposed()) return;
    // A pending open ends as a failure rather than waiting forever.
    if (opening_) emit receiver_.opened(false);
    markDisposed();
    {
      // An engine thread in the middle of posting holds this mutex, so it finishes first; later
      // callbacks see null and post nothing. Calls already queued are dropped by the disposed
      // checks in onEvent and notifyFrame.
      std::lock_guard lock(bridge_->mutex);
      bridge_->receiver = nullptr;
    }
    if (!player_) {
      if (media_) vlc().media_release_(media_);
      media_ = nullptr;
      return;
    }
    detachEvents();
    // Emptied before the job starts, so nothing on the UI side can reach a player that is being
    // stopped. The job holds the bridge too, because the engine keeps a raw pointer to it until
    // the stop is complete.
    auto* player = std::exchange(player_, nullptr);
    auto* media = std::exchange(media_, nullptr);
    // Stopping joins the engine's threads, which may wait on the network.
    releasePool().start([player, media, bridge = bridge_] {
      vlc().media_player_stop_(player);
      vlc().media_player_release_(player);
      if (media) vlc().media_release_(media);
    });
  }

  QImage frame() const override {
    std::lock_guard lock(bridge_->frameMutex);
    // The returned QImage shares its pixels with latest. displayCallback replaces latest by a new
    // image rather than drawing into it, so a view can keep its copy.
    return bridge_->latest;
  }

 private:
  bool ready() const { return !isDisposed() && player_ && value().isInitialized; }
  bool hasFrame() const {
    std::lock_guard lock(bridge_->frameMutex);
    return !bridge_->latest.isNull();
  }

  libvlc_media_t* newMedia(bool startPaused, std::optional<VideoTime> startAt) {
    const QByteArray location = dataSource().toUtf8();
    auto* media = vlc().media_new_location_(engine(), location.constData());
    if (!media) return nullptr;
    if (!referrer_.isEmpty()) {
      const QByteArray option = ":http-referrer=" + referrer_.toUtf8();
      vlc().media_add_option_(media, option.constData());
    }
    if (startPaused) vlc().media_add_option_(media, ":start-paused");
    if (startAt) {
      // The option takes seconds: 1,500,000 us gives ":start-time=1.5".
      const QByteArray option =
          ":start-time=" + QByteArray::number(std::chrono::duration<double>(*startAt).count());
      vlc().media_add_option_(media, option.constData());
    }
    return media;
  }

  // Replay is stop, then play again (from where a seek after the end put it).
  void replay() {
    ended_ = false;
    vlc().media_player_stop_(player_);
    // A fresh media is needed because the start position and start-paused are options of the
    // media, not of the player. startAt_ serves once: the next replay starts at the beginning
    // unless another seek follows the end.
    auto* media = newMedia(false, startAt_);
    startAt_.reset();
    if (media) {
      vlc().media_player_set_media_(player_, media);
      // The player holds its own reference after set_media, so the controller's reference to the
      // old media can go.
      vlc().media_release_(media_);
      media_ = media;
    }
    vlc().media_player_play_(player_);
  }

  void applyVolume() {
    // 0.29 * 100 is 28.999... in floating point; lround makes it 29 where a plain cast would give
    // 28.
    if (player_ && !isDisposed())
      vlc().audio_set_volume_(player_, static_cast<int>(std::lround(value().volume * 100)));
  }

  // attachEvents and detachEvents walk the same list, since libVLC detaches only an exact match of
  // type, callback and pointer. Each type needs a case in onEvent, whose default drops it.
  static constexpr libvlc_event_type_t kEvents[] = {
      libvlc_MediaPlayerPlaying,          libvlc_MediaPlayerPaused,
      libvlc_MediaPlayerStopped,          libvlc_MediaPlayerEndReached,
      libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerBuffering,
      libvlc_MediaPlayerTimeChanged,      libvlc_MediaPlayerLengthChanged,
  };

  void attachEvents() {
    auto* manager = vlc().media_player_event_manager_(player_);
    for (auto type : kEvents) vlc().event_attach_(manager, type, &eventCallback, bridge_.get());
  }
  void detachEvents() {
    auto* manager = vlc().media_player_event_manager_(player_);
    for (auto type : kEvents) vlc().event_detach_(manager, type, &eventCallback, bridge_.get());
  }

  // On an engine thread: copies what the event says and posts it to the UI.
  static void eventCallback(const libvlc_event_t* event, void* opaque) {
    auto* bridge = static_cast<Bridge*>(opaque);
    const auto type = event->type;
    int64_t number = 0;
    float cache = 0;
    if (type == libvlc_MediaPlayerTimeChanged) number = event->u.media_player_time_changed.new_time;
    if (type == libvlc_MediaPlayerLengthChanged)
      number = event->u.media_player_length_changed.new_length;
    if (type == libvlc_MediaPlayerBuffering) cache = event->u.media_player_buffering.new_cache;
    // Held until the call is posted: dispose() clears the pointer under the same mutex, so the
    // receiver cannot go away between the check and the post.
    std::lock_guard lock(bridge->mutex);
    auto* receiver = bridge->receiver;
    if (!receiver) return;
    QString message;
    if (type == libvlc_MediaPlayerEncounteredError) {
      // libVLC keeps its last error per thread, so the text must be fetched here and not on the UI
      // thread.
      const char* text = vlc().errmsg_();
      message = text ? QString::fromUtf8(text) : QStringLiteral("the video cannot be played");
    }
    QMetaObject::invokeMethod(
        receiver,
        [receiver, type, number, cache, message] {
          receiver->onEvent(type, number, cache, message);
        },
        Qt::QueuedConnection);
  }

  void onEvent(libvlc_event_type_t type, int64_t number, float cache, const QString& message) {
    if (isDisposed() || !player_) return;
    auto v = value();
    using std::chrono::milliseconds;
    switch (type) {
      case libvlc_MediaPlayerPlaying:
        v.isBuffering = false;
        if (opening_) {
          // The engine ignored start-paused: stop on the first frame.
          vlc().media_player_set_pause_(player_, 1);
          finishOpening(v, true);
          return;
        }
        v.isPlaying = true;
        setValue(v);
        applyVolume();
        return;
      case libvlc_MediaPlayerPaused:
        if (opening_) {
          finishOpening(v, true);
          return;
        }
        v.isPlaying = false;
        break;
      case libvlc_MediaPlayerEndReached:
        // Set ahead of the opening cases too: a clip that ends with a frame while it opens is
        // still initialised, and its first play() goes through replay().
        ended_ = true;
        v.isBuffering = false;
        if (!hasFrame()) {
          // The engine read to the end and drew nothing: a stream it cannot
          // decode. Played to its end it is not.
          error_ = QString::fromLatin1(kNoFrame);
          if (opening_) {
            emit receiver_.opened(false);
            return;
          }
          v.isPlaying = false;
          v.errorDescription = error_;
          break;
        }
        if (opening_) {
          finishOpening(v, true);
          return;
        }
        // The last reported time may lie short of the end. When looping, isPlaying stays true
        // through the restart, so the wake lock is not dropped between rounds.
        v.position = v.duration;
        if (v.isLooping) {
          // Not from the engine's own callback: it would deadlock there.
          setValue(v);
          replay();
          return;
        }
        v.isPlaying = false;
        break;
      // replay() itself stops the player, and the queued event comes after isPlaying was set;
      // clearing the flag here would show a running replay as paused.
      case libvlc_MediaPlayerStopped:
        break;
      case libvlc_MediaPlayerEncounteredError:
        error_ = message;
        if (opening_) {
          emit receiver_.opened(false);
          return;
        }
        v.isPlaying = false;
        v.isBuffering = false;
        v.errorDescription = message;
        break;
      case libvlc_MediaPlayerBuffering:
        // cache is a percentage: 99.5 still counts as buffering, 100 ends it.
        v.isBuffering = cache < 100.0f;
        break;
      case libvlc_MediaPlayerTimeChanged:
        v.position = std::chrono::duration_cast<VideoTime>(milliseconds(number));
        // The end only grows: after 30 s have played, a seek back to 10 s leaves it at 30 s.
        if (!v.buffered.empty())
          v.buffered.front().end = std::max(v.buffered.front().end, v.position);
        break;
      case libvlc_MediaPlayerLengthChanged:
        v.duration = std::chrono::duration_cast<VideoTime>(milliseconds(number));
        break;
      default:
        return;
    }
    setValue(std::move(v));
  }

  void finishOpening(VideoValue v, bool ok) {
    const auto length = vlc().media_player_get_length_(player_);
    if (length > 0)
      v.duration = std::chrono::duration_cast<VideoTime>(std::chrono::milliseconds(length));
    v.isInitialized = true;
    v.isPlaying = false;
    // libVLC tells no buffered ranges; what has played counts as fetched.
    v.buffered = {VideoRange{VideoTime(0), v.position}};
    // The value goes first, so the caller awaiting initialize() finds isInitialized set and its
    // play() is accepted.
    setValue(std::move(v));
    emit receiver_.opened(ok);
  }

  static unsigned formatCallback(void** opaque, char* chroma, unsigned* width, unsigned* height,
                                 unsigned* pitches, unsigned* lines) {
    auto* bridge = static_cast<Bridge*>(*opaque);
    std::memcpy(chroma, "RV32", 4);
    // Both sides are capped: the buffer is allocated inside the engine's
    // callback, where a failed allocation would end the program.
    std::tie(*width, *height) = fittedFrameSize(*width, *height);
    const auto align = [](unsigned v) { return (v + 31) & ~31u; };
    // For 854 x 480 a row is 3416 bytes and grows to 3424; a height of 720 grows to 736 rows. Only
    // the padding grows: width and height keep the picture's size.
    pitches[0] = align(*width * 4);
    lines[0] = align(*height);
    std::lock_guard lock(bridge->frameMutex);
    try {
      bridge->back.assign(static_cast<size_t>(pitches[0]) * lines[0], 0);
    } catch (const std::bad_alloc&) {
      return 0;  // the engine gives the video up
    }
    bridge->width = static_cast<int>(*width);
    bridge->height = static_cast<int>(*height);
    bridge->pitch = static_cast<int>(pitches[0]);
    return 1;
  }
  static void cleanupCallback(void*) {}
  static void* lockCallback(void* opaque, void** planes) {
    auto* bridge = static_cast<Bridge*>(opaque);
    // Stays locked until unlockCallback, so the buffer cannot be resized and frame() waits while
    // the decoder writes. The null picture id is enough, as the later callbacks ignore it.
    bridge->frameMutex.lock();
    planes[0] = bridge->back.data();
    return nullptr;
  }
  static void unlockCallback(void* opaque, void*, void* const*) {
    static_cast<Bridge*>(opaque)->frameMutex.unlock();
  }
  static void displayCallback(void* opaque, void*) {
    auto* bridge = static_cast<Bridge*>(opaque);
    {
      // The inner QImage only points into back, which the decoder writes again for the next frame;
      // copy() gives latest pixels of its own.
      std::lock_guard lock(bridge->frameMutex);
      bridge->latest = QImage(bridge->back.data(), bridge->width, bridge->height, bridge->pitch,
                              QImage::Format_RGB32)
                           .copy();
    }
    // One pending frame notice at a time; the UI takes the newest frame.
    if (bridge->framePosted.exchange(true)) return;
    std::lock_guard lock(bridge->mutex);
    auto* receiver = bridge->receiver;
    if (!receiver) return;
    QMetaObject::invokeMethod(
        receiver,
        [receiver, bridge] {
          // Cleared before onFrame, so a picture that arrives while the listeners run gets a
          // notice of its own.
          bridge->framePosted = false;
          receiver->onFrame();
        },
        Qt::QueuedConnection);
  }

  Clock& clock_;
  // Declared before receiver_ and so destroyed after it: a queued frame call holds a plain bridge
  // pointer and is discarded with the receiver.
  std::shared_ptr<Bridge> bridge_;
  Receiver receiver_;
  QString referrer_;
  QString error_;
  libvlc_media_t* media_ = nullptr;
  libvlc_media_player_t* player_ = nullptr;
  bool opening_ = false;
  bool ended_ = false;
  std::optional<VideoTime> startAt_;
};

void setVlcEngineArguments(QStringList arguments) { engineArguments() = std::move(arguments); }

// Asking starts the engine if it is not running yet, so arguments must be set before this.
bool vlcEngineAvailable() { return engine() != nullptr; }

VideoControllerPtr createVlcVideoController(const QString& url, const VideoHeaders& headers,
                                            Clock* clock) {
  // The clock is kept by reference, so one passed in must outlive the controller.
  auto controller =
      std::make_shared<VlcVideoController>(url, headers, clock ? *clock : Clock::system());
  return controller;
}

// Blocks the calling thread until each queued stop has finished, which may take as long as the
// network does.
void waitForVlcReleases() { releasePool().waitForDone(); }

// The longer side becomes 1920 and the other keeps the ratio, rounded down: 3840 x 2160 gives 1920
// x 1080, and 1080 x 2400 gives 864 x 1920. Zero counts as 1, and 10000 x 2 gives a height of 1
// instead of 0. The 64-bit products keep large sizes from wrapping.
std::pair<unsigned, unsigned> fittedFrameSize(unsigned width, unsigned height) {
  const quint64 w = std::max(1u, width), h = std::max(1u, height);
  if (w <= kMaxFrameSide && h <= kMaxFrameSide) return {unsigned(w), unsigned(h)};
  if (w >= h) return {kMaxFrameSide, unsigned(std::max<quint64>(1, h * kMaxFrameSide / w))};
  return {unsigned(std::max<quint64>(1, w * kMaxFrameSide / h)), kMaxFrameSide};
}

}  // namespace platform

#include "vlc_video_controller.moc"
