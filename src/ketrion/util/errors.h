#pragma once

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

// An answer that carries only the service's list of errors where a
// mutation's result was expected.
class ServiceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace ketrion
