#pragma once

// What every generated operation shares: the request with its security
// list and the caller's options, the reading of the answer's body, and the
// decoding into the operation's record. A body that does not decode fails
// with the HTTP client's catch-all transport exception, which carries the
// answer; transport failures pass through unchanged.

#include "ketrion/model/http.h"
#include "ketrion/util/errors.h"
#include "platform/http/http_client.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ketrion_generated {
class Serializers;
}

namespace ketrion::gen {

namespace http = platform::http;
namespace kg = ketrion_generated;

// What a caller may add to any generated call.
struct CallOptions {
  std::shared_ptr<http::CancelToken> cancelToken;
  std::optional<http::Headers> headers;  // copied into the request
  std::optional<QVariantMap> extra;      // added after "secure", so it may replace it
  std::function<bool(int)> validateStatus;
  std::function<void(qint64, qint64)> onSendProgress;
  std::function<void(qint64, qint64)> onReceiveProgress;
};

// A request of the method to the path with the nine security entries under
// "secure", then the caller's options.
http::Request operationRequest(QByteArray method, QString path, const CallOptions& options = {});

// An answer's body as the client hands it on: nothing (empty, or JSON
// null), JSON text, or plain text.
struct Body {
  enum class Kind { Null, Json, Text } kind = Kind::Null;
  std::string_view text;
};
Body bodyOf(const http::Response& response);

using Decode = std::function<std::shared_ptr<const kg::Record>(std::string_view json)>;

template <class R>
Decode decoderOf(const kg::Serializers& registry);

// The catch-all transport failure of an answer whose body did not read.
http::HttpException decodeFailure(const http::Response& response, std::exception_ptr cause);

// The service's refusal when the JSON answer holds a non-empty "errors"
// list; nothing otherwise (no list, an empty one, or no JSON object).
std::optional<ServiceError> serviceErrorOf(std::string_view json);

// A read's decoder: when the answer does not read and it carries the
// service's errors, the failure is the service's.
Decode readingErrors(Decode decode);

// Sends the request; a null body gives no record, any other is decoded
// (none is when `decode` is empty).
QCoro::Task<std::shared_ptr<const ApiResponse>> sendDecoded(http::HttpClient client,
                                                            http::Request request, Decode decode);

template <class R>
QCoro::Task<TypedResponse<R>> typed(QCoro::Task<std::shared_ptr<const ApiResponse>> pending) {
  auto response = co_await pending;
  co_return TypedResponse<R>{std::move(response)};
}

// "/graphql/{pathQueryId}/Name" with the id put in, unescaped.
QString graphqlPath(std::string_view queryId, std::string_view operation);

}  // namespace ketrion::gen

#include "ketrion_generated/runtime/serializers.h"

template <class R>
ketrion::gen::Decode ketrion::gen::decoderOf(const kg::Serializers& registry) {
  const kg::Serializers* r = &registry;
  return
      [r](std::string_view json) -> std::shared_ptr<const kg::Record> { return r->read<R>(json); };
}
