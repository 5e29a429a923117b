#include "platform/video/video_controller.h"

#include <algorithm>

namespace platform {

int VideoController::addListener(Listener listener) {
  const int id = nextId_++;
  listeners_.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
  return id;
}

void VideoController::removeListener(int id) {
  std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
}

int VideoController::addFrameListener(Listener listener) {
  const int id = nextId_++;
  frameListeners_.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
  return id;
}

void VideoController::removeFrameListener(int id) {
  std::erase_if(frameListeners_, [id](const auto& e) { return e.first == id; });
}

void VideoController::setValue(VideoValue value) {
  if (disposed_ || value == value_) return;
  value_ = std::move(value);
  callAll(listeners_);
}

void VideoController::notifyFrame() {
  if (!disposed_) callAll(frameListeners_);
}

void VideoController::markDisposed() {
  disposed_ = true;
  listeners_.clear();
  frameListeners_.clear();
}

void VideoController::callAll(std::vector<std::pair<int, std::shared_ptr<Listener>>>& listeners) {
  // A listener may remove itself or others while we call: removed ones are
  // skipped.
  const auto snapshot = listeners;
  for (const auto& [id, listener] : snapshot) {
    const bool live = std::any_of(listeners.begin(), listeners.end(),
                                  [id = id](const auto& e) { return e.first == id; });
    if (live) (*listener)();
  }
}

}  // namespace platform
