#include "errors.h"

#include <atomic>
#include <mutex>
#include <set>
#include <utility>

namespace ketrion_generated {

namespace {
std::string concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  size_t n = 0;
  for (auto p : parts) n += p.size();
  out.reserve(n);
  for (auto p : parts) out.append(p);
  return out;
}
}  // namespace

NullFieldError::NullFieldError(std::string_view record, std::string_view field)
    : RecordError(concat({"Tried to construct class \"", record,
                          "\" with null for non-nullable field \"", field, "\"."})) {}

NestedFieldError::NestedFieldError(std::string_view record, std::string_view field,
                                   std::string_view inner)
    : RecordError(concat({"Tried to build class \"", record, "\" but nested builder for field \"",
                          field, "\" threw: ", inner})) {}

DeserializationError::DeserializationError(std::string_view type, std::string_view inner)
    : RecordError(concat({"Deserializing to '", type, "' failed due to: ", inner})) {}

InvalidArgumentError::InvalidArgumentError(std::string_view message)
    : RecordError(concat({"Invalid argument(s): ", message})), message_(message) {}

NoMatchError::NoMatchError(std::string_view discriminatorValue)
    : RecordError(concat(
          {"Couldn't deserialize oneOf for the discriminator value: ", discriminatorValue})) {}

UnknownKindError::UnknownKindError(std::string_view unionName, std::string_view kind)
    : NoMatchError(kind), unionName_(unionName), kind_(kind) {}

namespace {
std::atomic<UnknownKindHandler> unknownKindHandler{nullptr};
std::mutex unknownKindsLock;
std::set<std::pair<std::string, std::string>> unknownKindsSeen;
// The names come from the service: a flood of made-up kinds stays bounded.
constexpr size_t kUnknownKindsNoted = 64;
}  // namespace

void setUnknownKindHandler(UnknownKindHandler handler) { unknownKindHandler = handler; }

void noteUnknownKind(const UnknownKindError& error) {
  {
    std::lock_guard<std::mutex> hold(unknownKindsLock);
    if (unknownKindsSeen.size() >= kUnknownKindsNoted) return;
    if (!unknownKindsSeen.emplace(error.unionName(), error.kind()).second) return;
  }
  if (auto handler = unknownKindHandler.load()) handler(error.unionName(), error.kind());
}

TypeMismatchError::TypeMismatchError(std::string_view expected, std::string_view found)
    : RecordError(concat({"expected a JSON ", expected, " but found ", found})) {}

}  // namespace ketrion_generated
