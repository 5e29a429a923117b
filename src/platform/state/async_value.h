/*
 * Holds one of three states, loading, a value or an error, in a variant. The constructors are
 * private, so a new state comes from the static functions, and the readers only ask which
 * alternative is held. No method changes a state in place: a holder moves on by assigning a new
 * AsyncValue.
 */
#pragma once
// The value of a future provider: loading, data or error.

#include <QString>

#include <exception>
#include <stdexcept>
#include <utility>
#include <variant>

namespace platform::state {

template <class T>
class AsyncValue {
 public:
  static AsyncValue loading() { return AsyncValue(Loading{}); }
  static AsyncValue data(T value) { return AsyncValue(std::move(value)); }
  // The pointer must not be null, since value() passes it to std::rethrow_exception, which needs a
  // real exception.
  static AsyncValue error(std::exception_ptr error, QString stackTrace = {}) {
    return AsyncValue(Error{std::move(error), std::move(stackTrace)});
  }

  bool isLoading() const { return std::holds_alternative<Loading>(state_); }
  bool hasValue() const { return std::holds_alternative<T>(state_); }
  bool hasError() const { return std::holds_alternative<Error>(state_); }

  // The data; rethrows the error, or throws std::logic_error while loading.
  const T& value() const {
    if (const T* v = std::get_if<T>(&state_)) return *v;
    if (const Error* e = std::get_if<Error>(&state_)) std::rethrow_exception(e->error);
    throw std::logic_error("the value is still loading");
  }
  // The pointer leads into this object and is void once it is assigned to or destroyed.
  const T* valueOrNull() const { return std::get_if<T>(&state_); }
  std::exception_ptr error() const {
    const Error* e = std::get_if<Error>(&state_);
    return e ? e->error : nullptr;
  }
  QString stackTrace() const {
    const Error* e = std::get_if<Error>(&state_);
    return e ? e->stackTrace : QString();
  }

  // The return type is deduced from all three returns, so the handlers must return the same type.
  template <class OnData, class OnError, class OnLoading>
  auto when(OnData&& onData, OnError&& onError, OnLoading&& onLoading) const {
    if (const T* v = std::get_if<T>(&state_)) return onData(*v);
    if (const Error* e = std::get_if<Error>(&state_)) return onError(e->error, e->stackTrace);
    return onLoading();
  }

  // "AsyncLoading", "AsyncData" or "AsyncError".
  QString kindName() const {
    return isLoading()  ? QStringLiteral("AsyncLoading")
           : hasValue() ? QStringLiteral("AsyncData")
                        : QStringLiteral("AsyncError");
  }

 private:
  struct Loading {};
  struct Error {
    std::exception_ptr error;
    QString stackTrace;
  };
  explicit AsyncValue(Loading l) : state_(l) {}
  // Names the alternative outright, so no conversion of the value can pick another one.
  explicit AsyncValue(T v) : state_(std::in_place_type<T>, std::move(v)) {}
  explicit AsyncValue(Error e) : state_(std::move(e)) {}

  std::variant<Loading, T, Error> state_;
};

}  // namespace platform::state
