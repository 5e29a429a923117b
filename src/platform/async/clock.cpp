/*
 * Timers wait in a heap of deadlines, fired either by one QTimer armed for the earliest entry or
 * by a virtual time moved by hand. A callback enters through push and leaves through takeDue,
 * which finishes its changes to the heap before the clock runs the callback, so callbacks may
 * schedule and cancel freely. Handle and heap entry share one TimerState; cancelling only marks it
 * dead, and the entry is dropped later. Nothing here locks, so a clock and its handles belong to
 * one thread.
 */
#include "platform/async/clock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace platform {

void TimerHandle::cancel() {
  if (!state_ || !state_->active) return;
  // Cleared before the callback is dropped: destroying its captures may call cancel() again, which
  // then returns at once.
  state_->active = false;
  state_->callback = nullptr;
}

namespace {

// Even a zero delay suspends and goes through singleShot. The timer's handle is not kept, so a
// sleep cannot be cancelled.
struct SleepAwaiter {
  Clock& clock;
  Duration delay;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    clock.singleShot(delay, [handle] { handle.resume(); });
  }
  void await_resume() const noexcept {}
};

}  // namespace

QCoro::Task<void> Clock::sleep(Duration delay) { co_await SleepAwaiter{*this, delay}; }

// The QTimer inside belongs to the thread that makes the first call, so that thread must run the
// event loop.
Clock& Clock::system() {
  static RealClock clock;
  return clock;
}

