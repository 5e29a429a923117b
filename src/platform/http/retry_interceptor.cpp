#include "platform/http/retry_interceptor.h"

#include "platform/logging/logger.h"

namespace platform::http {

RetryInterceptor::RetryInterceptor(Clock& clock, RetryOptions options)
    : clock_(clock), options_(std::move(options)) {
  if (!options_.print) options_.print = [](const QString& line) { platform::print(line); };
}

bool RetryInterceptor::shouldRetry(const HttpException& error) const {
  switch (error.kind()) {
    case HttpErrorKind::cancel:
    case HttpErrorKind::parse:
      return false;
    case HttpErrorKind::badResponse:
      return error.statusCode() == 0 || options_.statuses.contains(error.statusCode());
    default:
      return true;
  }
}

QCoro::Task<Response> RetryInterceptor::intercept(Request request, Next next) {
  for (int attempt = 0;; ++attempt) {
    QString reason;
    try {
      auto pending = next(request);
      co_return co_await pending;
    } catch (const HttpException& error) {
      if (attempt >= options_.retries || !shouldRetry(error)) throw;
      reason =
          error.statusCode() ? QString::number(error.statusCode()) : errorKindName(error.kind());
    }
    const Duration pause = options_.delays.empty() ? Duration(0)
                           : attempt < static_cast<int>(options_.delays.size())
                               ? options_.delays[attempt]
                               : options_.delays.back();
    options_.print(QStringLiteral("[%1] %2 retry %3 of %4 in %5 ms (%6)")
                       .arg(QString::fromLatin1(request.method),
                            request.url().toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery))
                       .arg(attempt + 1)
                       .arg(options_.retries)
                       .arg(pause.count())
                       .arg(reason));
    co_await clock_.sleep(pause);
  }
}

}  // namespace platform::http
