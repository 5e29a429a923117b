#pragma once
// One request as interceptors see and change it, and the answer.

#include "platform/async/clock.h"
#include "platform/http/body.h"
#include "platform/http/headers.h"

#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::http {

// Cancels the requests that carry it; a cancel is told apart from a time-out.
class CancelToken {
 public:
  void cancel();
  bool isCancelled() const { return cancelled_; }
  int onCancel(std::function<void()> callback);
  void removeCallback(int id);

 private:
  bool cancelled_ = false;
  int nextId_ = 0;
  std::vector<std::pair<int, std::function<void()>>> callbacks_;
};

struct Response;

// Takes an answer's body piece by piece as it arrives, so a large one (a
// download) never sits in memory whole. It runs on the client's thread.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // The head of the answer whose body follows: the last one (redirects
  // followed) and only when the status check passed it. False refuses the
  // body and fails the request.
  virtual bool open(const Response& head) = 0;
  // One piece of the body; false (a failed write) stops the transfer and
  // fails the request.
  virtual bool write(const QByteArray& piece) = 0;
  // Why open() or write() refused.
  virtual QString errorString() const = 0;
};

struct Request {
  QByteArray method = "GET";
  QString baseUrl;  // set from the client's options when sent
  QString path;     // a full http(s) URL, or appended to the base URL
  QueryParameters query;
  Headers headers;
  RequestBody body;
  QVariantMap extra;
  std::function<bool(int)> validateStatus;  // empty: the client's
  std::optional<bool> followRedirects;
  std::optional<int> maxRedirects;
  std::optional<Duration> connectTimeout;  // zero: none
  std::optional<Duration> receiveTimeout;
  std::optional<Duration> totalTimeout;
  std::optional<qint64> maxResponseBytes;  // zero: no cap
  std::shared_ptr<CancelToken> cancelToken;
  std::function<void(qint64, qint64)> onSendProgress;
  std::function<void(qint64, qint64)> onReceiveProgress;
  // Set: the body of an answer the status check passes goes here and the
  // response's body stays empty; an answer it rejects keeps its body.
  std::shared_ptr<BodySink> bodySink;

  // The URL the request goes to: base and path joined as text (the path is
  // appended, not resolved), then the encoded query.
  QUrl url() const;
};

struct RedirectRecord {
  int statusCode = 0;
  QByteArray method;
  QUrl location;
  Headers headers;  // of the redirect answer (its Set-Cookie lines among them)
};

struct Response {
  Request request;
  int statusCode = 0;
  QString statusMessage;
  Headers headers;
  QByteArray body;  // empty when it went to the request's body sink
  QUrl realUrl;
  std::vector<RedirectRecord> redirects;

  bool isRedirect() const { return !redirects.empty(); }
  QString text() const { return QString::fromUtf8(body); }
  bool isJson() const;
};

}  // namespace platform::http
