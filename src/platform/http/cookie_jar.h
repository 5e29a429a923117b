#pragma once
// The in-memory cookie jar of one client and the interceptor that uses it:
// before each request the jar's cookies for the address go into the "cookie"
// header (left absent when there are none); after each answer, redirect
// answers included, its Set-Cookie lines go into the jar.

#include "platform/http/interceptor.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace platform::http {

class CookieJar : public QNetworkCookieJar {
 public:
  using QNetworkCookieJar::QNetworkCookieJar;
  void saveFromResponse(const QUrl& url, const QList<QNetworkCookie>& cookies) {
    setCookiesFromUrl(cookies, url);
  }
  QList<QNetworkCookie> loadForRequest(const QUrl& url) const { return cookiesForUrl(url); }
  QList<QNetworkCookie> all() const { return allCookies(); }
  void clear() { setAllCookies({}); }
};

class CookieManager final : public Interceptor {
 public:
  explicit CookieManager(std::shared_ptr<CookieJar> jar) : jar_(std::move(jar)) {}
  const std::shared_ptr<CookieJar>& jar() const { return jar_; }

  QCoro::Task<Response> intercept(Request request, Next next) override;

  // "a=1; b=2"
  static QByteArray cookieHeader(const QList<QNetworkCookie>& cookies);

 private:
  void save(const Response& response);
  std::shared_ptr<CookieJar> jar_;
};

}  // namespace platform::http
