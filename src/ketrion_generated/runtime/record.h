#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ketrion_generated {

class JsonWriter;
class TextWriter;

// What every generated record and union shares. Records are immutable and
// held as std::shared_ptr<const T>; they are made only by their builders.
class Record {
 public:
  virtual ~Record() = default;
  virtual std::string_view wireName() const = 0;
  virtual uint32_t hashCode() const = 0;
  virtual bool equals(const Record& other) const = 0;
  virtual void writeJson(JsonWriter& out) const = 0;
  virtual void writeText(TextWriter& out) const = 0;

  std::string toString() const;
  std::string toJson() const;

 protected:
  Record() = default;
  Record(const Record&) = default;
  Record& operator=(const Record&) = delete;
};

}  // namespace ketrion_generated
