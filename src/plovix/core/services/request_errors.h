#pragma once
// Failures of the one-shot requests (translation) that the error handler
// tells apart: an answer the caller refused, and no answer in time.

#include "platform/http/request.h"

#include <stdexcept>

namespace plovix {

class TimeoutError : public std::runtime_error {
 public:
  TimeoutError() : std::runtime_error("request timed out") {}
};

// The answer itself is the error. Its text holds the status only.
class ResponseError : public std::runtime_error {
 public:
  explicit ResponseError(platform::http::Response response);
  const platform::http::Response& response() const { return response_; }

 private:
  platform::http::Response response_;
};

}  // namespace plovix
