/*
 * Checks that tweet dates in the service's own layout, and ISO ones, become the right UTC instant,
 * and that unreadable text throws FormatError.
 */
#include "ketrion/util/date_format.h"

#include "ketrion_generated/runtime/errors.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

sys_time<microseconds> utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return sys_days{year(y) / mo / d} + hours(h) + minutes(mi) + seconds(s);
}

// The offset is subtracted: 20:19 at +0530 is 14:49 UTC. A wrong weekday and trailing text are
// ignored, and fields out of range carry over: February 30 is March 2, and hour 25 makes it 01:00
// on March 3.
TEST(DateFormat, Table) {
  struct Case {
    const char* text;
    sys_time<microseconds> want;
  } cases[] = {
      {"Wed Oct 10 20:19:24 +0000 2018", utc(2018, 10, 10, 20, 19, 24)},
      {"Wed Oct 10 20:19:24 +0530 2018", utc(2018, 10, 10, 14, 49, 24)},
      {"Wed Oct 10 20:19:24 -0130 2018", utc(2018, 10, 10, 21, 49, 24)},
      {"Thu Oct 10 20:19:24 +0000 2018", utc(2018, 10, 10, 20, 19, 24)},
      {"2018-10-10T20:19:24Z", utc(2018, 10, 10, 20, 19, 24)},
      {"Sat Feb 30 25:00:00 +0000 2021", utc(2021, 3, 3, 1, 0, 0)},
      {"Mon Jan 1 0:0:0 +0100 2024 trailing", utc(2023, 12, 31, 23, 0, 0)},
  };
  for (auto& c : cases) {
    auto got = ketrion::dateFormatFromTwitterFormat(c.text);
    EXPECT_EQ(got.instant, c.want) << c.text;
    EXPECT_TRUE(got.isUtc);
  }
}

TEST(DateFormat, Failures) {
  for (auto* text :
       {"", "Wed Oct 10 20:19:24 +00002018", "yesterday", "Wed Foo 10 20:19:24 +0000 2018"}) {
    EXPECT_THROW(ketrion::dateFormatFromTwitterFormat(text), ketrion_generated::FormatError)
        << text;
  }
}

}  // namespace
