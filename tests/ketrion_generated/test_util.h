#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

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
