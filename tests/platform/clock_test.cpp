#include "platform/async/clock.h"

#include "platform/async/run_task.h"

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
  clock.singleShot(10s, [&] { clock.singleShot(5s, [&] { nested = clock.elapsed(); }); });
  clock.advance(10min);
  EXPECT_EQ(ticks, (std::vector<Duration>{60s, 120s, 180s}));
  EXPECT_EQ(nested, 15s);
  EXPECT_FALSE(periodic.isActive());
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
