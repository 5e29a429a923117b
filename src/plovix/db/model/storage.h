#pragma once
// Conversions shared by the record converters: enum bytes and date-times.

#include "platform/db/schema.h"

#include <QDateTime>

namespace plovix::db_storage {

using platform::db::Row;
using platform::db::Value;

inline Value text(const std::optional<QString>& v) { return v ? Value(*v) : Value(); }
inline Value number(const std::optional<int64_t>& v) { return v ? Value(*v) : Value(); }
inline Value real(const std::optional<double>& v) { return v ? Value(*v) : Value(); }
inline Value flag(const std::optional<bool>& v) { return v ? Value(*v) : Value(); }

// Microseconds since the epoch in UTC.
Value dateTime(const std::optional<QDateTime>& v);
// Read back in local time.
std::optional<QDateTime> dateTimeAt(const Row& row, int property);

// An absent byte, or one naming no value, reads as the first value.
template <class E>
E enumAt(const Row& row, int property, int valueCount) {
  auto v = platform::db::longAt(row, property);
  return (v && *v >= 0 && *v < valueCount) ? E(*v) : E(0);
}

// The property reader's check: "Unknown property: " and the index.
const Value& propertyAt(const Row& row, int property);

}  // namespace plovix::db_storage
