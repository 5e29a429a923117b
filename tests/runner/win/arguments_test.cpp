// The arguments the app module gets: split as Windows splits a command line,
// the program's name dropped, each converted to UTF-8.
#include "utils.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

struct SplitCase {
  const wchar_t* commandLine;
  std::vector<std::string> arguments;
};

TEST(EntrypointArguments, SplitAfterTheProgramName) {
  const wchar_t loneHigh[] = {L'p', L' ', 0xD800, L' ', L'z', 0};
  const wchar_t loneLow[] = {L'p', L' ', L'a', 0xDC00, L' ', L'z', 0};
  const SplitCase cases[] = {
      {L"plovix.exe", {}},
      {L"plovix.exe a b", {"a", "b"}},
      {L"\"C:\\Program Files\\plovix.exe\" \"b c\"  d", {"b c", "d"}},
      {L"p \"\" x", {"", "x"}},
      {L"p a\\\"b \"c\\\\\" d", {"a\"b", "c\\", "d"}},
      {L"p \u00e9t\u00e9 \u65e5\u672c \U0001F600",
       {"\xc3\xa9t\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac", "\xf0\x9f\x98\x80"}},
      // An argument that is not valid UTF-16 keeps its place, empty.
      {loneHigh, {"", "z"}},
      {loneLow, {"", "z"}},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(EntrypointArgumentsOf(cases[i].commandLine), cases[i].arguments) << "case " << i;
}

TEST(EntrypointArguments, CollectedFromThisProcess) {
  // The test program runs without arguments of its own, or with filters.
  const std::vector<std::string> arguments = CollectEntrypointArguments();
  for (const std::string& a : arguments) EXPECT_EQ(a.rfind("--gtest", 0), 0u) << a;
}

TEST(WideToUtf8, MissingEmptyAndInvalidInputGiveEmptyText) {
  EXPECT_EQ(WideToUtf8(nullptr), "");
  EXPECT_EQ(WideToUtf8(L""), "");
  const wchar_t lone[] = {L'a', 0xDFFF, L'b', 0};
  EXPECT_EQ(WideToUtf8(lone), "");
  EXPECT_EQ(WideToUtf8(L"a\u00fc"), "a\xc3\xbc");
}

}  // namespace
