#pragma once

// What each fuzz target asserts about one input. The fuzzers and the replay
// test run the same checks, so an input that once failed stays found.

#include <span>
#include <stdexcept>
#include <string_view>

namespace fuzzing {

// A rule the readers promise was broken. Refusing an input is not that: the
// readers refuse with std::runtime_error, which the checks swallow.
class Broken : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Every top-level response record that reads must write, read back equal
// and write the same bytes again.
void checkRecords(std::string_view input);
// Every timeline found in the answer is flattened into tweets, users and cursors.
void checkFlattening(std::string_view input);
// The home-page scrape of the initial state.
void checkHomePage(std::string_view input);
// The ISO 8601 readers of Date and DateTime: what reads writes and reads back.
void checkIsoDate(std::string_view input);
// The service's creation-time text: what reads writes as ISO and reads back.
void checkServiceDate(std::string_view input);

struct Target {
  std::string_view name;
  void (*check)(std::string_view input);
};

// Every target, by the name of its folder of seeds and regressions.
std::span<const Target> targets();

}  // namespace fuzzing
