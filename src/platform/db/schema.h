#pragma once
// What the typed-collection layer stores: a collection's schema, one record
// as a row of values in property order, and the errors of the store.
// An absent value is std::monostate and is stored as NULL; a long of
// INT64_MIN and a double NaN count as absent too.

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace platform::db {

enum class PropertyType { string, long_, double_, bool_, byte, dateTime };

struct Property {
  QString name;
  PropertyType type = PropertyType::string;
  bool indexed = false;
};

struct CollectionSchema {
  QString name;
  std::vector<Property> properties;  // property 1 first
  // Each record may carry a card: bytes of the caller's own form, kept beside
  // the record by its key (a table of their own), written with it and gone
  // with it. A put without one drops the one it had.
  bool cards = false;
  int propertyIndex(const QString& name) const;  // 1-based; 0 when unknown
};

using Value = std::variant<std::monostate, QString, int64_t, double, bool>;
// The values of one record, property 1 at position 0.
using Row = std::vector<Value>;

bool isAbsent(const Value& value);

// full: the store's own size limit is reached; diskFull: the disk holding
// it has no room; damaged: the file is not a readable database; readOnly:
// the file or its folder cannot be written.
enum class DatabaseErrorKind { full, open, busy, other, diskFull, damaged, readOnly };

class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(DatabaseErrorKind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}
  DatabaseErrorKind kind() const { return kind_; }

 private:
  DatabaseErrorKind kind_;
};

// The text a user sees when a write does not fit.
QString databaseFullMessage();
// ... and when the disk is full rather than the store.
QString diskFullMessage();

// The 64-bit FNV-1a hash over the UTF-16 code units of an identifier (high
// byte first), read as a signed integer: the key of every record.
int64_t keyHash(const QString& id);

// Typed values of a row (absent as nothing).
std::optional<QString> stringAt(const Row& row, int property);
std::optional<int64_t> longAt(const Row& row, int property);
std::optional<double> doubleAt(const Row& row, int property);
std::optional<bool> boolAt(const Row& row, int property);

}  // namespace platform::db
