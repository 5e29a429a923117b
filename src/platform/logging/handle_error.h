#pragma once
// Log-and-swallow for asynchronous results: handleError turns a failed task
// into an absent result after handing the error to a callback.

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace platform {

// Error callback: the error and a stack trace text (empty when unknown).
using ErrorCallback = std::function<void(std::exception_ptr, const QString&)>;

// Logs "silently ignoring error" at info on the logger "error handler", with
// the error attached and no stack trace. Never throws.
void logErrorHandler(std::exception_ptr error, const QString& stackTrace = {});
// The same line for a failure known in advance, given by its text: nothing
// is thrown to carry it.
void logIgnoredError(const QString& what);

// Waits for the task: its value when it succeeds; otherwise calls onError
// (when given) and yields nothing. An error thrown by onError fails the result.
template <class T>
QCoro::Task<std::optional<T>> handleError(QCoro::Task<T> task, ErrorCallback onError = {}) {
  std::exception_ptr error;
  try {
    co_return co_await task;
  } catch (...) {
    error = std::current_exception();
  }
  if (onError) onError(error, QString());
  co_return std::nullopt;
}

// For tasks without a value: true when it succeeded, false when the error was
// swallowed.
inline QCoro::Task<bool> handleError(QCoro::Task<void> task, ErrorCallback onError = {}) {
  std::exception_ptr error;
  try {
    co_await task;
    co_return true;
  } catch (...) {
    error = std::current_exception();
  }
  if (onError) onError(error, QString());
  co_return false;
}

}  // namespace platform
