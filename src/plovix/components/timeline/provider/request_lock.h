#pragma once
// A one-second lock against repeated requests (paging near the list's end).

#include "platform/async/lifetime.h"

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

 private:
  bool held_ = false;
  // The release timer may outlive the owner.
  platform::Lifetime lifetime_;
};

}  // namespace plovix
