#pragma once
// Small list helpers: chunks for uploads, copy-safe edits of string lists
// and the JSON converter of immutable lists.

#include "ketrion_generated/runtime/errors.h"
#include "ketrion_generated/runtime/json_value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace plovix {

inline constexpr size_t kSplitListChunk = 500000;

// Consecutive chunks of 500000 elements; the last holds the rest. An empty
// list gives no chunk.
template <class T>
std::vector<std::vector<T>> splitList(const std::vector<T>& list, size_t chunk = kSplitListChunk) {
  std::vector<std::vector<T>> chunks;
  for (size_t at = 0; at < list.size(); at += chunk)
    chunks.emplace_back(list.begin() + at, list.begin() + std::min(list.size(), at + chunk));
  return chunks;
}

// A new list without the element at `index`, or the given list when the
// index is outside it.
QStringList copySafeRemoveAt(const QStringList& list, qsizetype index);
// A new list with `value` appended when it is present and not empty, or the
// given list.
QStringList copySafeAdd(const QStringList& list, const std::optional<QString>& value);

// An immutable list as JSON: each element that is a JSON object is read by
// the element decoder; anything else fails the reading.
template <class T>
class BuiltListConverter {
 public:
  using Decode = std::function<T(const ketrion_generated::JsonValue&)>;
  using Encode = std::function<ketrion_generated::JsonValue(const T&)>;
  BuiltListConverter(Decode decode, Encode encode)
      : decode_(std::move(decode)), encode_(std::move(encode)) {}

  std::vector<T> fromJson(const ketrion_generated::JsonValue* value) const {
    using Kind = ketrion_generated::JsonValue::Kind;
    if (!value || value->kind() != Kind::Array)
      throw ketrion_generated::RecordError("BuiltListConverter: expected a list");
    std::vector<T> out;
    for (const auto& item : value->items()) {
      if (item.kind() != Kind::Object)
        throw ketrion_generated::RecordError("BuiltListConverter: an element of the wrong type");
      out.push_back(decode_(item));
    }
    return out;
  }
  ketrion_generated::JsonValue toJson(const std::vector<T>& list) const {
    ketrion_generated::JsonValue::Array items;
    for (const auto& element : list) items.push_back(encode_(element));
    return ketrion_generated::JsonValue::array(std::move(items));
  }

 private:
  Decode decode_;
  Encode encode_;
};

}  // namespace plovix
