/*
 * Repairs JSON text that a strict parser refuses, in one pass from left to right that copies
 * whatever it does not change. Inside strings, invalid UTF-8 and unpaired surrogate escapes become
 * U+FFFD; outside them, an integer too large for 64 bits gains ".0" so that it reads as a double.
 * Structure is not checked, so misplaced brackets or commas stay for the parser to report.
 */
#include "json_parse.h"

#include <charconv>
#include <cstdint>

namespace ketrion_generated {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a \uXXXX escape starting at text[i] (the backslash), or -1.
int escapeUnit(std::string_view text, size_t i) {
  // The length test comes first, so i may lie past the end, as it can when the caller looks for a
  // second escape.
  if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
  int v = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    int h = hexValue(text[k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// Length of the valid UTF-8 sequence at text[i], or 0 when it is invalid.
size_t utf8Length(std::string_view text, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = b(i);
  size_t n;
  uint32_t cp;
  if (c < 0x80) return 1;
  // C0 and C1 could only start overlong forms, and bytes above F4 only values beyond U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else
    return 0;
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Refuses overlong forms (E0 80 80) and encoded surrogates (ED A0 80 gives 0xD800).
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

bool fitsInt64OrUInt64(std::string_view digits) {
  // Needs at least one character. Negative values must fit int64, others uint64, so
  // 18446744073709551616 is the first positive one refused.
  if (digits.front() == '-') {
    int64_t v;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    return r.ec == std::errc() && r.ptr == digits.data() + digits.size();
  }
  uint64_t v;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  return r.ec == std::errc() && r.ptr == digits.data() + digits.size();
}

}  // namespace

std::string cleanJsonText(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size() + 16);
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '"') {
      out.push_back(c);
      ++i;
      while (i < text.size() && text[i] != '"') {
        if (text[i] == '\\') {
          int unit = escapeUnit(text, i);
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate is kept only with a low one right after it; both escapes, 12
            // characters, are then copied together.
            int next = escapeUnit(text, i + 6);
            if (next >= 0xDC00 && next <= 0xDFFF) {
              out.append(text.substr(i, 12));
              i += 12;
            } else {
              out.append("\\ufffd");
              i += 6;
            }
          } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            out.append("\\ufffd");
            i += 6;
          } else {
            // The backslash takes its next character along, so an escaped quote does not end the
            // string.
            size_t n = (i + 1 < text.size()) ? 2 : 1;
            out.append(text.substr(i, n));
            i += n;
          }
          continue;
        }
        size_t n = utf8Length(text, i);
        if (n == 0) {
          out.append(kReplacement);
          // Only one byte is given up, so a quote after a truncated sequence still closes the
          // string.
          ++i;
        } else {
          out.append(text.substr(i, n));
          i += n;
        }
      }
      if (i < text.size()) out.push_back(text[i++]);
      continue;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      size_t start = i;
      ++i;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
      bool integer = i >= text.size() || (text[i] != '.' && text[i] != 'e' && text[i] != 'E');
      std::string_view token = text.substr(start, i - start);
      out.append(token);
      if (integer && token != "-" && !fitsInt64OrUInt64(token)) out.append(".0");
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

}  // namespace ketrion_generated
