#pragma once

// What the client keeps of an HTTP exchange: the header collection and the
// response as the result records hold them.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ketrion_generated/runtime/record.h"

namespace ketrion_generated {
class TextWriter;
}

namespace ketrion {

// Response headers as received. Names are matched without regard to case;
// a name may carry several values.
class HttpHeaders {
 public:
  struct Header {
    std::string name;
    std::vector<std::string> values;
  };

  HttpHeaders() = default;
  explicit HttpHeaders(std::vector<std::pair<std::string, std::string>> pairs);

  // Appends a value under the name (merged with an existing one).
  void add(std::string_view name, std::string_view value);
  // The values of the name, or nullptr when absent.
  const std::vector<std::string>* values(std::string_view name) const;
  // The single value of the name; nullptr when absent; throws when the
  // header carries more than one value.
  const std::string* value(std::string_view name) const;
  const std::vector<Header>& all() const { return headers_; }

  void writeText(ketrion_generated::TextWriter& out) const;

 private:
  std::vector<Header> headers_;
};

// One answer of the service, decoded or not. `data` is the decoded record,
// or null for an empty body.
struct ApiResponse {
  std::string method;
  std::string uri;
  int statusCode = 0;
  std::string statusMessage;
  std::shared_ptr<const HttpHeaders> headers = std::make_shared<const HttpHeaders>();
  std::vector<std::string> redirects;
  std::shared_ptr<const ketrion_generated::Record> data;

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
  int statusCode() const { return response ? response->statusCode : 0; }
  const HttpHeaders& headers() const { return *response->headers; }
};

}  // namespace ketrion
