/*
 * Converts date-times to stored microseconds and back, and checks property numbers before a row is
 * indexed.
 */
#include "plovix/db/model/storage.h"

#include <stdexcept>

namespace plovix::db_storage {

Value dateTime(const std::optional<QDateTime>& v) {
  // An invalid date is stored as absent, just like a missing one.
  if (!v || !v->isValid()) return {};
  return int64_t(v->toMSecsSinceEpoch()) * 1000;
}

std::optional<QDateTime> dateTimeAt(const Row& row, int property) {
  auto us = platform::db::longAt(row, property);
  if (!us) return std::nullopt;
  // The division drops anything below a millisecond: 1500999 reads as 1500 ms.
  return QDateTime::fromMSecsSinceEpoch(*us / 1000, Qt::LocalTime);
}

const Value& propertyAt(const Row& row, int property) {
  // Properties count from 1, so 0 is refused and property 1 is row[0].
  if (property < 1 || size_t(property) > row.size())
    throw std::invalid_argument("Unknown property: " + std::to_string(property));
  return row[size_t(property) - 1];
}

}  // namespace plovix::db_storage
