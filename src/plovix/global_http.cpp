#include "ketrion/util/console.h"
#include "platform/http/http_client.h"
#include "platform/http/retry_interceptor.h"
#include "plovix/global.h"

namespace plovix {

namespace {
constexpr char kUserAgent[] =
    "Mozilla/5.0 (Linux; Android 4.4.2; Nexus 4 Build/KOT49H) AppleWebKit/537.36 (KHTML, like "
    "Gecko) Chrome/73.0.3683.75 Mobile Safari/537.36";
}  // namespace

platform::http::HttpClient& appHttpClient() {
  static platform::http::HttpClient client;
  return client;
}

void configureAppHttpClient(platform::http::HttpClient& client) {
  using namespace platform::http;
  RetryOptions retry;
  retry.print = [](const QString& line) { ketrion::console::print(line.toStdString()); };
  client.interceptors().push_back(std::make_shared<RetryInterceptor>(client.clock(), retry));
  Headers headers;
  headers.set("user-agent", kUserAgent);
  client.options().headers = headers;
  client.options().validateStatus = [](int status) { return status >= 200 && status <= 399; };
  // A 3xx answer goes back to the caller.
  client.options().followRedirects = false;
}

void initAppHttpClient() {
  static bool configured = false;
  if (configured) return;
  configured = true;
  configureAppHttpClient(appHttpClient());
}

}  // namespace plovix
