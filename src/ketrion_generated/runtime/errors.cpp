/*
 * Composes the message texts of record failures and, in the other direction, reduces such a text
 * to the short kind that is noted when an entry is skipped. The two directions are tied by wording
 * alone: skippedKind searches for the very phrases the constructors write, so a change on one side
 * needs the same change on the other. Noted kinds go into one set shared by all threads, which
 * decides whether the handler hears of them.
 */
#include "errors.h"

#include <atomic>
#include <functional>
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

// message() returns the bare text, while what() carries the prefix as well.
InvalidArgumentError::InvalidArgumentError(std::string_view message)
    : RecordError(concat({"Invalid argument(s): ", message})), message_(message) {}

NoMatchError::NoMatchError(std::string_view discriminatorValue)
    : RecordError(concat(
          {"Couldn't deserialize oneOf for the discriminator value: ", discriminatorValue})) {}

namespace {
// Null, the initial value, means that nobody is told.
std::atomic<SkippedHandler> skippedHandler{nullptr};
std::mutex skippedLock;
std::set<std::string, std::less<>> skippedSeen;
// The kinds come from the service: a flood of made-up kinds stays bounded.
constexpr size_t kSkippedNoted = 64;
// What is kept of a kind: it holds the service's text, of any length.
constexpr size_t kSkippedKindKept = 200;

// Pieces of the constructors' texts, quotes and spaces included; skippedKind cuts at them.
constexpr std::string_view kWrapped = "Deserializing to '";
constexpr std::string_view kWrappedRest = "' failed due to: ";
constexpr std::string_view kNested = "Tried to build class \"";
constexpr std::string_view kNestedRest = "\" threw: ";
constexpr std::string_view kNoMatch = "Couldn't deserialize oneOf for the discriminator value: ";
constexpr std::string_view kInvalid = "Invalid argument(s): ";
constexpr std::string_view kNullField = "Tried to construct class \"";
constexpr std::string_view kNullFieldRest = "\" with null for non-nullable field \"";
}  // namespace

void setSkippedHandler(SkippedHandler handler) { skippedHandler = handler; }

void noteSkipped(std::string_view where, std::string_view kind) {
  // Cut before the lookup, so kinds that differ only after 200 bytes count as one.
  kind = kind.substr(0, kSkippedKindKept);
  {
    std::lock_guard<std::mutex> hold(skippedLock);
    if (skippedSeen.size() >= kSkippedNoted) return;
    // A kind is marked as seen even while no handler is set, so one installed later does not hear
    // of it.
    if (!skippedSeen.emplace(kind).second) return;
  }
  // The lock is already released here, so a handler may call noteSkipped itself without deadlock,
  // but two threads can be inside it at once.
  if (auto handler = skippedHandler.load()) handler(where, kind);
}

std::string unknownValueOf(std::string_view enumName, std::string_view value) {
  return concat({enumName, ": unknown value \"", value, "\""});
}

std::string skippedKind(std::string_view text) {
  // Peel the wrappers each level added, keeping the innermost type named.
  std::string_view type;
  for (;;) {
    if (text.starts_with(kWrapped)) {
      auto end = text.find(kWrappedRest);
      if (end == std::string_view::npos) break;
      // A view into the caller's text, so it outlives the removed prefix; each deeper level
      // overwrites it.
      type = text.substr(kWrapped.size(), end - kWrapped.size());
      text.remove_prefix(end + kWrappedRest.size());
    } else if (text.starts_with(kNested)) {
      auto end = text.find(kNestedRest);
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + kNestedRest.size());
    } else {
      break;
    }
  }
  if (text.starts_with(kNoMatch))
    return concat({type, ": unknown kind \"", text.substr(kNoMatch.size()), "\""});
  if (text.starts_with(kInvalid))
    return concat({type, ": unknown value \"", text.substr(kInvalid.size()), "\""});
  if (text.starts_with(kNullField)) {
    auto rest = text.substr(kNullField.size());
    auto mid = rest.find(kNullFieldRest);
    if (mid != std::string_view::npos && rest.ends_with("\".")) {
      auto field = rest.substr(mid + kNullFieldRest.size());
      field.remove_suffix(2);
      // This message names its own class, so type is not needed: class "User" with field "id"
      // gives User: no "id".
      return concat({rest.substr(0, mid), ": no \"", field, "\""});
    }
  }
  if (type.empty()) return std::string(text);
  // For example, a string found where an int was read gives "int: expected a JSON integer but
  // found string".
  return concat({type, ": ", text});
}

TypeMismatchError::TypeMismatchError(std::string_view expected, std::string_view found)
    : RecordError(concat({"expected a JSON ", expected, " but found ", found})) {}

}  // namespace ketrion_generated
