/*
 * Works out which whole pages under a set of tables can be given back, first as arithmetic on
 * made-up address ranges and then for real on the running test program. Ranges are half-open:
 * begin is included and end is not. The arithmetic gets a fixed page size, so its numbers don't
 * depend on the machine.
 */
#include "platform/memory/relocation_pages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::ByteRange;
using platform::pagesToReturn;

constexpr std::size_t kPage = 0x1000;

TEST(RelocationPages, OnlyWholePagesNoKeptOrWritablePageShares) {
  const std::vector<ByteRange> all{{0, 0x100000}};
  struct Case {
    const char* name;
    // Tables shrink inwards to page bounds: 0x1bbf0 goes up to 0x1c000 and 0x9e060 down to
    // 0x9e000. Kept ranges grow outwards, so 0x4100 to 0x4200 takes out the page 0x4000 to 0x5000.
    // A read-only range ending at 0x5800 counts up to 0x5000.
    std::vector<ByteRange> tables, kept, readOnly, out;
  } cases[] = {
      {"ragged ends keep their pages", {{0x1bbf0, 0x9e060}}, {}, all, {{0x1c000, 0x9e000}}},
      {"the lazily read table's first page stays",
       {{0x1bbf0, 0x9f000}},
       {{0x9e060, 0xa6760}},
       all,
       {{0x1c000, 0x9e000}}},
      {"a kept table inside splits it",
       {{0x1000, 0x9000}},
       {{0x4100, 0x4200}},
       all,
       {{0x1000, 0x4000}, {0x5000, 0x9000}}},
      {"under a page: nothing", {{0x1010, 0x1ff0}}, {}, all, {}},
      {"straddling one page boundary: nothing", {{0x1800, 0x2800}}, {}, all, {}},
      {"a writable segment's pages stay",
       {{0x1000, 0x9000}},
       {},
       {{0, 0x5800}},
       {{0x1000, 0x5000}}},
      {"no read-only segment: nothing", {{0x1000, 0x9000}}, {}, {}, {}},
      {"two tables, each on its own",
       {{0x1000, 0x3000}, {0xa6760, 0xa8318}},
       {},
       all,
       {{0x1000, 0x3000}, {0xa7000, 0xa8000}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pagesToReturn(c.tables, c.kept, c.readOnly, kPage), c.out) << c.name;
}

// This test program's own tables go: what the loader wrote with them (the
// virtual tables, the pointers to outside functions) still works.
TEST(RelocationPages, TheProgramRunsOnAfterItsTablesGo) {
  const auto returned = platform::returnRelocationPages();
  for (const ByteRange& r : returned) {
    EXPECT_EQ(r.begin % kPage, 0u);
    EXPECT_LT(r.begin, r.end);
  }
  std::function<std::string(int)> f = [](int n) { return std::to_string(n); };
  auto text = std::make_shared<std::string>(f(42));
  EXPECT_EQ(*text, "42");
  // A second call reports as many ranges, though the pages already went.
  EXPECT_EQ(platform::returnRelocationPages().size(), returned.size());
}

}  // namespace
