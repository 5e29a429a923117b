#pragma once

#include <cstdint>
#include <string_view>

namespace ketrion_generated::hash {

// The 29-bit mixing hash every record, list and map uses: combine each
// value in order, then finish.
constexpr uint32_t combine(uint32_t h, uint64_t v) {
  constexpr uint64_t m29 = (1u << 29) - 1;
  uint64_t x = (h + v) & m29;
  x = (x + ((x & ((1u << 19) - 1)) << 10)) & m29;
  x ^= x >> 6;
  return static_cast<uint32_t>(x);
}

constexpr uint32_t finish(uint32_t h) {
  constexpr uint64_t m29 = (1u << 29) - 1;
  uint64_t x = h;
  x = (x + ((x & ((1u << 26) - 1)) << 3)) & m29;
  x ^= x >> 11;
  x = (x + ((x & ((1u << 14) - 1)) << 15)) & m29;
  return static_cast<uint32_t>(x);
}

// The hash of an unset field.
inline constexpr uint32_t kUnset = 0x1f2e3d4;

inline uint32_t ofInt(int64_t v) {
  return static_cast<uint32_t>(static_cast<uint64_t>(v) & ((1u << 29) - 1));
}
inline uint32_t ofBool(bool v) { return v ? 1231 : 1237; }
uint32_t ofString(std::string_view s);
uint32_t ofDouble(double d);

}  // namespace ketrion_generated::hash
