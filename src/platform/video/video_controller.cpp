#include "platform/video/video_controller.h"

namespace platform {

void VideoController::setValue(VideoValue value) {
  if (disposed_ || value == value_) return;
  value_ = std::move(value);
  listeners_.callAll();
}

void VideoController::notifyFrame() {
  if (!disposed_) frameListeners_.callAll();
}

void VideoController::markDisposed() {
  disposed_ = true;
  listeners_.clear();
  frameListeners_.clear();
}

}  // namespace platform
