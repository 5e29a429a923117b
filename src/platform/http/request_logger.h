#pragma once
// Prints requests and answers in boxed lines at most `width` characters
// wide: method and full address, then status. Headers only when asked, and
// then with "Cookie", "Set-Cookie", "Authorization", "x-csrf-token" and
// "x-guest-token" replaced by a mark: no credential reaches the output.

#include "platform/http/interceptor.h"

namespace platform::http {

struct RequestLoggerOptions {
  bool requestHeaders = false;
  bool responseHeaders = false;
  bool errors = false;
  int width = 90;
  std::function<void(const QString&)> print;  // default: the class logger, at info
};

class RequestLogger final : public Interceptor {
 public:
  explicit RequestLogger(RequestLoggerOptions options = {});
  static bool isSecretHeader(const QByteArray& name);

 protected:
  void onRequest(Request& request) override;
  void onResponse(Response& response) override;
  void onError(const HttpException& error) override;

 private:
  void box(const QString& title, const QStringList& lines) const;
  QStringList headerLines(const Headers& headers) const;
  RequestLoggerOptions options_;
};

}  // namespace platform::http
