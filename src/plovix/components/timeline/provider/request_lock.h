#pragma once
// A one-second lock against repeated requests (paging near the list's end).

#include <memory>

namespace platform {
class Clock;
}

namespace plovix {

class RequestLock {
 public:
  // True while a call of the last second holds the lock; otherwise takes
  // it, frees it a second later on the clock, and answers false.
  bool lock(platform::Clock& clock);
  [[nodiscard]] bool held() const { return *held_; }

 private:
  // Shared with the release timer, which may outlive the owner.
  std::shared_ptr<bool> held_ = std::make_shared<bool>(false);
};

}  // namespace plovix
