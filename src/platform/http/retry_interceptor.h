#pragma once
// Sends a failed request again, after pauses on the clock. Retried: a GET or
// HEAD after a time-out, a connection failure or one of the listed
// statuses; any request on a listed 429 or 503 (the server did nothing with
// it). Never retried: another method after a time-out or a connection
// failure (it may have arrived), cancels, answers that failed to parse and
// requests that cannot succeed (a refused address, too many redirects).
// Each retry prints one diagnostic line.

#include "platform/http/interceptor.h"

#include <QSet>

namespace platform::http {

struct RetryOptions {
  int retries = 3;
  std::vector<Duration> delays{std::chrono::seconds(1), std::chrono::seconds(2),
                               std::chrono::seconds(3)};
  QSet<int> statuses{408, 429, 440, 460, 499, 500, 502, 503, 504,
                     520, 521, 522, 523, 524, 525, 527, 598, 599};
  std::function<void(const QString&)> print;  // default: the class logger, at info
};

class RetryInterceptor final : public Interceptor {
 public:
  explicit RetryInterceptor(Clock& clock, RetryOptions options = {});
  QCoro::Task<Response> intercept(Request request, Next next) override;
  bool shouldRetry(const HttpException& error) const;

 private:
  Clock& clock_;
  RetryOptions options_;
};

}  // namespace platform::http
