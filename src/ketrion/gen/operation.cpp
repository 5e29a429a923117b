/*
 * Carries a generated call from request to decoded record. The request gets its security list and
 * the caller's options, the answer's body is sorted into nothing, JSON or text, and JSON goes
 * through the decoder, on a worker thread when it is large. Failures while reading are caught as
 * exception pointers and rethrown as one transport exception that holds the answer and the cause.
 * A decoder wrapped for reads first checks whether the service itself reported errors.
 */
#include "ketrion/gen/operation.h"

#include "ketrion/auth/interceptors.h"
#include "ketrion/util/errors.h"
#include "ketrion_generated/runtime/block_pool.h"
#include "ketrion_generated/runtime/dom_read.h"
#include "ketrion_generated/runtime/json_parse.h"

#include <QCoroFuture>
#include <QtConcurrent/qtconcurrenttask.h>

namespace ketrion::gen {

http::Request operationRequest(QByteArray method, QString path, const CallOptions& options) {
  http::Request request;
  request.method = std::move(method);
  request.path = std::move(path);
  if (options.headers) request.headers = *options.headers;
  setSecurity(request, securityList());
  // Inserting over an existing key replaces its value, which is why the security list has to be
  // set before this loop.
  if (options.extra) {
    for (auto it = options.extra->cbegin(); it != options.extra->cend(); ++it)
      request.extra.insert(it.key(), it.value());
  }
  request.validateStatus = options.validateStatus;
  request.cancelToken = options.cancelToken;
  request.onSendProgress = options.onSendProgress;
  request.onReceiveProgress = options.onReceiveProgress;
  return request;
}

// The returned text is a view into the response's bytes, so the response must outlive it.
Body bodyOf(const http::Response& response) {
  std::string_view text(response.body.constData(), static_cast<size_t>(response.body.size()));
  if (text.empty()) return {};
  if (!response.isJson()) return {Body::Kind::Text, text};
  auto trimmed = text;
  while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.front())))
    trimmed.remove_prefix(1);
  while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())))
    trimmed.remove_suffix(1);
  // Trimming serves this test only: " null " counts as no body, while real JSON is handed on with
  // its surrounding whitespace.
  if (trimmed.empty() || trimmed == "null") return {};
  return {Body::Kind::Json, text};
}

http::HttpException decodeFailure(const http::Response& response, std::exception_ptr cause) {
  QString message = QStringLiteral("the answer did not read");
  try {
    // Rethrowing is the way to get at the text behind an exception pointer. A null cause, or one
    // not derived from std::exception, leaves the message without a suffix.
    if (cause) std::rethrow_exception(cause);
  } catch (const std::exception& e) {
    message += QStringLiteral(": ") + QString::fromUtf8(e.what());
  } catch (...) {
  }
  return http::HttpException(http::HttpErrorKind::unknown, message, response.request, response,
                             cause);
}

// For {"errors": [{"message": "Not found", "code": 34}]} the text becomes "the service answered
// with errors: Not found (code 34)".
std::optional<ServiceError> serviceErrorOf(std::string_view json) {
  // Most answers name no errors: they are not parsed a second time.
  if (json.find("\"errors\"") == std::string_view::npos) return std::nullopt;
  kg::JsonValue doc;
  try {
    doc = kg::parseJson(json);
  } catch (const std::runtime_error&) {
    // Callers ask while handling a decoding failure; broken JSON must give no answer here, so that
    // the first failure is the one reported.
    return std::nullopt;
  }
  if (doc.kind() != kg::JsonValue::Kind::Object) return std::nullopt;
  auto* errors = doc.find("errors");
  if (!errors || errors->kind() != kg::JsonValue::Kind::Array || errors->items().empty())
    return std::nullopt;
  std::string message;
  std::optional<int64_t> code;
  // The separate message and code come from the first error alone, whereas the text below gathers
  // the messages of all of them.
  auto& first = errors->items().front();
  if (first.kind() == kg::JsonValue::Kind::Object) {
    if (auto* m = first.find("message"); m && m->kind() == kg::JsonValue::Kind::String)
      message = m->asString();
    if (auto* c = first.find("code"); c && c->kind() == kg::JsonValue::Kind::Int) code = c->asInt();
  }
  std::string text = "the service answered with errors";
  for (auto& e : errors->items()) {
    auto* m = e.kind() == kg::JsonValue::Kind::Object ? e.find("message") : nullptr;
    if (m && m->kind() == kg::JsonValue::Kind::String) text += ": " + m->asString();
  }
  if (code) text += " (code " + std::to_string(*code) + ")";
  return ServiceError(text, std::move(message), code);
}

