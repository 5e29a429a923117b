#pragma once

// Reading records from the parsed document. Included by .cpp files only: it
// brings the parser's header with it.

#include "collections.h"
#include "errors.h"
#include "json_value.h"

#include <simdjson.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ketrion_generated::dom {

using Element = simdjson::dom::element;
using Object = simdjson::dom::object;

template <class T>
struct Tag {};

// A parsed document. The first on each thread reuses that thread's parser.
class Document {
 public:
  explicit Document(std::string_view text);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  Element root() const { return root_; }

 private:
  simdjson::simdjson_result<Element> parsePadded(std::string_view text);
  void release();
  simdjson::dom::parser* parser_ = nullptr;
  bool borrowed_ = false;
  std::string cleaned_;
  Element root_;
};

// Frees what the calling thread's parser kept: a worker that reads an answer
// now and then holds nothing between them.
void releaseThreadParser() noexcept;
// Between these (nested), the calling thread's parser keeps what a large
// text made it take, so a run of large texts is parsed without taking and
// freeing that for each; the last end lets go of it as after any text.
void holdThreadParser() noexcept;
void endHoldThreadParser() noexcept;
bool threadParserHeld() noexcept;

std::string_view kindName(Element e);
[[noreturn]] void mismatch(std::string_view expected, Element e);
Object expectObject(Element e);
JsonValue toJsonValue(Element e);

// The name of a type as the deserialization error writes it.
template <class T>
struct TypeLabel;
template <>
struct TypeLabel<std::string> {
  static std::string name() { return "String"; }
};
template <>
struct TypeLabel<int64_t> {
  static std::string name() { return "int"; }
};
template <>
struct TypeLabel<bool> {
  static std::string name() { return "bool"; }
};
template <>
struct TypeLabel<JsonValue> {
  static std::string name() { return "JsonValue"; }
};
template <class R>
struct TypeLabel<std::shared_ptr<const R>> {
  static std::string name() { return std::string(R::kWireName); }
};
template <class T>
struct TypeLabel<List<T>> {
  static std::string name() { return "List<" + TypeLabel<T>::name() + ">"; }
};
template <class V>
struct TypeLabel<Map<V>> {
  static std::string name() { return "Map<String, " + TypeLabel<V>::name() + ">"; }
};

// The errors of the scalar reads, kept out of their inlined paths.
[[noreturn]] void notString(Element e);
[[noreturn]] void notInteger(Element e);
[[noreturn]] void notBoolean(Element e);

// Scalars, raw JSON and collections are read here; records, unions and enums
// have generated overloads of readValue with their own Tag.
inline std::string readValue(Element e, Tag<std::string>) {
  std::string_view s;
  if (e.get_string().get(s)) [[unlikely]]
    notString(e);
  return std::string(s);
}

// A string read into the field in place; on a mismatch the field is left as
// it was.
inline void readInto(Element e, std::string& field) {
  std::string_view s;
  if (e.get_string().get(s)) [[unlikely]]
    notString(e);
  field.assign(s.data(), s.size());
}

inline void readInto(Element e, std::optional<std::string>& field) {
  std::string_view s;
  if (e.get_string().get(s)) [[unlikely]]
    notString(e);
  if (field)
    field->assign(s.data(), s.size());
  else
    field.emplace(s);
}

// Only integers written without fraction or exponent, within int64.
inline int64_t readValue(Element e, Tag<int64_t>) {
  if (e.type() != simdjson::dom::element_type::INT64) [[unlikely]]
    notInteger(e);
  return e.get_int64().value_unsafe();
}

inline bool readValue(Element e, Tag<bool>) {
  bool b;
  if (e.get_bool().get(b)) [[unlikely]]
    notBoolean(e);
  return b;
}

JsonValue readValue(Element e, Tag<JsonValue>);

// Every item of an array, or the first failure.
template <class T>
List<T> readItems(simdjson::dom::array arr) {
  auto item = arr.begin();
  return List<T>::make(arr.size(), [&](T* slot, size_t) {
    new (slot) T(readValue(*item, Tag<T>{}));
    ++item;
  });
}

template <class T>
List<T> readValue(Element e, Tag<List<T>>) {
  try {
    simdjson::dom::array arr;
    if (e.get_array().get(arr)) mismatch("array", e);
    return readItems<T>(arr);
  } catch (const std::exception& err) {
    throw DeserializationError(TypeLabel<List<T>>::name(), err.what());
  }
}

// A list of entries, items or instructions: an element that does not read
// costs that element only. The whole list is read at once first; only when
// an element fails is it read again, element by element.
template <class T>
List<T> readSkipping(Element e) {
  simdjson::dom::array arr;
  try {
    if (e.get_array().get(arr)) mismatch("array", e);
    return readItems<T>(arr);
  } catch (const RecordError& err) {
    if (!e.is_array()) throw DeserializationError(TypeLabel<List<T>>::name(), err.what());
  }
  std::vector<T> known;
  known.reserve(arr.size());
  for (auto item : arr) {
    try {
      known.push_back(readValue(item, Tag<T>{}));
    } catch (const RecordError& err) {
      noteSkipped(TypeLabel<T>::name(), skippedKind(err.what()));
    }
  }
  return List<T>(std::move(known));
}

// An optional record that does not read is none (a tweet the service sends
// in a shape not known here is no tweet, as a tombstone is).
template <class R>
std::shared_ptr<const R> readOrNone(Element e) {
  try {
    return readValue(e, Tag<std::shared_ptr<const R>>{});
  } catch (const RecordError& err) {
    noteSkipped(R::kWireName, skippedKind(err.what()));
    return nullptr;
  }
}

// Members with null values stay and fail the read: no map value is unset.
template <class V>
Map<V> readValue(Element e, Tag<Map<V>>) {
  try {
    Object obj = expectObject(e);
    MapBuilder<V> b;
    for (auto field : obj) b.set(std::string(field.key), readValue(field.value, Tag<V>{}));
    return b.build();
  } catch (const std::exception& err) {
    throw DeserializationError(TypeLabel<Map<V>>::name(), err.what());
  }
}

template <class T>
T read(Element e) {
  return readValue(e, Tag<T>{});
}

}  // namespace ketrion_generated::dom

namespace ketrion_generated::dom {

// Reads a whole text as one record; a top-level null reads as nothing.
template <class R>
std::shared_ptr<const R> readTop(std::string_view text) {
  Document doc(text);
  if (doc.root().is_null()) return nullptr;
  return readValue(doc.root(), Tag<std::shared_ptr<const R>>{});
}

}  // namespace ketrion_generated::dom
