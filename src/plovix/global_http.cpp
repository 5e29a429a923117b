/*
 * Builds the app's HTTP client: initAppHttpClient makes one with default options and
 * configureAppHttpClient changes it in place.
 */
#include "platform/http/http_client.h"
#include "platform/http/retry_interceptor.h"
#include "platform/logging/logger.h"
#include "plovix/global.h"

namespace plovix {

namespace {
constexpr char kUserAgent[] =
    "Mozilla/5.0 (Linux; Android 4.4.2; Nexus 4 Build/KOT49H) AppleWebKit/537.36 (KHTML, like "
    "Gecko) Chrome/73.0.3683.75 Mobile Safari/537.36";
}  // namespace

void configureAppHttpClient(platform::http::HttpClient& client) {
  using namespace platform::http;
  RetryOptions retry;
  retry.print = [](const QString& line) {
    platform::Logger::get(QStringLiteral("AppHttpClient")).info(line);
  };
  // Appended to the client's list, so configuring the same client twice would stack two retry
  // steps.
  client.interceptors().push_back(std::make_shared<RetryInterceptor>(client.clock(), retry));
  Headers headers;
  headers.set("user-agent", kUserAgent);
  // Replaces the whole header set; default headers set on the client earlier are dropped.
  client.options().headers = headers;
  // 302 or 399 passes, 199 or 400 does not.
  client.options().validateStatus = [](int status) { return status >= 200 && status <= 399; };
  // A 3xx answer goes back to the caller.
  client.options().followRedirects = false;
}

std::shared_ptr<platform::http::HttpClient> initAppHttpClient() {
  auto client = std::make_shared<platform::http::HttpClient>();
  configureAppHttpClient(*client);
  return client;
}

}  // namespace plovix
