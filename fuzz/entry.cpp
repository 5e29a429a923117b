// One libFuzzer entry point per target; PLOVIX_FUZZ_TARGET names the check.

#include "checks.h"

#ifdef PLOVIX_FUZZ_APP
#include "app_checks.h"
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Looks through the lists by name and aborts on an unknown one, so a misspelt target cannot run
// without checking anything.
void (*checkOf(std::string_view name))(std::string_view) {
  for (const auto& t : fuzzing::targets())
    if (t.name == name) return t.check;
#ifdef PLOVIX_FUZZ_APP
  for (const auto& t : fuzzing::appTargets())
    if (t.name == name) return t.check;
#endif
  std::fprintf(stderr, "no fuzz target %.*s\n", static_cast<int>(name.size()), name.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Looked up on the first input only. An exception leaving the check ends the process, which
  // libFuzzer reports as a finding.
  static const auto check = checkOf(PLOVIX_FUZZ_TARGET);
  check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
