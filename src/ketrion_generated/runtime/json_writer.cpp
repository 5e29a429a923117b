/*
 * Appends compact JSON to one growing string. A single flag carries the state between calls: it is
 * true after a finished value and false at the start, after an opening bracket and after a key,
 * and each write consults it to decide on a comma. Nothing checks nesting or that a key precedes a
 * member's value, so callers must make the calls in a valid order. The free functions at the end
 * write strings and doubles into buffers the caller has sized.
 */
#include "json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ketrion_generated {

void JsonWriter::separate() {
  if (needComma_) out_.push_back(',');
}

void JsonWriter::beginObject() {
  separate();
  out_.push_back('{');
  needComma_ = false;
}

void JsonWriter::endObject() {
  out_.push_back('}');
  // A closed object is itself a finished value of its parent, so no stack of states is needed:
  // whatever follows gets a comma.
  needComma_ = true;
}

void JsonWriter::beginArray() {
  separate();
  out_.push_back('[');
  needComma_ = false;
}

void JsonWriter::endArray() {
  out_.push_back(']');
  needComma_ = true;
}

void JsonWriter::key(std::string_view k) {
  separate();
  writeString(k);
  out_.push_back(':');
  // The value comes right after the colon, so its separate() must add nothing.
  needComma_ = false;
}

void JsonWriter::value(std::string_view s) {
  separate();
  writeString(s);
  needComma_ = true;
}

template <class Int>
void JsonWriter::integer(Int v) {
  separate();
  // The longest 64-bit values, -9223372036854775808 and 18446744073709551615, take 20 characters,
  // so the conversion cannot run out of room.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
  needComma_ = true;
}

void JsonWriter::value(int64_t v) { integer(v); }
void JsonWriter::value(uint64_t v) { integer(v); }

void JsonWriter::value(double v) {
  separate();
  if (!std::isfinite(v)) {
    // JSON has no form for these; they never come from parsed text.
    out_.append("null");
  } else {
    char buf[kJsonDoubleRoom];
    out_.append(buf, writeJsonDouble(buf, v));
  }
  needComma_ = true;
}

void JsonWriter::value(bool v) {
  separate();
  out_.append(v ? "true" : "false");
  needComma_ = true;
}

void JsonWriter::null() {
  separate();
  out_.append("null");
  needComma_ = true;
}

// The text is copied unchecked and counts as one finished value, so it must be exactly one
// complete value.
void JsonWriter::raw(std::string_view json) {
  separate();
  out_.append(json);
  needComma_ = true;
}

namespace {

// Whether any of the eight bytes is a control character, a quote or a
// backslash: the bytes a string must escape.
bool needsEscape(uint64_t w) {
  constexpr uint64_t ones = 0x0101010101010101ull;
  constexpr uint64_t highs = 0x8080808080808080ull;
  // Subtracting one from each byte sets the high bit of a zero byte, and ~v drops bytes that had
  // it already. A borrow can mark the byte above a real hit too, which is harmless as only "any or
  // none" is asked.
  auto zeroIn = [](uint64_t v) { return (v - ones) & ~v & highs; };
  return (((w - ones * 0x20) & ~w & highs) | zeroIn(w ^ (ones * '"')) |
          zeroIn(w ^ (ones * '\\'))) != 0;
}

}  // namespace

// Grows to the worst case, writes in place, then trims: two plain bytes get 14 bytes of room and
// keep 4. s must not view out_, since the resize may move it.
void JsonWriter::writeString(std::string_view s) {
  size_t at = out_.size();
  out_.resize(at + jsonStringRoom(s.size()));
  out_.resize(static_cast<size_t>(writeJsonString(out_.data() + at, s) - out_.data()));
}

char* writeJsonString(char* out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  *out++ = '"';
  size_t i = 0;
  // Most strings need no escape: copy eight bytes at a time while none does.
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    // i still points at the start of this block, so the byte loop redoes it and handles the rest
    // of the string.
    if (needsEscape(w)) break;
    std::memcpy(out, &w, 8);
    out += 8;
  }
  for (; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    // Bytes from 0x80 up pass unchanged, so UTF-8 text is neither escaped nor checked.
    if (c >= 0x20 && c != '"' && c != '\\') {
      *out++ = static_cast<char>(c);
      continue;
    }
    *out++ = '\\';
    switch (c) {
      case '"':
      case '\\':
        *out++ = static_cast<char>(c);
        break;
      case '\n':
        *out++ = 'n';
        break;
      case '\r':
        *out++ = 'r';
        break;
      case '\t':
        *out++ = 't';
        break;
      case '\b':
        *out++ = 'b';
        break;
      case '\f':
        *out++ = 'f';
        break;
      default:
        // The backslash is already out: byte 0x1f adds u001f, six bytes in all, the worst case
        // jsonStringRoom allows for.
        std::memcpy(out, "u00", 3);
        out[3] = hex[c >> 4];
        out[4] = hex[c & 15];
        out += 5;
    }
  }
  *out++ = '"';
  return out;
}

// v must be finite, since "inf" has neither a point nor an e and would get ".0". So 5 becomes 5.0,
// while 1e+300 stays as it is.
char* writeJsonDouble(char* out, double v) {
  auto r = std::to_chars(out, out + kJsonDoubleRoom, v);
  // Shortest form may look like an integer; keep it a double on reading.
  if (!std::memchr(out, '.', r.ptr - out) && !std::memchr(out, 'e', r.ptr - out)) {
    std::memcpy(r.ptr, ".0", 2);
    return r.ptr + 2;
  }
  return r.ptr;
}

}  // namespace ketrion_generated
