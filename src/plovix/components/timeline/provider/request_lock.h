#pragma once
// A one-second lock against repeated requests (paging near the list's end).

#include "platform/async/lifetime.h"

#include <functional>
#include <vector>

namespace platform {
class Clock;
}

namespace plovix {

class RequestLock {
 public:
  // True while a call of the last second holds the lock; otherwise takes
  // it, frees it a second later on the clock, and answers false.
  bool lock(platform::Clock& clock);
  [[nodiscard]] bool held() const { return held_; }
  // Calls `f` as the lock frees, right after its release (at once when it
  // is free).
  void whenFree(std::function<void()> f);

 private:
  bool held_ = false;
  std::vector<std::function<void()>> waiting_;
  // The release timer may outlive the owner.
  platform::Lifetime lifetime_;
};

}  // namespace plovix
