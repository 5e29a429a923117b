#pragma once

// Runs a task to its end on the virtual clock: whenever the task waits for
// the clock, virtual time moves on to the next timer.

#include "platform/async/clock.h"
#include "platform/async/run_task.h"

#include <QCoroTask>

#include <exception>
#include <memory>
#include <utility>

namespace plovix_test {

template <class T>
T runAdvancing(QCoro::Task<T> task, platform::VirtualClock& clock) {
  auto state = std::make_shared<platform::detail::RunState<T>>();
  auto runner = platform::detail::runInto<T>(std::move(task), state);
  while (!state->done) {
    platform::waitUntil([&] { return state->done || clock.pendingTimers() > 0; });
    if (!state->done) clock.advanceToNext();
  }
  if (state->error) std::rethrow_exception(state->error);
  return std::move(*state->result);
}

}  // namespace plovix_test
