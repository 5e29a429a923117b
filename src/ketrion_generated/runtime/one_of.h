#pragma once

#include "record.h"

#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <typeinfo>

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

  // Records are final classes: their exact type is compared, which is much
  // cheaper than a search of the class tree. By the address of the one
  // type_info object each has in this program: comparing type_infos would
  // compare their mangled names whenever the types differ.
  template <class T>
  bool isType() const {
    if constexpr (std::is_final_v<T>)
      return value_ && &typeid(*value_) == &typeid(T);
    else
      return dynamic_cast<const T*>(value_.get()) != nullptr;
  }
  template <class T>
  std::shared_ptr<const T> as() const {
    if constexpr (std::is_final_v<T>)
      return isType<T>() ? std::static_pointer_cast<const T>(value_) : nullptr;
    else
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
