#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace ketrion {

// A value the call needs is absent (a session cookie, an operation-table
// entry, a response body). Thrown instead of dereferencing nothing.
class NullValueError : public std::runtime_error {
 public:
  explicit NullValueError(const std::string& what)
      : std::runtime_error("Null check failed: " + what) {}
};

// A value of the wrong kind (a query id that is not text, a body that is not
// the expected record).
class TypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace ketrion

namespace ketrion {

// An answer that carries the service's list of errors where the data of a
// read or a mutation's result was expected. `message` and `code` are those
// of the first error, as the service wrote them.
class ServiceError : public std::runtime_error {
 public:
  explicit ServiceError(const std::string& what, std::string message = {},
                        std::optional<int64_t> code = std::nullopt)
      : std::runtime_error(what), message_(std::move(message)), code_(code) {}
  const std::string& message() const { return message_; }
  std::optional<int64_t> code() const { return code_; }

 private:
  std::string message_;
  std::optional<int64_t> code_;
};

}  // namespace ketrion
