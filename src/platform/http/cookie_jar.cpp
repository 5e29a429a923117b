/*
 * Carries cookies between the jar and the requests of a chain: intercept() fills the header and
 * passes the request on, then save() stores what the answer set, also when that answer arrives
 * inside an exception.
 */
#include "platform/http/cookie_jar.h"

namespace platform::http {

QByteArray CookieManager::cookieHeader(const QList<QNetworkCookie>& cookies) {
  QByteArray out;
  for (const auto& cookie : cookies) {
    if (!out.isEmpty()) out += "; ";
    out += cookie.name() + '=' + cookie.value();
  }
  return out;
}

void CookieManager::save(const Response& response) {
  QUrl from = response.request.url();
  for (const auto& hop : response.redirects) {
    for (const QByteArray& line : hop.headers.values("set-cookie")) {
      jar_->saveFromResponse(from, QNetworkCookie::parseCookies(line));
    }
    // Each hop's cookies belong to the address that answered; its location is the address that
    // answers next.
    from = hop.location;
  }
  for (const QByteArray& line : response.headers.values("set-cookie")) {
    jar_->saveFromResponse(from, QNetworkCookie::parseCookies(line));
  }
}

QCoro::Task<Response> CookieManager::intercept(Request request, Next next) {
  const auto cookies = jar_->loadForRequest(request.url());
  if (cookies.isEmpty()) {
    // Drops a cookie header already on the request, just as set() below would replace it.
    request.headers.remove("cookie");
  } else {
    request.headers.set("cookie", cookieHeader(cookies));
  }
  try {
    auto pending = next(std::move(request));
    Response response = co_await pending;
    save(response);
    co_return response;
  } catch (const HttpException& error) {
    // A rejected status still sets its cookies.
    if (error.response()) save(*error.response());
    throw;
  }
}

}  // namespace platform::http
