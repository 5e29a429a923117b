/*
 * Holds the two ends of a read. Before the call, readInput joins the table's entry with the
 * caller's variables and throws if the entry is unfit; after it, tweetPage and userPage flatten
 * instructions that the caller has already taken out of the answer. Between them, rejectRefusal
 * and refusedOr let the service's own errors win over a failure to find the timeline.
 */
#include "ketrion/api/read_core.h"

#include "ketrion/api/request_shapes.h"
#include "ketrion/util/api_util.h"

namespace ketrion::api {

namespace {
const kg::JsonValue& entryOf(const OperationTable& table, std::string_view operation) {
  auto* entry = table.find(operation);
  if (!entry)
    throw NullValueError("the operation table has no entry \"" + std::string(operation) + "\"");
  return *entry;
}
}  // namespace

std::string queryIdOf(const OperationTable& table, std::string_view operation) {
  auto& entry = entryOf(table, operation);
  // An entry that is not an object counts as having no id and ends in NullValueError; an id of
  // another kind, such as a number, is a TypeError.
  auto* id = entry.kind() == kg::JsonValue::Kind::Object ? entry.find("queryId") : nullptr;
  if (!id) throw NullValueError("the operation \"" + std::string(operation) + "\" has no query id");
  if (id->kind() != kg::JsonValue::Kind::String)
    throw TypeError("the query id of \"" + std::string(operation) + "\" is not text");
  return id->asString();
}

kg::JsonValue orNull(const std::optional<std::string>& cursor) {
  return cursor ? kg::JsonValue(*cursor) : kg::JsonValue(nullptr);
}

gen::GetParams readInput(const OperationTable& table, std::string_view operation,
                         const Variables& caller) {
  gen::GetParams out;
  out.pathQueryId = queryIdOf(table, operation);
  // queryIdOf has already thrown for an entry that is not an object, so find() needs no kind test
  // here. Stored variables are required, as mergeVariables throws without them; stored features
  // are optional.
  auto& entry = entryOf(table, operation);
  out.variables = mergeVariables(entry.find("variables"), caller).toJson();
  auto* features = entry.find("features");
  out.features = features ? features->toJson() : "null";
  return out;
}

void rejectRefusal(const ApiResponse& response) {
  const auto& body = response.raw.body;
  if (auto refused =
          gen::serviceErrorOf(std::string_view(body.constData(), static_cast<size_t>(body.size()))))
    throw gen::decodeFailure(response.raw, std::make_exception_ptr(*refused));
}

// Reaches the rethrow only when the body held no service errors; `failure` then keeps its original
// type.
void refusedOr(const ApiResponse& response, std::exception_ptr failure) {
  rejectRefusal(response);
  std::rethrow_exception(failure);
}

std::shared_ptr<const TweetListApiUtilsResponse> tweetPage(
    std::shared_ptr<const ApiResponse> response, const InstructionList& instructions) {
  // Flattened once, so the tweets, the cursor and the raw record's entries all come from the same
  // list.
  auto entries = instructionToEntry(instructions);
  auto header = buildHeader(response->headers);
  auto raw = ApiUtilsRaw::create(
      [&](auto& b) { b.response(response).instruction(instructions).entry(entries); });
  return TweetListApiUtilsResponse::create([&](auto& b) {
    b.raw(raw).header(header).cursor(entriesCursor(entries)).data(tweetEntriesConverter(entries));
  });
}

std::shared_ptr<const UserListApiUtilsResponse> userPage(
    std::shared_ptr<const ApiResponse> response, const InstructionList& instructions) {
  auto entries = instructionToEntry(instructions);
  std::vector<ketrion::UserApiUtils::Ptr> users;
  for (auto& item : userEntriesConverter(entries)) users.push_back(buildUserResponse(item));
  auto header = buildHeader(response->headers);
  auto raw = ApiUtilsRaw::create(
      [&](auto& b) { b.response(response).instruction(instructions).entry(entries); });
  return UserListApiUtilsResponse::create([&](auto& b) {
    b.raw(raw).header(header).data(plainList(std::move(users))).cursor(entriesCursor(entries));
  });
}

}  // namespace ketrion::api
