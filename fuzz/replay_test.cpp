// Every input a fuzzer once failed on, and every hand-made seed, run through
// the fuzz checks with the ordinary compiler, so a fault found once stays found.

#include "app_checks.h"
#include "checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

namespace fuzzing {
// Test names show the target, not its bytes.
void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }
}  // namespace fuzzing

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void replayFolder(const fuzzing::Target& target, const fs::path& folder) {
  if (!fs::is_directory(folder)) return;
  for (const auto& file : fs::directory_iterator(folder)) {
    if (!file.is_regular_file()) continue;
    SCOPED_TRACE(file.path().string());
    try {
      target.check(contents(file.path()));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

class Replay : public testing::TestWithParam<fuzzing::Target> {};

TEST_P(Replay, KeptInputsAndSeedsPass) {
  const fs::path here(PLOVIX_TEST_DATA_DIR);
  replayFolder(GetParam(), here / "regressions" / GetParam().name);
  replayFolder(GetParam(), here / "seeds" / GetParam().name);
}

std::vector<fuzzing::Target> allTargets() {
  std::vector<fuzzing::Target> all(fuzzing::targets().begin(), fuzzing::targets().end());
  all.insert(all.end(), fuzzing::appTargets().begin(), fuzzing::appTargets().end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, testing::ValuesIn(allTargets()),
                         [](const auto& info) { return std::string(info.param.name); });

// The captured answers seed the JSON fuzzers; they must pass as they are.
TEST(Replay, CapturedAnswersPass) {
  const fs::path folder(PLOVIX_FIXTURES_DIR);
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no captured answers at " << folder;
  for (const auto& file : fs::directory_iterator(folder)) {
    if (file.path().extension() != ".json") continue;
    SCOPED_TRACE(file.path().string());
    auto text = contents(file.path());
    EXPECT_NO_THROW(fuzzing::checkRecords(text));
    EXPECT_NO_THROW(fuzzing::checkFlattening(text));
  }
}

}  // namespace
