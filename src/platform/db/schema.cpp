/*
 * Turns identifiers into record keys and reads typed values out of variant rows. The typed getters
 * share one lookup that checks range and absence, so a bad property number, an absent value and a
 * type they cannot convert all come back as nothing.
 */
#include "platform/db/schema.h"

#include <cmath>
#include <limits>

namespace platform::db {

// The first of two equal names wins.
int CollectionSchema::propertyIndex(const QString& wanted) const {
  for (size_t i = 0; i < properties.size(); ++i)
    if (properties[i].name == wanted) return int(i) + 1;
  return 0;
}

bool isAbsent(const Value& value) {
  if (std::holds_alternative<std::monostate>(value)) return true;
  if (auto l = std::get_if<int64_t>(&value)) return *l == std::numeric_limits<int64_t>::min();
  if (auto d = std::get_if<double>(&value)) return std::isnan(*d);
  return false;
}

QString databaseFullMessage() {
  return QStringLiteral(
      "The local database is full (128 MiB). Nothing was lost, but nothing new can be kept "
      "until stored tweets or downloads are cleared.");
}

QString diskFullMessage() {
  return QStringLiteral(
      "The disk holding the local database is full. Nothing was lost, but nothing new can be "
      "kept until some space is freed on it.");
}

int64_t keyHash(const QString& id) {
  // Unsigned, so the multiplications wrap modulo 2^64; signed overflow would be undefined.
  uint64_t hash = 0xcbf29ce484222325ull;
  constexpr uint64_t prime = 0x100000001b3ull;
  for (QChar c : id) {
    const uint16_t unit = c.unicode();
    // Both bytes count even when the high one is zero: "A" (U+0041) feeds 0x00, then 0x41. Another
    // order would give stored records different keys.
    hash ^= uint64_t(unit >> 8);
    hash *= prime;
    hash ^= uint64_t(unit & 0xff);
    hash *= prime;
  }
  return int64_t(hash);
}

namespace {
// Property 0, propertyIndex's answer for an unknown name, stops here before the subtraction could
// wrap. The pointer is valid only while `row` is unchanged.
const Value* at(const Row& row, int property) {
  if (property < 1 || size_t(property) > row.size()) return nullptr;
  const Value& v = row[size_t(property) - 1];
  return isAbsent(v) ? nullptr : &v;
}
}  // namespace

std::optional<QString> stringAt(const Row& row, int property) {
  auto v = at(row, property);
  if (auto s = v ? std::get_if<QString>(v) : nullptr) return *s;
  return std::nullopt;
}

std::optional<int64_t> longAt(const Row& row, int property) {
  auto v = at(row, property);
  if (auto l = v ? std::get_if<int64_t>(v) : nullptr) return *l;
  return std::nullopt;
}

std::optional<double> doubleAt(const Row& row, int property) {
  auto v = at(row, property);
  if (auto d = v ? std::get_if<double>(v) : nullptr) return *d;
  // A stored integer 3 reads as 3.0; INT64_MIN was already dropped as absent.
  if (auto l = v ? std::get_if<int64_t>(v) : nullptr) return double(*l);
  return std::nullopt;
}

std::optional<bool> boolAt(const Row& row, int property) {
  auto v = at(row, property);
  if (auto b = v ? std::get_if<bool>(v) : nullptr) return *b;
  // 0 reads as false, 2 or -1 as true.
  if (auto l = v ? std::get_if<int64_t>(v) : nullptr) return *l != 0;
  return std::nullopt;
}

}  // namespace platform::db
