/*
 * Fetches a page with a plain GET and hands its body to parseInitialState, which yields the shared
 * state record.
 */
#include "ketrion/api/initial_state_api.h"

#include "ketrion/gen/operation.h"
#include "ketrion/util/errors.h"

namespace ketrion::api {

QCoro::Task<platform::http::Response> InitialStateApi::request(QUrl uri) const {
  platform::http::Request request;
  request.method = "GET";
  request.path = uri.toString(QUrl::FullyEncoded);
  request.headers.set("User-Agent", kUserAgent);
  return httpClient_.send(std::move(request));
}

QCoro::Task<std::shared_ptr<const InitialStateApiUtilsResponse>> InitialStateApi::getInitialState(
    QUrl uri) const {
  auto pending = request(std::move(uri));
  platform::http::Response response = co_await pending;
  // A body that reads as JSON is turned away here, before the parser, which expects the text of a
  // page.
  if (gen::bodyOf(response).kind == gen::Body::Kind::Json)
    throw TypeError("the home page is not text");
  co_return parseInitialState(
      std::string_view(response.body.constData(), static_cast<size_t>(response.body.size())));
}

}  // namespace ketrion::api
