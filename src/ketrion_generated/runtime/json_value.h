#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ketrion_generated {

class JsonWriter;
class TextWriter;

// An immutable JSON value held as it came: object members keep their order,
// integers (signed and unsigned 64-bit) stay apart from doubles, and nulls
// inside arrays and objects are kept. Copies share the same data.
class JsonValue {
 public:
  enum class Kind : uint8_t { Null, Bool, Int, UInt, Double, String, Array, Object };
  using Member = std::pair<std::string, JsonValue>;
  using Array = std::vector<JsonValue>;
  using Object = std::vector<Member>;

  JsonValue() = default;  // null
  JsonValue(std::nullptr_t) {}
  JsonValue(bool v) : kind_(Kind::Bool) { s_.b = v; }
  JsonValue(int v) : JsonValue(static_cast<int64_t>(v)) {}
  JsonValue(int64_t v) : kind_(Kind::Int) { s_.i = v; }
  // Unsigned values that fit in int64 are kept as Int so that equal numbers
  // have one form.
  JsonValue(uint64_t v);
  JsonValue(double v) : kind_(Kind::Double) { s_.d = v; }
  JsonValue(std::string v);
  JsonValue(std::string_view v) : JsonValue(std::string(v)) {}
  JsonValue(const char* v) : JsonValue(std::string(v)) {}

  static JsonValue array(Array items);
  // On duplicate keys the last value wins, at the first key's position.
  static JsonValue object(Object members);
  // An array or object held as its compact JSON text and parsed on first
  // use: answers carry many such values that nobody reads. The text must be
  // the array's or object's own.
  static JsonValue deferred(Kind kind, std::string_view compactJson);

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isNumber() const {
    return kind_ == Kind::Int || kind_ == Kind::UInt || kind_ == Kind::Double;
  }

  bool asBool() const { return s_.b; }
  int64_t asInt() const { return s_.i; }
  uint64_t asUInt() const { return s_.u; }
  // Any number as a double.
  double asDouble() const;
  const std::string& asString() const;
  const Array& items() const;
  const Object& members() const;
  // The member's value, or nullptr when the object has no such key.
  const JsonValue* find(std::string_view key) const;

  // Deep equality: array order counts, object member order does not, and
  // numbers compare by value (1 equals 1.0).
  bool operator==(const JsonValue& other) const;
  // Consistent with equality.
  uint32_t hashCode() const;

  // Compact JSON text; doubles always read back as doubles.
  std::string toJson() const;
  void write(JsonWriter& out) const;
  // The records' text form: list and map notation, strings unquoted.
  void writeText(TextWriter& out) const;

 private:
  Kind kind_ = Kind::Null;
  union {
    bool b;
    int64_t i;
    uint64_t u;
    double d;
  } s_{};
  // The array or object, parsed now if it was deferred.
  const void* tree() const;

  std::shared_ptr<const void> heap_;  // string, array or object; s_.b: a deferred one
};

}  // namespace ketrion_generated
