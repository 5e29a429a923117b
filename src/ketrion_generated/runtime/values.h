/*
 * Overload sets choose by static type how a value is hashed, compared, printed and written as
 * JSON: plain types have their own functions, while enums, shared record pointers and types with a
 * matching member function go through constrained templates. Nested values get the same writer as
 * their holder, so all output lands in one place in order. Hash and equality must agree: values
 * that compare equal have to hash alike.
 */
#pragma once

// Hash, equality, text form and JSON writing of every kind of value a
// record field can hold, so that lists, maps and generated records treat
// them alike.

#include "hash.h"
#include "json_value.h"
#include "json_writer.h"
#include "record.h"
#include "text_writer.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace ketrion_generated::values {

inline uint32_t hashOf(const std::string& v) { return hash::ofString(v); }
inline uint32_t hashOf(int64_t v) { return hash::ofInt(v); }
inline uint32_t hashOf(bool v) { return hash::ofBool(v); }
inline uint32_t hashOf(const JsonValue& v) { return v.hashCode(); }
// The enumerator with value 3 hashes to 0x4003, so renumbering an enum changes its hashes.
template <class E>
requires std::is_enum_v<E> uint32_t hashOf(E v) {
  // Identity: the position, moved off the small integers.
  return 0x4000 + static_cast<uint32_t>(v);
}
// The pointer must not be null here, though equal() accepts null on either side.
template <class R>
requires std::derived_from<R, Record> uint32_t hashOf(const std::shared_ptr<const R>& v) {
  return v->hashCode();
}
template <class T>
requires requires(const T& t) { t.hashCode(); }
uint32_t hashOf(const T& v) { return v.hashCode(); }

template <class T>
bool equal(const T& a, const T& b) {
  return a == b;
}
// Being more specialized than the template above, this wins for record pointers and compares
// contents where == would compare addresses. Two nulls are equal; a null and a record are not.
template <class R>
requires std::derived_from<R, Record>
bool equal(const std::shared_ptr<const R>& a, const std::shared_ptr<const R>& b) {
  return a == b || (a && b && a->equals(*b));
}

inline void text(TextWriter& out, const std::string& v) { out.append(v); }
void text(TextWriter& out, int64_t v);
inline void text(TextWriter& out, bool v) { out.append(v ? "true" : "false"); }
inline void text(TextWriter& out, const JsonValue& v) { v.writeText(out); }
// Text takes valueName and JSON takes wireValue, so one enumerator may read differently in the two
// forms.
template <class E>
requires std::is_enum_v<E>
void text(TextWriter& out, E v) { out.append(valueName(v)); }
template <class R>
requires std::derived_from<R, Record>
void text(TextWriter& out, const std::shared_ptr<const R>& v) { v->writeText(out); }
template <class T>
requires requires(const T& t, TextWriter& w) { t.writeText(w); }
void text(TextWriter& out, const T& v) { v.writeText(out); }

inline void json(JsonWriter& out, const std::string& v) { out.value(v); }
inline void json(JsonWriter& out, int64_t v) { out.value(v); }
inline void json(JsonWriter& out, bool v) { out.value(v); }
inline void json(JsonWriter& out, const JsonValue& v) { v.write(out); }
template <class E>
requires std::is_enum_v<E>
void json(JsonWriter& out, E v) { out.value(wireValue(v)); }
template <class R>
requires std::derived_from<R, Record>
void json(JsonWriter& out, const std::shared_ptr<const R>& v) { v->writeJson(out); }
template <class T>
requires requires(const T& t, JsonWriter& w) { t.writeJson(w); }
void json(JsonWriter& out, const T& v) { v.writeJson(out); }

}  // namespace ketrion_generated::values
