#pragma once
// Every wait, timer, throttle and keep-alive goes through a Clock, so tests
// can replace real time with a virtual clock they advance by hand.

#include "platform/async/lifetime.h"

#include <QCoroTask>
#include <QDateTime>

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {

using Duration = std::chrono::milliseconds;

namespace detail {
struct TimerState {
  std::function<void()> callback;
  Duration period{0};  // zero for a single shot
  bool active = true;
  std::function<void()> onCancel;
};
}  // namespace detail

// A handle to a scheduled callback. Copies share the timer; dropping the
// handle does not cancel it.
class TimerHandle {
 public:
  TimerHandle() = default;
  explicit TimerHandle(std::shared_ptr<detail::TimerState> state) : state_(std::move(state)) {}
  void cancel();
  bool isActive() const { return state_ && state_->active; }

 private:
  std::shared_ptr<detail::TimerState> state_;
};

class Clock {
 public:
  virtual ~Clock() = default;

  // Monotonic time since the clock started.
  virtual Duration elapsed() const = 0;
  // Wall-clock time.
  virtual QDateTime now() const = 0;

  virtual TimerHandle singleShot(Duration delay, std::function<void()> callback) = 0;
  virtual TimerHandle periodic(Duration period, std::function<void()> callback) = 0;

  // co_await clock.sleep(1s): resumes on the loop after the delay.
  QCoro::Task<void> sleep(Duration delay);

  // The process's real clock, driven by the Qt event loop.
  static Clock& system();

  // Dead once this clock is gone: work that may outlive it (a request on
  // the way) checks it before it schedules anything.
  Lifetime::Ticket ticket() const { return lifetime_.ticket(); }

 private:
  Lifetime lifetime_;
};

class RealClock final : public Clock {
 public:
  RealClock();
  ~RealClock() override;
  Duration elapsed() const override;
  QDateTime now() const override;
  TimerHandle singleShot(Duration delay, std::function<void()> callback) override;
  TimerHandle periodic(Duration period, std::function<void()> callback) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Time stands still until advance() moves it; due callbacks then run in time
// order, including those scheduled while advancing.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(QDateTime start = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC));
  Duration elapsed() const override { return elapsed_; }
  QDateTime now() const override { return start_.addMSecs(elapsed_.count()); }
  TimerHandle singleShot(Duration delay, std::function<void()> callback) override;
  TimerHandle periodic(Duration period, std::function<void()> callback) override;

  void advance(Duration by);
  // Moves to the next due callback and runs it; false when none is pending.
  bool advanceToNext();
  size_t pendingTimers() const;
  // The delays asked of singleShot and sleep, in order.
  const std::vector<Duration>& requestedDelays() const { return requested_; }

 private:
  TimerHandle schedule(Duration delay, Duration period, std::function<void()> callback);
  void dropInactive();

  QDateTime start_;
  Duration elapsed_{0};
  uint64_t nextSeq_ = 0;
  std::multimap<std::pair<Duration, uint64_t>, std::shared_ptr<detail::TimerState>> queue_;
  std::vector<Duration> requested_;
};

}  // namespace platform
