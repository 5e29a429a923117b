#pragma once

// What the wrappers share: the operation-table lookups made before anything
// is sent, and the pages built from a decoded timeline answer.

#include "ketrion/gen/get_api.h"
#include "ketrion/model/http.h"
#include "ketrion/model/timeline.h"
#include "ketrion/model/tweet.h"
#include "ketrion/model/user_list.h"
#include "ketrion/util/errors.h"
#include "ketrion/util/operation_table.h"

#include <memory>
#include <string>
#include <string_view>

namespace ketrion::api {

namespace kg = ketrion_generated;
using Variables = kg::JsonValue::Object;
using Table = std::shared_ptr<const OperationTable>;

// The entry's "queryId". Throws NullValueError when the table has no entry
// for the operation, TypeError when the id is not text.
std::string queryIdOf(const OperationTable& table, std::string_view operation);

// The operation's query id, its stored variables with the caller's put over
// them, and its stored features as they are ("null" when none).
gen::GetParams readInput(const OperationTable& table, std::string_view operation,
                         const Variables& caller);

// The decoded answer, or TypeError when the answer had no body.
template <class R>
const R& bodyOf(const TypedResponse<R>& response, std::string_view operation) {
  if (!response.data())
    throw TypeError("the answer to \"" + std::string(operation) + "\" has no body");
  return *response.data();
}

std::shared_ptr<const TweetListApiUtilsResponse> tweetPage(
    std::shared_ptr<const ApiResponse> response, const InstructionList& instructions);
std::shared_ptr<const UserListApiUtilsResponse> userPage(
    std::shared_ptr<const ApiResponse> response, const InstructionList& instructions);

// The record, or NullValueError naming what is missing.
template <class T>
const T& present(const std::shared_ptr<const T>& v, const char* what);

}  // namespace ketrion::api

#include "ketrion/util/errors.h"

template <class T>
const T& ketrion::api::present(const std::shared_ptr<const T>& v, const char* what) {
  if (!v) throw NullValueError(std::string("the answer has no ") + what);
  return *v;
}
