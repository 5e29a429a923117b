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

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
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

// A cursor variable: the text, or JSON null for a first page.
kg::JsonValue orNull(const std::optional<std::string>& cursor);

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

// A read operation of a generated group, bound to a copy of the group.
template <class G, class R>
gen::GetCall<R> bound(G api, QCoro::Task<TypedResponse<R>> (G::*operation)(gen::GetParams) const) {
  return [api = std::move(api), operation](gen::GetParams p) {
    return (api.*operation)(std::move(p));
  };
}

// An answer whose data does not reach its timeline fails as the service's
// refusal when it carries the service's errors, else with `failure`.
[[noreturn]] void refusedOr(const ApiResponse& response, std::exception_ptr failure);
// Throws the service's refusal when the answer carries the service's errors.
void rejectRefusal(const ApiResponse& response);

template <class R>
using PathTo = std::function<InstructionList(const R&)>;
template <class Page>
using PageOf = std::shared_ptr<const Page> (*)(std::shared_ptr<const ApiResponse>,
                                               const InstructionList&);

// The core of every paged read: the table lookups, the call, then the page
// built from the instructions the path reaches in the decoded answer.
template <class Page, class R>
QCoro::Task<std::shared_ptr<const Page>> readPage(gen::GetCall<R> call, PathTo<R> path, Table table,
                                                  std::string operation, Variables variables,
                                                  PageOf<Page> makePage) {
  auto pending = call(readInput(*table, operation, variables));
  TypedResponse<R> response = co_await pending;
  InstructionList instructions;
  try {
    instructions = path(bodyOf(response, operation));
  } catch (...) {
    refusedOr(*response.response, std::current_exception());
  }
  // A timeline with nothing in it beside the service's errors is their answer.
  if (instructions.empty()) rejectRefusal(*response.response);
  co_return makePage(response.response, instructions);
}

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
