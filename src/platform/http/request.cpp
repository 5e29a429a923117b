/*
 * Builds the address a request goes to, runs the callbacks of a cancel, and wraps one step of the
 * interceptor chain in hooks. Interceptor::intercept() passes the request to the next step, waits
 * for the answer and reports an HttpException to onError() before passing it on. That exception
 * composes its text once, when constructed, from errorKindName() and Request::url().
 */
#include "platform/http/http_exception.h"
#include "platform/http/interceptor.h"

namespace platform::http {

// The flag goes up first and the list is moved out, so a callback that calls onCancel() or
// removeCallback() changes the emptied list, not the one being walked. A second cancel does
// nothing.
void CancelToken::cancel() {
  if (cancelled_) return;
  cancelled_ = true;
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& [id, callback] : callbacks) callback();
}

// On a token already cancelled the callback is stored but not run; isCancelled() tells the caller.
int CancelToken::onCancel(std::function<void()> callback) {
  const int id = nextId_++;
  callbacks_.emplace_back(id, std::move(callback));
  return id;
}

void CancelToken::removeCallback(int id) {
  std::erase_if(callbacks_, [id](const auto& entry) { return entry.first == id; });
}

QUrl Request::url() const {
  QString full;
  if (path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
      path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) || baseUrl.isEmpty()) {
    full = path;
  } else if (baseUrl.endsWith(QLatin1Char('/')) && path.startsWith(QLatin1Char('/'))) {
    full = baseUrl + path.mid(1);
  } else if (!baseUrl.endsWith(QLatin1Char('/')) && !path.startsWith(QLatin1Char('/')) &&
             !path.isEmpty()) {
    full = baseUrl + QLatin1Char('/') + path;
  } else {
    // Exactly one slash is there already, or the path is empty: "api/" and "v1" give "api/v1".
    full = baseUrl + path;
  }
  QByteArray encoded = full.toUtf8();
  if (!query.isEmpty()) {
    encoded += encoded.contains('?') ? '&' : '?';
    encoded += encodeQuery(query);
  }
  // Parsed as encoded text, so escapes already in the path or query are not escaped a second time.
  return QUrl::fromEncoded(encoded);
}

bool Response::isJson() const {
  const QByteArray type = headers.value("content-type").value_or(QByteArray()).toLower();
  return type.contains("/json") || type.contains("+json");
}

HttpException::HttpException(HttpErrorKind kind, QString message, Request request,
                             std::optional<Response> response, std::exception_ptr cause)
    : kind_(kind),
      message_(std::move(message)),
      request_(std::move(request)),
      response_(std::move(response)),
      cause_(std::move(cause)) {
  // Method, address and status only: headers may hold credentials.
  QString text = errorKindName(kind_) + QStringLiteral(": ") + message_ + QStringLiteral(" [") +
                 QString::fromLatin1(request_.method) + QLatin1Char(' ') +
                 request_.url().toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery) +
                 QLatin1Char(']');
  if (response_) text += QStringLiteral(" status %1").arg(response_->statusCode);
  what_ = text.toStdString();
}

QString errorKindName(HttpErrorKind kind) {
  switch (kind) {
    case HttpErrorKind::connectionTimeout:
      return QStringLiteral("connection timeout");
    case HttpErrorKind::receiveTimeout:
      return QStringLiteral("receive timeout");
    case HttpErrorKind::badResponse:
      return QStringLiteral("bad response");
    case HttpErrorKind::cancel:
      return QStringLiteral("cancelled");
    case HttpErrorKind::connectionError:
      return QStringLiteral("connection error");
    case HttpErrorKind::parse:
      return QStringLiteral("parse error");
    case HttpErrorKind::tooLarge:
      return QStringLiteral("answer too large");
    case HttpErrorKind::unknown:
      return QStringLiteral("unknown error");
  }
  return {};
}

// onRequest() runs outside the try, so its own throw skips onError(); an HttpException thrown by
// onResponse() does reach it. Other exception types pass through unreported.
QCoro::Task<Response> Interceptor::intercept(Request request, Next next) {
  onRequest(request);
  try {
    auto pending = next(std::move(request));
    Response response = co_await pending;
    onResponse(response);
    co_return response;
  } catch (const HttpException& error) {
    onError(error);
    throw;
  }
}

}  // namespace platform::http
