#pragma once
// User-made timeline filters and the binding of one to a timeline, with the
// JSON forms the preference store keeps. The filter types are generated from
// src/plovix/schema/values.json; their JSON forms are written in
// timeline_filter.cpp.

#include "plovix/components/timeline/filter/model/timeline_filter_values.h"

#include <QString>

#include <stdexcept>

namespace plovix {

// A key that is missing, null or of another JSON type.
class FilterTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// An enum value outside the supported names.
class FilterArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};
// A union tag that names no variant.
class FilterFormatError : public std::runtime_error {
 public:
  FilterFormatError(QString key, QString typeName, QString message);
  const QString& key() const { return key_; }
  const QString& typeName() const { return typeName_; }
  const QString& message() const { return message_; }

 private:
  QString key_, typeName_, message_;
};

}  // namespace plovix
