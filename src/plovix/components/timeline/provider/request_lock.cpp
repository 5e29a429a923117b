/*
 * Drops repeated calls for a second after the first, and runs queued callbacks on release.
 */
#include "plovix/components/timeline/provider/request_lock.h"

#include "platform/async/clock.h"

#include <utility>

namespace plovix {

bool RequestLock::lock(platform::Clock& clock) {
  if (held_) return true;
  held_ = true;
  clock.singleShot(std::chrono::seconds(1), platform::guarded(lifetime_.ticket(), [this] {
                     held_ = false;
                     // The queue is emptied first: a callback may lock again and queue more
                     // without disturbing this loop.
                     for (auto& f : std::exchange(waiting_, {})) f();
                   }));
  return false;
}

void RequestLock::whenFree(std::function<void()> f) {
  if (!held_) {
    f();
    return;
  }
  waiting_.push_back(std::move(f));
}

}  // namespace plovix
