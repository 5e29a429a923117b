#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ketrion_generated {

// Compact JSON text, written forward. Keys come in the order the caller
// writes them (records write their field order).
class JsonWriter {
 public:
  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  void key(std::string_view k);
  void value(std::string_view s);
  void value(const char* s) { value(std::string_view(s)); }
  void value(const std::string& s) { value(std::string_view(s)); }
  void value(int64_t v);
  void value(uint64_t v);
  void value(double v);
  void value(bool v);
  void null();
  // A value already in compact JSON form.
  void raw(std::string_view json);

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }
  // Empty again, keeping the room it has grown to.
  void clear() {
    out_.clear();
    needComma_ = false;
  }

 private:
  void separate();
  template <class Int>
  void integer(Int v);
  void writeString(std::string_view s);

  std::string out_;
  bool needComma_ = false;
};

// The most bytes writeJsonString writes for a string of n bytes.
constexpr size_t jsonStringRoom(size_t n) { return 2 + 6 * n; }
// Writes s quoted and escaped at out, which has jsonStringRoom(s.size())
// bytes of room; returns the end.
char* writeJsonString(char* out, std::string_view s);

// The most bytes writeJsonDouble writes.
constexpr size_t kJsonDoubleRoom = 40;
// Writes a finite v so that it reads back as a double; returns the end.
char* writeJsonDouble(char* out, double v);

}  // namespace ketrion_generated
