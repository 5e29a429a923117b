#include "plovix/components/timeline/provider/request_lock.h"

#include "platform/async/clock.h"

namespace plovix {

bool RequestLock::lock(platform::Clock& clock) {
  if (held_) return true;
  held_ = true;
  clock.singleShot(std::chrono::seconds(1),
                   platform::guarded(lifetime_.ticket(), [this] { held_ = false; }));
  return false;
}

}  // namespace plovix
