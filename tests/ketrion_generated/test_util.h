#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

// A captured answer of the service, as its file holds it.
inline std::string fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(PLOVIX_FIXTURES_DIR) / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool haveFixtures() { return std::filesystem::is_directory(PLOVIX_FIXTURES_DIR); }

// The text of the record error a call throws, or "" when it throws none.
template <class F>
std::string errorOf(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}
