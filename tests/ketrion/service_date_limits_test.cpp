// The service's creation-time text at its limits: huge counts and long text
// are refused or read, never overflowing a number or the stack.

#include "ketrion/util/date_format.h"
#include "ketrion_generated/runtime/errors.h"
#include "ketrion_generated/runtime/json_value.h"

#include <gtest/gtest.h>

namespace {

namespace kg = ketrion_generated;

std::string isoOf(std::string_view text) {
  return kg::DateTimeSerializer::serialize(ketrion::dateFormatFromTwitterFormat(text)).asString();
}

TEST(ServiceDateLimits, ReadsEveryYearAndRollsOverLargeCounts) {
  struct Case {
    std::string text;
    const char* iso;
  } cases[] = {
      {"Sat Dec 31 23:59:59 +0000 33000", "33000-12-31T23:59:59.000Z"},
      {"Mon Jan 1 0:0:0 +0000 0", "0000-01-01T00:00:00.000Z"},
      {"Mon Jan 1 0:0:0 +0100 1", "0000-12-31T23:00:00.000Z"},
      {"Mon Jan 36525 0:0:0 +0000 2000", "2099-12-31T00:00:00.000Z"},
      {"Mon Jan 1 0:0:99999999999 +0000 2000", "5168-11-15T09:46:39.000Z"},
      // The offset is the last one that leaves text after it.
      {"Wed Oct 10 20:19:24 +0100 2018 +0000", "2018-10-10T19:19:24.000Z"},
      // Long text after the year is ignored, and scanning it costs no stack.
      {"Wed Oct 10 20:19:24 +0000 2018 " + std::string(100000, 'x'), "2018-10-10T20:19:24.000Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(isoOf(c.text), c.iso) << c.text.substr(0, 60);
}

TEST(ServiceDateLimits, RefusesWhatNoDateTimeHolds) {
  const std::string cases[] = {
      "Mon Jan 200000000 0:0:0 +0000 0",        "Mon Jan 1 3000000000:0:0 +0000 0",
      "Mon Jan 1 0:3000000000000:0 +0000 2000", "Mon Jan 999999999999 99999999999:0:0 +0000 999999",
      "Mon Jan 1 0:0:0 +0000 300000",           std::string(30000, 'x'),
      "Wed Oct 10 20:19:24 +0000 2018 -0100 x", "Wed Oct 10 20:19:24 +0000 2018\n",
      "Wed Oct\r10 20:19:24 +0000 2018",
  };
  for (const auto& text : cases) {
    EXPECT_THROW(ketrion::dateFormatFromTwitterFormat(text), kg::FormatError) << text.substr(0, 60);
  }
}

}  // namespace
