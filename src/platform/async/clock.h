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
#include <memory>
#include <optional>
#include <vector>

namespace platform {

using Duration = std::chrono::milliseconds;

namespace detail {
struct TimerState {
  std::function<void()> callback;
  Duration period{0};  // zero for a single shot
  bool active = true;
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

// One Qt timer, armed for the earliest deadline, serves every callback, so
// thousands of pending keep-alives cost a queue entry each.
class RealClock final : public Clock {
 public:
  RealClock();
  ~RealClock() override;
  Duration elapsed() const override;
  QDateTime now() const override;
  TimerHandle singleShot(Duration delay, std::function<void()> callback) override;
  TimerHandle periodic(Duration period, std::function<void()> callback) override;

 private:
  TimerHandle schedule(Duration delay, Duration period, std::function<void()> callback);
  void runDue();
  void arm();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

namespace detail {

// Pending callbacks, earliest deadline first and in scheduling order on a
// tie. Both clocks keep their timers here; a cancelled entry stays, dead,
// until it reaches the front or the queue has doubled since it last swept
// out the dead: every request's timeout is cancelled long before it is due,
// and a scroll asks for thousands of pictures within one timeout.
class DeadlineQueue {
 public:
  TimerHandle push(Duration deadline, Duration period, std::function<void()> callback);
  // The earliest live deadline, dropping dead entries ahead of it.
  std::optional<Duration> next();
  struct Due {
    Duration deadline;
    std::function<void()> callback;
  };
  // Takes out the earliest live entry due at `upTo` that was queued before
  // sequence `queuedBefore`; a periodic one goes back for its next tick,
  // after `upTo` when `skipMissed` (a late loop does not fire a burst).
  std::optional<Due> takeDue(Duration upTo, uint64_t queuedBefore = UINT64_MAX,
                             bool skipMissed = false);
  // The sequence the next push gets.
  uint64_t sequence() const { return nextSeq_; }
  size_t live() const;
  // The entries kept, dead ones included.
  size_t held() const { return heap_.size(); }

 private:
  struct Entry {
    Duration deadline;
    uint64_t seq;
    std::shared_ptr<TimerState> state;
  };
  void insert(Entry entry);
  Entry popFront();
  // Drops the dead entries and the room the queue no longer needs.
  void sweep();

  std::vector<Entry> heap_;
  uint64_t nextSeq_ = 0;
  size_t sweepAt_ = kFirstSweep;
  static constexpr size_t kFirstSweep = 64;
};

}  // namespace detail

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
  // The entries the queue keeps, cancelled ones included.
  size_t heldTimers() const { return queue_.held(); }
  // The delays asked of singleShot and sleep, in order.
  const std::vector<Duration>& requestedDelays() const { return requested_; }

 private:
  QDateTime start_;
  Duration elapsed_{0};
  detail::DeadlineQueue queue_;
  std::vector<Duration> requested_;
};

}  // namespace platform
