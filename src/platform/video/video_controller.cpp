#include "platform/video/video_controller.h"

#include <algorithm>

namespace platform {

int ListenerList::add(Listener listener) {
  const int id = nextId_++;
  entries_.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
  return id;
}

void ListenerList::remove(int id) {
  std::erase_if(entries_, [id](const auto& e) { return e.first == id; });
}

void ListenerList::callAll() const {
  const auto snapshot = entries_;
  for (const auto& [id, listener] : snapshot) {
    const bool live = std::any_of(entries_.begin(), entries_.end(),
                                  [id = id](const auto& e) { return e.first == id; });
    if (live) (*listener)();
  }
}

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
