#pragma once

#include "record.h"

#include <memory>
#include <span>
#include <string_view>

namespace ketrion_generated {

class JsonWriter;
class TextWriter;

// The value of a union: its list of alternatives, the chosen position and
// the held record of that kind.
class OneOf {
 public:
  OneOf(std::span<const std::string_view> alternatives, int position,
        std::shared_ptr<const Record> value);

  std::span<const std::string_view> alternatives() const { return alternatives_; }
  int position() const { return position_; }
  const std::shared_ptr<const Record>& value() const { return value_; }

  template <class T>
  bool isType() const {
    return dynamic_cast<const T*>(value_.get()) != nullptr;
  }
  template <class T>
  std::shared_ptr<const T> as() const {
    return std::dynamic_pointer_cast<const T>(value_);
  }

  bool operator==(const OneOf& o) const;
  uint32_t hashCode() const;
  void writeText(TextWriter& out) const;
  void writeJson(JsonWriter& out) const;
  // The held record's object, given the member `discriminator` naming the
  // chosen alternative when the record did not write it itself: without it
  // the output would not read back as the union.
  void writeJson(JsonWriter& out, std::string_view discriminator) const;

 private:
  std::span<const std::string_view> alternatives_;
  int position_;
  std::shared_ptr<const Record> value_;
};

}  // namespace ketrion_generated
