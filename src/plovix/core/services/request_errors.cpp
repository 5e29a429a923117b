/*
 * Builds an exception that carries a refused answer; the base class reads the status before the
 * answer is moved into the member.
 */
#include "plovix/core/services/request_errors.h"

namespace plovix {

ResponseError::ResponseError(platform::http::Response response)
    : std::runtime_error("unexpected answer: status " + std::to_string(response.statusCode)),
      response_(std::move(response)) {}

}  // namespace plovix
