#pragma once
// Runs the Qt event loop until a task or a condition is done: for tests and
// for the few places that must wait synchronously. A real-time guard turns a
// hang into an error instead of a stuck process; it is not a timing check.

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace platform {

class WaitGuardExpired : public std::runtime_error {
 public:
  WaitGuardExpired() : std::runtime_error("gave up waiting: the awaited work never finished") {}
};

// Processes events until the condition holds; throws WaitGuardExpired when
// the guard passes first.
void waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds guard = std::chrono::seconds(30));

namespace detail {
template <class T>
struct RunState {
  std::optional<T> result;
  std::exception_ptr error;
  bool done = false;
};
// The state is shared so that a task outliving an expired guard writes into
// memory that still exists.
template <class T>
QCoro::Task<void> runInto(QCoro::Task<T> task, std::shared_ptr<RunState<T>> state) {
  try {
    state->result.emplace(co_await task);
  } catch (...) {
    state->error = std::current_exception();
  }
  state->done = true;
}
struct VoidRunState {
  std::exception_ptr error;
  bool done = false;
};
QCoro::Task<void> runInto(QCoro::Task<void> task, std::shared_ptr<VoidRunState> state);
}  // namespace detail

// Runs the task to completion: its value, or its exception rethrown.
template <class T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds guard = std::chrono::seconds(30)) {
  auto state = std::make_shared<detail::RunState<T>>();
  auto runner = detail::runInto<T>(std::move(task), state);
  waitUntil([&] { return state->done; }, guard);
  if (state->error) std::rethrow_exception(state->error);
  return std::move(*state->result);
}

void runTask(QCoro::Task<void> task, std::chrono::milliseconds guard = std::chrono::seconds(30));

}  // namespace platform
