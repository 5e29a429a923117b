#pragma once
// A video playback controller: one network stream or file, driven from the
// UI thread. Its value (initialised, playing, buffering, position, ...)
// changes only on the UI thread, and every change tells the listeners.
// Frames arrive as images for a view to draw.

#include "platform/async/listener_list.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class DisplayWakeLock;
struct VideoEnvironment;

using VideoTime = std::chrono::microseconds;

struct VideoRange {
  VideoTime start{0};
  VideoTime end{0};
  bool operator==(const VideoRange&) const = default;
};

struct VideoValue {
  bool isInitialized = false;
  bool isPlaying = false;
  bool isBuffering = false;
  bool isLooping = false;
  double volume = 1.0;
  VideoTime position{0};
  VideoTime duration{0};
  std::vector<VideoRange> buffered;
  std::optional<QString> errorDescription;
  bool operator==(const VideoValue&) const = default;
};

// Request headers of a stream, in order.
using VideoHeaders = QList<QPair<QString, QString>>;

class VideoController {
 public:
  using Listener = std::function<void()>;

  VideoController(QString dataSource, VideoHeaders headers);
  virtual ~VideoController();
  VideoController(const VideoController&) = delete;
  VideoController& operator=(const VideoController&) = delete;

  const QString& dataSource() const { return dataSource_; }
  const VideoHeaders& headers() const { return headers_; }
  const VideoValue& value() const { return value_; }
  bool isDisposed() const { return disposed_; }

  // Opens the source and stops on its first frame; fails when it cannot.
  virtual QCoro::Task<void> initialize() = 0;
  // At the end of the media, plays again from the start.
  virtual QCoro::Task<void> play() = 0;
  virtual QCoro::Task<void> pause() = 0;
  // Clamped to the media; ignored before initialisation and after disposal.
  virtual QCoro::Task<void> seekTo(VideoTime position) = 0;
  // 0 to 1.
  virtual QCoro::Task<void> setVolume(double volume) = 0;
  virtual QCoro::Task<void> setLooping(bool looping) = 0;
  // None after disposal.
  virtual QCoro::Task<std::optional<VideoTime>> position() = 0;
  // Stops and releases the engine's player; the value no longer changes.
  virtual void dispose() = 0;

  // The newest frame; null before the first one.
  virtual QImage frame() const { return {}; }

  // Keeps the display awake while playing, and pauses while the program's
  // windows are away (minimised or hidden), playing again on their return
  // when it was playing. Released when it pauses, ends or is disposed.
  void attach(const std::shared_ptr<VideoEnvironment>& environment);
  [[nodiscard]] bool holdsWakeLock() const;

  int addListener(Listener listener) { return listeners_.add(std::move(listener)); }
  void removeListener(int id) { listeners_.remove(id); }
  // Told whenever a new frame is there.
  int addFrameListener(Listener listener) { return frameListeners_.add(std::move(listener)); }
  void removeFrameListener(int id) { frameListeners_.remove(id); }

 protected:
  // Sets the value and tells the listeners when it changed.
  void setValue(VideoValue value);
  void notifyFrame();
  void markDisposed();

 private:
  QString dataSource_;
  VideoHeaders headers_;
  VideoValue value_;
  bool disposed_ = false;
  ListenerList listeners_;
  ListenerList frameListeners_;
  std::unique_ptr<DisplayWakeLock> wakeLock_;
  std::shared_ptr<VideoEnvironment> environment_;
  std::unique_ptr<QObject> presenceLink_;  // ends the presence connection with the controller
  bool pausedWhileAway_ = false;
};

using VideoControllerPtr = std::shared_ptr<VideoController>;
using VideoControllerFactory =
    std::function<VideoControllerPtr(const QString& url, const VideoHeaders& headers)>;

// Thrown by initialize when the source cannot be opened.
class VideoOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform
