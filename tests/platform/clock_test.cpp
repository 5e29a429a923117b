#include "platform/async/clock.h"

#include "platform/async/run_task.h"

#include <QString>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::Duration;
using platform::VirtualClock;

TEST(VirtualClock, RunsDueCallbacksInTimeOrderOnlyWhenAdvanced) {
  VirtualClock clock;
  std::vector<QString> fired;
  clock.singleShot(300ms, [&] { fired.push_back("b"); });
  clock.singleShot(100ms, [&] { fired.push_back("a"); });
  auto cancelled = clock.singleShot(200ms, [&] { fired.push_back("never"); });
  cancelled.cancel();
  EXPECT_TRUE(fired.empty());
  clock.advance(299ms);
  EXPECT_EQ(fired, std::vector<QString>{"a"});
  clock.advance(1ms);
  EXPECT_EQ(fired, (std::vector<QString>{"a", "b"}));
  EXPECT_EQ(clock.elapsed(), 300ms);
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(VirtualClock, PeriodicTimersAndTimersScheduledWhileAdvancing) {
  VirtualClock clock;
  std::vector<Duration> ticks;
  platform::TimerHandle periodic;
  periodic = clock.periodic(60s, [&] {
    ticks.push_back(clock.elapsed());
    if (ticks.size() == 3) periodic.cancel();
  });
  Duration nested{-1};
  platform::TimerHandle victim;
  clock.singleShot(10s, [&] {
    victim.cancel();  // due at the same time, but behind this one
    clock.singleShot(5s, [&] { nested = clock.elapsed(); });
  });
  bool victimFired = false;
  victim = clock.singleShot(10s, [&] { victimFired = true; });
  clock.advance(10min);
  EXPECT_EQ(ticks, (std::vector<Duration>{60s, 120s, 180s}));
  EXPECT_EQ(nested, 15s);
  EXPECT_FALSE(victimFired);
  EXPECT_FALSE(periodic.isActive());
}

// Every request's timeout is cancelled long before it is due: thousands
// of them within one timeout must not stay queued, nor the room they took.
TEST(VirtualClock, CancelledTimersAreDroppedBeforeTheyAreDue) {
  VirtualClock clock;
  std::vector<int> fired;
  clock.singleShot(2h, [&] { fired.push_back(2); });
  for (int i = 0; i < 10000; ++i) clock.singleShot(30s + 1ms * i, [] {}).cancel();
  clock.singleShot(1h, [&] { fired.push_back(1); });
  EXPECT_EQ(clock.pendingTimers(), 2u);
  EXPECT_LE(clock.heldTimers(), 200u);
  clock.advance(3h);
  EXPECT_EQ(fired, (std::vector<int>{1, 2}));
  EXPECT_EQ(clock.heldTimers(), 0u);
}

// One Qt timer serves the real clock: zero delays run on the next pass of
// the loop, in scheduling order, and re-arm the timer for what follows.
TEST(RealClock, RunsZeroDelaysInOrderOnTheLoopAndNeverACancelledOne) {
  std::vector<QString> fired;
  platform::TimerHandle far;
  {
    platform::RealClock clock;
    far = clock.singleShot(1h, [&] { fired.push_back("far"); });
    clock.singleShot(0ms, [&] {
      fired.push_back("a");
      clock.singleShot(0ms, [&] { fired.push_back("nested"); });
    });
    auto cancelled = clock.singleShot(0ms, [&] { fired.push_back("never"); });
    clock.singleShot(0ms, [&] { fired.push_back("b"); });
    cancelled.cancel();
    EXPECT_TRUE(fired.empty());
    platform::waitUntil([&] { return fired.size() == 3; });
    EXPECT_EQ(fired, (std::vector<QString>{"a", "b", "nested"}));
    EXPECT_TRUE(far.isActive());
  }
  // The clock died with an entry pending; its handle still answers.
  far.cancel();
  EXPECT_FALSE(far.isActive());
}

QCoro::Task<int> sleepy(platform::Clock& clock, std::vector<Duration>* log) {
  co_await clock.sleep(2s);
  log->push_back(clock.elapsed());
  co_await clock.sleep(3s);
  log->push_back(clock.elapsed());
  co_return 7;
}

TEST(VirtualClock, SleepResumesTheCoroutineWhenTimeArrives) {
  VirtualClock clock;
  std::vector<Duration> log;
  auto task = sleepy(clock, &log);
  EXPECT_TRUE(log.empty());
  clock.advance(2s);
  EXPECT_EQ(log, std::vector<Duration>{2s});
  EXPECT_FALSE(task.isReady());
  clock.advance(3s);
  EXPECT_EQ(platform::runTask(std::move(task)), 7);
  EXPECT_EQ(clock.requestedDelays(), (std::vector<Duration>{2s, 3s}));
}

QCoro::Task<void> failing() {
  throw std::runtime_error("no");
  co_return;
}

TEST(RunTask, RethrowsTheTaskError) {
  EXPECT_THROW(platform::runTask(failing()), std::runtime_error);
}

}  // namespace
