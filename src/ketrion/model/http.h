#pragma once

// What the client keeps of an HTTP exchange: the answer of the platform's
// HTTP client with the decoded record beside it, and its headers in the
// form the page digests hold them.

#include "ketrion_generated/runtime/record.h"
#include "platform/http/request.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ketrion_generated {
class TextWriter;
}

namespace ketrion {

// Response headers as received. Names are matched without regard to case;
// a name may carry several values.
class HttpHeaders {
 public:
  HttpHeaders() = default;
  explicit HttpHeaders(platform::http::Headers headers) : headers_(std::move(headers)) {}
  explicit HttpHeaders(const std::vector<std::pair<std::string, std::string>>& pairs);

  // The values of the name, empty when absent.
  std::vector<std::string> values(std::string_view name) const;
  // The single value of the name; nothing when absent; throws when the
  // header carries more than one value.
  std::optional<std::string> value(std::string_view name) const;
  const platform::http::Headers& all() const { return headers_; }

  void writeText(ketrion_generated::TextWriter& out) const;

 private:
  platform::http::Headers headers_;
};

// One answer of the service: the raw answer (request, status, headers,
// body, redirects; the request's extra map) and the decoded record, null
// for an empty body.
struct ApiResponse {
  platform::http::Response raw;
  std::shared_ptr<const HttpHeaders> headers = std::make_shared<const HttpHeaders>();
  std::shared_ptr<const ketrion_generated::Record> data;

  static std::shared_ptr<const ApiResponse> of(
      platform::http::Response raw, std::shared_ptr<const ketrion_generated::Record> data);

  int statusCode() const { return raw.statusCode; }
  template <class T>
  std::shared_ptr<const T> dataAs() const {
    return std::dynamic_pointer_cast<const T>(data);
  }
  void writeText(ketrion_generated::TextWriter& out) const;
};

// A response whose data is the operation's record.
template <class T>
struct TypedResponse {
  std::shared_ptr<const ApiResponse> response;
  std::shared_ptr<const T> data() const { return response ? response->dataAs<T>() : nullptr; }
  int statusCode() const { return response ? response->statusCode() : 0; }
  const HttpHeaders& headers() const { return *response->headers; }
};

}  // namespace ketrion
