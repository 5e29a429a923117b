#include "platform/async/run_task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace platform {

void waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds guard) {
  if (condition()) return;
  QDeadlineTimer deadline(guard);
  QEventLoop loop;
  // A short poll lets conditions set by other threads (a test server) be seen
  // while the loop sleeps between events.
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (condition() || deadline.hasExpired()) loop.quit();
  });
  poll.start();
  while (!condition() && !deadline.hasExpired()) loop.exec();
  if (!condition()) throw WaitGuardExpired();
}

namespace detail {
QCoro::Task<void> runInto(QCoro::Task<void> task, std::shared_ptr<VoidRunState> state) {
  try {
    co_await task;
  } catch (...) {
    state->error = std::current_exception();
  }
  state->done = true;
}
}  // namespace detail

void runTask(QCoro::Task<void> task, std::chrono::milliseconds guard) {
  auto state = std::make_shared<detail::VoidRunState>();
  auto runner = detail::runInto(std::move(task), state);
  waitUntil([&] { return state->done; }, guard);
  if (state->error) std::rethrow_exception(state->error);
}

}  // namespace platform
