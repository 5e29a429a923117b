#pragma once

// A captured service answer read whole by its file name; nothing when the
// captures are absent, so the caller can skip.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace plovix_test {

inline std::optional<std::string> readFixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(PLOVIX_FIXTURES_DIR) / name, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace plovix_test