// Errors are looked for only after the decoder has thrown. An answer that carries errors but still
// decodes is returned as a success.
Decode readingErrors(Decode decode) {
  return [inner = std::move(decode)](std::string_view json) -> std::shared_ptr<const kg::Record> {
    try {
      return inner(json);
    } catch (...) {
      if (auto refused = serviceErrorOf(json)) throw *refused;
      throw;
    }
  };
}

namespace {

// Answers this large are read on a worker: a timeline page takes several
// milliseconds, which the window's thread spends on its frames instead.
constexpr size_t kReadAside = 32 * 1024;

// After decodeNow exactly one of the two is set.
struct Decoded {
  std::shared_ptr<const kg::Record> record;
  std::exception_ptr failure;
};

// Never lets a decoder's exception escape, so a failure on the worker thread reaches the caller in
// the same form as one on the spot. A null record counts as a failure too.
Decoded decodeNow(const Decode& decode, std::string_view json) {
  Decoded out;
  try {
    out.record = decode(json);
    if (!out.record) throw TypeError("the answer read as nothing");
  } catch (...) {
    out.failure = std::current_exception();
  }
  return out;
}

}  // namespace

// Client, request and decoder are taken by value because the coroutine outlives the call that
// started it.
QCoro::Task<std::shared_ptr<const ApiResponse>> sendDecoded(http::HttpClient client,
                                                            http::Request request, Decode decode) {
  auto pending = client.send(std::move(request));
  http::Response response = co_await pending;
  // Without a decoder the body is not examined at all, so even plain text is a success.
  if (!decode) co_return ApiResponse::of(std::move(response), nullptr);
  Body body;
  try {
    body = bodyOf(response);
    if (body.kind == Body::Kind::Text) throw TypeError("the answer is text, not JSON");
  } catch (...) {
    throw decodeFailure(response, std::current_exception());
  }
  std::shared_ptr<const kg::Record> record;
  if (body.kind == Body::Kind::Json) {
    Decoded decoded;
    // An answer of 32767 bytes is decoded in place, one of 32768 on the pool.
    if (body.text.size() >= kReadAside) {
      // The worker holds the bytes the text points into (decoders read
      // nothing else), and goes ahead of the pictures the pool decodes.
      auto reading = QtConcurrent::task([decode, bytes = response.body, json = body.text] {
                       // As this does not throw, the two releases below run after a failed read as
                       // well.
                       Decoded out = decodeNow(decode, json);
                       // A pool's thread keeps nothing of the read for the next one.
                       kg::dom::releaseThreadParser();
                       kg::block_pool::release();
                       return out;
                     })
                         .withPriority(1)
                         .spawn();
      decoded = co_await reading;
    } else {
      decoded = decodeNow(decode, body.text);
    }
    // A ServiceError from the decoder is wrapped here as well: callers find it as the cause of the
    // transport exception, not as the exception itself.
    if (decoded.failure) throw decodeFailure(response, decoded.failure);
    record = std::move(decoded.record);
  }
  // The body's view is no longer used at this point, so the response can be moved away.
  co_return ApiResponse::of(std::move(response), std::move(record));
}

// For the id "abc" and the operation "Likes" this gives "/graphql/abc/Likes".
QString graphqlPath(std::string_view queryId, std::string_view operation) {
  QString path = QStringLiteral("/graphql/{pathQueryId}/") +
                 QString::fromUtf8(operation.data(), static_cast<qsizetype>(operation.size()));
  path.replace(QStringLiteral("{pathQueryId}"),
               QString::fromUtf8(queryId.data(), static_cast<qsizetype>(queryId.size())));
  return path;
}

}  // namespace ketrion::gen