namespace detail {

namespace {
// std heap functions keep the largest first: "larger" is the later entry.
struct Later {
  template <class E>
  bool operator()(const E& a, const E& b) const {
    // On equal deadlines the lower seq leaves first, which keeps scheduling order.
    return a.deadline != b.deadline ? a.deadline > b.deadline : a.seq > b.seq;
  }
};
}  // namespace

void DeadlineQueue::insert(Entry entry) {
  if (heap_.size() >= sweepAt_) sweep();
  heap_.push_back(std::move(entry));
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

DeadlineQueue::Entry DeadlineQueue::popFront() {
  std::pop_heap(heap_.begin(), heap_.end(), Later{});
  Entry entry = std::move(heap_.back());
  heap_.pop_back();
  // Room is given back once three quarters lie unused: capacity 256 with 64 entries left shrinks,
  // and the next sweep waits for 128.
  if (heap_.capacity() > kFirstSweep && heap_.size() * 4 <= heap_.capacity()) {
    heap_.shrink_to_fit();
    sweepAt_ = std::max(kFirstSweep, heap_.size() * 2);
  }
  return entry;
}

void DeadlineQueue::sweep() {
  std::erase_if(heap_, [](const Entry& e) { return !e.state->active; });
  // Erasing breaks the heap order, which the next push or pop relies on.
  std::make_heap(heap_.begin(), heap_.end(), Later{});
  if (heap_.size() * 4 <= heap_.capacity()) heap_.shrink_to_fit();
  // Twice what is left: each entry is swept over at most twice on average.
  sweepAt_ = std::max(kFirstSweep, heap_.size() * 2);
}

TimerHandle DeadlineQueue::push(Duration deadline, Duration period,
                                std::function<void()> callback) {
  auto state = std::make_shared<TimerState>();
  state->callback = std::move(callback);
  state->period = period;
  insert({deadline, nextSeq_++, state});
  return TimerHandle(std::move(state));
}

std::optional<Duration> DeadlineQueue::next() {
  while (!heap_.empty() && !heap_.front().state->active) popFront();
  if (heap_.empty()) return std::nullopt;
  return heap_.front().deadline;
}

std::optional<DeadlineQueue::Due> DeadlineQueue::takeDue(Duration upTo, uint64_t queuedBefore,
                                                         bool skipMissed) {
  const auto front = next();
  // Looking at the front alone is enough for runDue: what its callbacks queue is due no earlier
  // than its `now` and has a higher seq, so older due entries come out first.
  if (!front || *front > upTo || heap_.front().seq >= queuedBefore) return std::nullopt;
  Entry entry = popFront();
  auto& state = *entry.state;
  if (state.period > Duration(0)) {
    Duration following = entry.deadline + state.period;
    // With deadline 100, period 10 and upTo 135, the next tick moves from 110 to 145; without
    // skipMissed it stays 110 and each tick fires.
    if (skipMissed && following <= upTo) following = upTo + state.period;
    insert({following, nextSeq_++, entry.state});
    return Due{entry.deadline, state.callback};  // the callback may cancel its own timer
  }
  // The timer already counts as inactive while its callback runs, so cancelling it from there does
  // nothing.
  state.active = false;
  return Due{entry.deadline, std::move(state.callback)};
}

size_t DeadlineQueue::live() const {
  return static_cast<size_t>(
      std::count_if(heap_.begin(), heap_.end(), [](const Entry& e) { return e.state->active; }));
}

}  // namespace detail

struct RealClock::Impl {
  QElapsedTimer started;
  QTimer timer;
  detail::DeadlineQueue queue;
  Duration armedFor{0};
};

RealClock::RealClock() : impl_(std::make_unique<Impl>()) {
  impl_->started.start();
  impl_->timer.setSingleShot(true);
  impl_->timer.setTimerType(Qt::PreciseTimer);
  // The timer is both sender and context, so the connection ends with Impl.
  QObject::connect(&impl_->timer, &QTimer::timeout, &impl_->timer, [this] { runDue(); });
}

// Defined here because unique_ptr needs the complete Impl to delete it.
RealClock::~RealClock() = default;

Duration RealClock::elapsed() const { return Duration(impl_->started.elapsed()); }
QDateTime RealClock::now() const { return QDateTime::currentDateTime(); }

TimerHandle RealClock::schedule(Duration delay, Duration period, std::function<void()> callback) {
  const Duration deadline = elapsed() + std::max(delay, Duration(0));
  auto handle = impl_->queue.push(deadline, period, std::move(callback));
  if (!impl_->timer.isActive() || deadline < impl_->armedFor) arm();
  return handle;
}

void RealClock::runDue() {
  // Entries queued by the callbacks wait for the next pass, so a callback
  // that keeps scheduling zero delays cannot hold the loop.
  const Duration now = elapsed();
  const uint64_t queuedBefore = impl_->queue.sequence();
  while (auto due = impl_->queue.takeDue(now, queuedBefore, true)) due->callback();
  arm();
}

void RealClock::arm() {
  const auto next = impl_->queue.next();
  if (!next) {
    impl_->timer.stop();
    return;
  }
  // Far deadlines are re-armed on the way, within the timer's range.
  constexpr Duration kLongest = std::chrono::hours(24);
  // A past deadline gives zero. One 30 hours off arms for 24; runDue then finds nothing due and
  // arms again for about 6.
  const Duration delay = std::clamp(*next - elapsed(), Duration(0), kLongest);
  impl_->armedFor = *next;
  impl_->timer.start(delay);
}

TimerHandle RealClock::singleShot(Duration delay, std::function<void()> callback) {
  return schedule(delay, Duration(0), std::move(callback));
}

TimerHandle RealClock::periodic(Duration period, std::function<void()> callback) {
  // A zero period would fire on every pass of the loop.
  return schedule(period, std::max(period, Duration(1)), std::move(callback));
}

VirtualClock::VirtualClock(QDateTime start) : start_(std::move(start)) {}

TimerHandle VirtualClock::singleShot(Duration delay, std::function<void()> callback) {
  // Recorded before the clamp, so a negative delay is kept as it was asked.
  requested_.push_back(delay);
  return queue_.push(elapsed_ + std::max(delay, Duration(0)), Duration(0), std::move(callback));
}

TimerHandle VirtualClock::periodic(Duration period, std::function<void()> callback) {
  // A zero period would fire forever within one advance.
  return queue_.push(elapsed_ + std::max(period, Duration(0)), std::max(period, Duration(1)),
                     std::move(callback));
}

bool VirtualClock::advanceToNext() {
  const auto next = queue_.next();
  if (!next) return false;
  // Runs everything due at that deadline: two timers at 50 both fire in one call.
  advance(*next - elapsed_);
  return true;
}

void VirtualClock::advance(Duration by) {
  const Duration target = elapsed_ + std::max(by, Duration(0));
  while (auto due = queue_.takeDue(target)) {
    // Time stops at each deadline before its callback runs: when advancing from 0 to 100, a
    // callback at 30 that asks for 50 more is followed up at 80 in the same call.
    elapsed_ = due->deadline;
    due->callback();
  }
  elapsed_ = target;
}

size_t VirtualClock::pendingTimers() const { return queue_.live(); }

}  // namespace platform
