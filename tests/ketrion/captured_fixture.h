#pragma once

// The service's captured answers, read from the shared fixtures folder, and a
// console that stays quiet while they are flattened.

#include "ketrion/util/console.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace ketrion_test {

// The file's text, or nothing when the captured answers are absent.
inline std::optional<std::string> fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(PLOVIX_FIXTURES_DIR) / name, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Quiet {
  ketrion::console::Sink old = ketrion::console::setSink([](std::string_view) {});
  ~Quiet() { ketrion::console::setSink(old); }
};

}  // namespace ketrion_test
