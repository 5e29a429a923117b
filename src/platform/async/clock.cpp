#include "platform/async/clock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace platform {

void TimerHandle::cancel() {
  if (!state_ || !state_->active) return;
  state_->active = false;
  state_->callback = nullptr;
  if (auto onCancel = std::move(state_->onCancel)) onCancel();
}

namespace {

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

Clock& Clock::system() {
  static RealClock clock;
  return clock;
}

struct RealClock::Impl {
  QElapsedTimer started;
  QObject context;
};

RealClock::RealClock() : impl_(std::make_unique<Impl>()) { impl_->started.start(); }
RealClock::~RealClock() = default;

Duration RealClock::elapsed() const { return Duration(impl_->started.elapsed()); }
QDateTime RealClock::now() const { return QDateTime::currentDateTime(); }

namespace {

TimerHandle startQtTimer(QObject* context, Duration interval, bool single,
                         std::function<void()> callback) {
  auto state = std::make_shared<detail::TimerState>();
  state->callback = std::move(callback);
  state->period = single ? Duration(0) : interval;
  auto* timer = new QTimer(context);
  timer->setSingleShot(single);
  timer->setTimerType(Qt::PreciseTimer);
  QPointer<QTimer> guard(timer);
  state->onCancel = [guard] {
    if (guard) {
      guard->stop();
      guard->deleteLater();
    }
  };
  std::weak_ptr<detail::TimerState> weak = state;
  QObject::connect(timer, &QTimer::timeout, timer, [weak, timer, single] {
    auto s = weak.lock();
    if (!s || !s->active) {
      timer->deleteLater();
      return;
    }
    if (single) {
      s->active = false;
      s->onCancel = nullptr;
      timer->deleteLater();
      auto callback = std::move(s->callback);
      callback();
    } else {
      auto callback = s->callback;  // the callback may cancel its own timer
      callback();
    }
  });
  timer->start(std::chrono::milliseconds(interval));
  // The handle keeps the state alive while the timer runs; nothing else needs to.
  QObject::connect(timer, &QObject::destroyed, [state] {});
  return TimerHandle(state);
}

}  // namespace

TimerHandle RealClock::singleShot(Duration delay, std::function<void()> callback) {
  return startQtTimer(&impl_->context, delay, true, std::move(callback));
}

TimerHandle RealClock::periodic(Duration period, std::function<void()> callback) {
  return startQtTimer(&impl_->context, period, false, std::move(callback));
}

VirtualClock::VirtualClock(QDateTime start) : start_(std::move(start)) {}

TimerHandle VirtualClock::schedule(Duration delay, Duration period,
                                   std::function<void()> callback) {
  auto state = std::make_shared<detail::TimerState>();
  state->callback = std::move(callback);
  state->period = period;
  queue_.emplace(std::make_pair(elapsed_ + std::max(delay, Duration(0)), nextSeq_++), state);
  return TimerHandle(state);
}

TimerHandle VirtualClock::singleShot(Duration delay, std::function<void()> callback) {
  requested_.push_back(delay);
  return schedule(delay, Duration(0), std::move(callback));
}

TimerHandle VirtualClock::periodic(Duration period, std::function<void()> callback) {
  // A zero period would fire forever within one advance.
  return schedule(period, std::max(period, Duration(1)), std::move(callback));
}

void VirtualClock::dropInactive() {
  std::erase_if(queue_, [](const auto& entry) { return !entry.second->active; });
}

bool VirtualClock::advanceToNext() {
  dropInactive();
  if (queue_.empty()) return false;
  advance(queue_.begin()->first.first - elapsed_);
  return true;
}

void VirtualClock::advance(Duration by) {
  const Duration target = elapsed_ + std::max(by, Duration(0));
  for (;;) {
    dropInactive();
    if (queue_.empty() || queue_.begin()->first.first > target) break;
    auto node = queue_.extract(queue_.begin());
    auto state = node.mapped();
    elapsed_ = node.key().first;
    if (state->period > Duration(0)) {
      queue_.emplace(std::make_pair(elapsed_ + state->period, nextSeq_++), state);
      auto callback = state->callback;
      callback();
    } else {
      state->active = false;
      auto callback = std::move(state->callback);
      callback();
    }
  }
  elapsed_ = target;
}

size_t VirtualClock::pendingTimers() const {
  size_t count = 0;
  for (const auto& entry : queue_) count += entry.second->active ? 1 : 0;
  return count;
}

}  // namespace platform
