#pragma once
// Interceptors wrap the request path in chain order: the first one sees the
// request first and the answer last. Override the hooks for simple changes,
// or intercept() to answer, retry or reject.

#include "platform/http/http_exception.h"

#include <QCoroTask>

#include <functional>

namespace platform::http {

using Next = std::function<QCoro::Task<Response>(Request)>;

class Interceptor {
 public:
  virtual ~Interceptor() = default;
  virtual QCoro::Task<Response> intercept(Request request, Next next);

 protected:
  // Throw from a hook to reject the request or answer.
  virtual void onRequest(Request& /*request*/) {}
  virtual void onResponse(Response& /*response*/) {}
  virtual void onError(const HttpException& /*error*/) {}
};

}  // namespace platform::http
