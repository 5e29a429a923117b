// Dates at the edges of what the types hold: every year the writer gives
// reads back, every text out of range is refused, nothing overflows.

#include "ketrion_generated/runtime/date.h"
#include "ketrion_generated/runtime/errors.h"
#include "ketrion_generated/runtime/json_value.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ketrion_generated;
using namespace std::chrono;

namespace {

// 400 Gregorian years are exactly this many days: years past chrono's
// calendar are counted from 2000 without the code under test.
constexpr int64_t kDaysPer400Years = 146097;

// Counts from midnight UTC on 2000-01-01; a negative count goes back before it. Microseconds are
// the unit DateTime holds, so the result compares directly with a read instant.
sys_time<microseconds> daysAfter2000(int64_t days) {
  return sys_days{2000y / 1 / 1} + duration_cast<microseconds>(std::chrono::days{days});
}

// Each date goes out and comes back, so a wrong width or sign shows on one of the two sides. Years
// are padded to four digits after any minus sign, 5 to "0005" and -44 to "-0044", while longer
// years are written in full.
TEST(DateLimits, DateWritesEveryYearSoItReadsBack) {
  struct Case {
    Date date;
    const char* text;
  } cases[] = {
      {Date(800, 1, 1), "0800-01-01"},   {Date(232, 4, 5), "0232-04-05"},
      {Date(5, 6, 7), "0005-06-07"},     {Date(0, 1, 1), "0000-01-01"},
      {Date(-44, 3, 15), "-0044-03-15"}, {Date(-12345, 12, 31), "-12345-12-31"},
      {Date(2024, 3, 5), "2024-03-05"},  {Date(999996, 2, 29), "999996-02-29"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateSerializer::serialize(c.date).asString(), c.text);
    EXPECT_EQ(DateSerializer::deserialize(JsonValue(c.text)), c.date) << c.text;
  }
}

// std::chrono::year ends at 32767, so later instants are given as day counts. For 32768: 77 cycles
// of 400 years reach 32800, then 32 years back hold 8 leap days, giving 32 * 365 + 8. For
// 200000-02-29: 495 cycles reach January 1, and 31 + 28 = 59 days more reach February 29.
TEST(DateLimits, DateTimeRoundTripsPastChronoCalendar) {
  struct Case {
    const char* text;
    sys_time<microseconds> instant;
  } cases[] = {
      {"-0001-01-01T00:00:00.000Z", daysAfter2000(-5 * kDaysPer400Years - 365)},
      {"0232-04-05T00:00:00.000Z", sys_days{232y / 4 / 5}},
      {"32768-01-01T00:00:00.000Z", daysAfter2000(77 * kDaysPer400Years - (32 * 365 + 8))},
      {"100000-01-01T00:00:00.000Z", daysAfter2000(245 * kDaysPer400Years)},
      {"200000-02-29T23:59:59.999999Z",
       daysAfter2000(495 * kDaysPer400Years + 59) + seconds{86399} + microseconds{999999}},
  };
  for (const auto& c : cases) {
    auto read = DateTimeSerializer::deserialize(JsonValue(c.text));
    EXPECT_EQ(read.instant, c.instant) << c.text;
    EXPECT_EQ(DateTimeSerializer::serialize(read).asString(), c.text);
  }
}

// A text without an offset is read in the zone of the machine running the test, which is not known
// here, so the result is bounded against the same wall clock read as UTC.
TEST(DateLimits, LocalTimeFarFromTodayIsOffByTheZoneOnly) {
  for (const char* text : {"8024-02-03", "0800-01-01T00:00:00", "2024-03-05T10:00:00",
                           "-2000-06-01T12:00:00", "150000-01-01T00:00:00"}) {
    auto local = DateTimeSerializer::deserialize(JsonValue(text)).instant;
    std::string zoned = text;
    // A date alone stands for its midnight; the time is spelled out so that both texts name the
    // same wall clock once the "Z" is added.
    if (zoned.find('T') == std::string::npos) zoned += "T00:00:00";
    auto utc = DateTimeSerializer::deserialize(JsonValue(zoned + "Z")).instant;
    EXPECT_LE(abs(local - utc), hours{26}) << text;
  }
}

// Hour 24 passes only as exactly 24:00:00, and second 60 is refused. Year 999999 is well formed
// but too far for 64-bit microseconds, which end in year 294247.
TEST(DateLimits, RefusesFieldsOutOfRangeAndInstantsBeyondDateTime) {
  for (const char* text :
       {"2023-02-29", "2024-04-31", "2024-00-10", "2024-03-00", "2024-03-05T24:01",
        "2024-03-05T24:00:00.5Z", "2024-03-05T25:00", "2024-03-05T10:60", "2024-03-05T10:00:60",
        "2024-03-05T10:00+24:00", "2024-03-05T10:00-05:60", "999999-01-01T00:00:00Z",
        "-999999-01-01T00:00:00Z", "999999-01-01T00:00:00", "1000000-01-01"}) {
    EXPECT_THROW(DateTimeSerializer::deserialize(JsonValue(text)), FormatError) << text;
  }
  // A date holds any six-digit year, but not the seventh digit that going to
  // UTC may bring.
  EXPECT_EQ(DateSerializer::deserialize(JsonValue("999999-12-31")), Date(999999, 12, 31));
  // 01:00 at +01:00 is 00:00 UTC on the same day, the first moment of the lowest year.
  EXPECT_EQ(DateSerializer::deserialize(JsonValue("-999999-01-01T01:00:00+01:00")),
            Date(-999999, 1, 1));
  // Going to UTC moves the first text to 04:00 on January 1 of year 1000000 and the second to
  // 23:00 on the last day of year -1000000.
  for (const char* text : {"999999-12-31T23:00:00-05:00", "-999999-01-01T00:00:00+01:00"}) {
    EXPECT_THROW(DateSerializer::deserialize(JsonValue(text)), FormatError) << text;
  }
}

TEST(DateLimits, TheEndOfTheDayIsTheNextMidnight) {
  EXPECT_EQ(DateTimeSerializer::deserialize(JsonValue("2024-03-05T24:00:00Z")).instant,
            sys_days{2024y / 3 / 6});
}

// The lowest count has a negative remainder, so seconds must round down: -9223372036854.775808 s
// is -9223372036855 s plus .224192, the fraction expected in the text.
TEST(DateLimits, WritesTheExtremesOfDateTimeWithoutOverflow) {
  struct Case {
    int64_t micros;
    const char* text;
  } cases[] = {
      {std::numeric_limits<int64_t>::max(), "294247-01-10T04:00:54.775807Z"},
      {std::numeric_limits<int64_t>::min(), "-290308-12-21T19:59:05.224192Z"},
  };
  for (const auto& c : cases) {
    DateTime t{sys_time<microseconds>{microseconds{c.micros}}, true};
    EXPECT_EQ(DateTimeSerializer::serialize(t).asString(), c.text);
  }
}

}  // namespace
