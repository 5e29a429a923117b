/*
 * Holds the value and the listeners of a playback controller and ties them to the desktop.
 * setValue is the one path for a change: it stores the value, switches the wake lock to match
 * isPlaying, then calls the listeners. A presence change pauses or resumes through the subclass's
 * own pause() and play(), and markDisposed ends all of it.
 */
#include "platform/video/video_controller.h"

#include "platform/logging/handle_error.h"
#include "platform/video/display_wake_lock.h"

namespace platform {

namespace {
// The task is a parameter, so it lives in the coroutine's own frame until done; an exception is
// logged there because nobody awaits the result.
void detach(QCoro::Task<void> task) {
  [](QCoro::Task<void> t) -> QCoro::Task<void> {
    try {
      co_await t;
    } catch (...) {
      logErrorHandler(std::current_exception());
    }
  }(std::move(task));
}
}  // namespace

VideoController::VideoController(QString dataSource, VideoHeaders headers)
    : dataSource_(std::move(dataSource)), headers_(std::move(headers)) {}

VideoController::~VideoController() = default;

void VideoController::attach(const std::shared_ptr<VideoEnvironment>& environment) {
  environment_ = environment;
  wakeLock_.reset();
  presenceLink_.reset();
  if (!environment_) return;
  wakeLock_ = std::make_unique<DisplayWakeLock>(environment_->inhibitor);
  wakeLock_->toggle(value_.isPlaying && !disposed_);
  if (auto presence = environment_->presence) {
    presenceLink_ = std::make_unique<QObject>();
    QObject::connect(presence.get(), &WindowPresence::presenceChanged, presenceLink_.get(),
                     [this](bool present) {
                       if (disposed_) return;
                       if (!present && value_.isPlaying) {
                         // Only a pause made here sets the flag, so a video already paused when
                         // the windows went away stays paused on their return.
                         pausedWhileAway_ = true;
                         detach(pause());
                       } else if (present && pausedWhileAway_) {
                         pausedWhileAway_ = false;
                         detach(play());
                       }
                     });
  }
}

bool VideoController::holdsWakeLock() const { return wakeLock_ && wakeLock_->held(); }

void VideoController::setValue(VideoValue value) {
  if (disposed_ || value == value_) return;
  value_ = std::move(value);
  if (wakeLock_) wakeLock_->toggle(value_.isPlaying);
  listeners_.callAll();
}

void VideoController::notifyFrame() {
  if (!disposed_) frameListeners_.callAll();
}

void VideoController::markDisposed() {
  disposed_ = true;
  pausedWhileAway_ = false;
  if (wakeLock_) wakeLock_->release();
  presenceLink_.reset();
  listeners_.clear();
  frameListeners_.clear();
}

}  // namespace platform
