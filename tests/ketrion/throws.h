#pragma once

// Checks that a call fails with the expected error type and, where given,
// a text inside its message; on a mismatch it says what came instead.

#include "platform/logging/type_name.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <string_view>

namespace ketrion_test {

template <class E, class F>
::testing::AssertionResult throwsWith(F&& call, std::string_view text = {}) {
  try {
    call();
  } catch (const E& e) {
    if (std::string_view(e.what()).find(text) != std::string_view::npos)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the text is \"" << e.what() << "\"";
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure()
           << "another error: " << platform::runtimeTypeName(e).toStdString() << ": " << e.what();
  }
  return ::testing::AssertionFailure() << "nothing was thrown";
}

}  // namespace ketrion_test
