#pragma once
// The HTTP client: options shared by all requests (base URL, time-outs on
// the clock, default headers, status check, redirects), an interceptor chain
// and a QNetworkAccessManager of its own. Copies share one client; when the
// last copy goes (or its clock), requests still on the way end as cancelled
// on the next turn of the event loop, touching neither.
//
// Redirects are followed here, hop by hop: only to http(s), at most
// maxRedirects, and for a request carrying credentials (a cookie,
// authorization or csrf header) only within the same origin. TLS errors are
// never ignored. A request with a body sink gets its answer's body streamed
// into the sink instead of buffered (downloads).

#include "platform/http/interceptor.h"

#include <memory>
#include <vector>

namespace platform::http {

struct HttpOptions {
  QString baseUrl;
  Duration connectTimeout{0};  // zero: none
  Duration receiveTimeout{0};  // idle: re-armed by every byte either way
  // The whole exchange, from sending to the last byte of the answer (the
  // time spent uploading a body that still moves aside); zero: none.
  Duration totalTimeout{0};
  // Answers longer than this fail as tooLarge before they are read; zero: no cap.
  qint64 maxResponseBytes = 0;
  Headers headers;                          // sent with every request; a request's own win
  std::function<bool(int)> validateStatus;  // empty: 200 to 299
  bool followRedirects = true;
  int maxRedirects = 5;
  // False: a redirect from https down to http is not followed.
  bool followDowngrades = true;
};

class HttpClient {
 public:
  explicit HttpClient(HttpOptions options = {}, Clock* clock = nullptr);

  HttpOptions& options();
  std::vector<std::shared_ptr<Interceptor>>& interceptors();
  Clock& clock() const;

  QCoro::Task<Response> send(Request request) const;
  QCoro::Task<Response> get(QString path, QueryParameters query = {}, Headers headers = {}) const;
  QCoro::Task<Response> post(QString path, RequestBody body = {}, QueryParameters query = {},
                             Headers headers = {}) const;

  struct Core;

 private:
  struct Handle;
  std::shared_ptr<Handle> handle_;
  Core* core_;
};

}  // namespace platform::http
