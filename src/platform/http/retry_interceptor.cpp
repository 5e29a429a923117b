#include "platform/http/retry_interceptor.h"

#include "platform/logging/logger.h"

namespace platform::http {

RetryInterceptor::RetryInterceptor(Clock& clock, RetryOptions options)
    : clock_(clock), options_(std::move(options)) {
  if (!options_.print) options_.print = [](const QString& line) { platform::print(line); };
}

namespace {
// Requests that change nothing on the server, so a second copy is harmless.
bool isSafeToRepeat(const Request& request) {
  const QByteArray method = request.method.toUpper();
  return method == "GET" || method == "HEAD";
}
// Statuses by which the server says it did nothing with the request.
bool saysNothingWasDone(int status) { return status == 429 || status == 503; }
}  // namespace

bool RetryInterceptor::shouldRetry(const HttpException& error) const {
  switch (error.kind()) {
    case HttpErrorKind::connectionTimeout:
    case HttpErrorKind::receiveTimeout:
    case HttpErrorKind::connectionError:
      // The request may have arrived: a post would be made twice.
      return isSafeToRepeat(error.request());
    case HttpErrorKind::badResponse:
      return options_.statuses.contains(error.statusCode()) &&
             (isSafeToRepeat(error.request()) || saysNothingWasDone(error.statusCode()));
    case HttpErrorKind::cancel:
    case HttpErrorKind::parse:
    case HttpErrorKind::tooLarge:  // it would be as large again
    case HttpErrorKind::unknown:   // a refused address, too many redirects: the same again
      return false;
  }
  return false;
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
