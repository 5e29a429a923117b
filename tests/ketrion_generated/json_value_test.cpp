// The raw JSON value, our writer and the parser bridge.

#include "ketrion_generated/model/user_professional.h"
#include "ketrion_generated/runtime/date.h"
#include "ketrion_generated/runtime/errors.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ketrion_generated;

TEST(JsonValue, WritesBackWhatItRead) {
  const char* cases[] = {
      R"({"b":1,"a":[true,false,null,"s"],"c":{"x":-0.5}})",
      R"([1.0,2.5,1e+300,-9223372036854775808,18446744073709551615])",
      R"("quote \" backslash \\ newline \n tab \t ctrl \u0001")",
      "\"\xe2\x80\xa8 line separator and emoji \xf0\x9f\x98\x80 stay as they are\"",
      R"({})",
      R"([])",
  };
  for (auto c : cases) EXPECT_EQ(parseJson(c).toJson(), c);
}

// Without the ".0" a whole double would be read back as an integer and change its kind. For 1e21
// only the kind is checked, not how the number is spelled.
TEST(JsonValue, DoublesStayDoubles) {
  EXPECT_EQ(JsonValue(1.0).toJson(), "1.0");
  EXPECT_EQ(parseJson(JsonValue(1.0).toJson()).kind(), JsonValue::Kind::Double);
  EXPECT_EQ(parseJson(JsonValue(1e21).toJson()).kind(), JsonValue::Kind::Double);
  EXPECT_EQ(parseJson(JsonValue(-2.0).toJson()).kind(), JsonValue::Kind::Double);
}

// The later value takes the place of the first one: "a" stays ahead of "b" and is not moved to the
// end.
TEST(JsonValue, DuplicateKeysLastValueWins) {
  auto v = parseJson(R"({"a":1,"b":2,"a":3})");
  EXPECT_EQ(v.toJson(), R"({"a":3,"b":2})");
}

// A record's raw JSON field keeps its text and is parsed when first used: it
// reads, compares, hashes and writes as the value parsed at once.
TEST(JsonValue, DeferredValuesActAsParsedOnes) {
  const char* cases[] = {
      R"({"b":1,"a":[true,false,null,"s"],"c":{"x":-0.5}})",
      R"([1.0,2.5,1e+300,-9223372036854775808,18446744073709551615,{}])",
      R"({"a":1,"b":2,"a":3})",
      "[\"\xe2\x80\xa8 \\u0001 \\\" \\\\\",\"\\ud800\"]",
      R"({})",
      R"([])",
      R"("text")",
      R"(7)",
  };
  for (auto c : cases) {
    SCOPED_TRACE(c);
    auto eager = parseJson(c);
    auto record = UserProfessional::fromJson(std::string(R"({"category":)") + c + "}");
    ASSERT_TRUE(record->category());
    // Copied before anything has looked inside, so the checks below start from a value that still
    // has only its text.
    const JsonValue deferred = *record->category();
    const JsonValue copy = deferred;  // shares the text, and the parse once made
    EXPECT_EQ(deferred.kind(), eager.kind());
    EXPECT_EQ(deferred.hashCode(), eager.hashCode());
    // The deferred value stands on the left here and its copy on the right in the next check,
    // since equality has to resolve either side.
    EXPECT_TRUE(deferred == eager);
    EXPECT_TRUE(eager == copy);
    EXPECT_EQ(copy.toJson(), eager.toJson());
    EXPECT_EQ(record->toString(),
              UserProfessional::create([&](auto& b) { b.category(eager); })->toString());
  }
  auto rect = UserProfessional::fromJson(R"({"category":{"x":1,"w":[2]}})")->category();
  EXPECT_EQ(rect->find("w")->items().at(0).asInt(), 2);
  EXPECT_EQ(rect->members().size(), 2u);
}

// A deferred value's text is written into a buffer that grows as it goes: a
// number, a double or a string that makes it grow lands in the new buffer.
TEST(JsonValue, DeferredValueLargerThanItsBufferReadsWhole) {
  // One maker for each way of writing an item: signed integers that soon pass 32 bits, the largest
  // unsigned 64-bit number, doubles and strings. The fraction .125 is exact in binary, so the
  // doubles keep a short text.
  const std::function<std::string(int)> items[] = {
      [](int i) { return std::to_string(1000000000LL * (i + 1)); },
      [](int) { return std::string("18446744073709551615"); },
      [](int i) { return std::to_string(i) + ".125"; },
      [](int i) { return "\"text " + std::to_string(i) + "\""; },
  };
  // Each array holds one sort of item only, so whenever the buffer has to grow, it is that sort
  // being written.
  for (const auto& item : items) {
    std::string big = "[";
    for (int i = 0; i < 30000; ++i) big += (i ? "," : "") + item(i);
    big += "]";
    SCOPED_TRACE(big.substr(0, 40));
    const auto eager = parseJson(big);
    auto record = UserProfessional::fromJson(R"({"category":)" + big + "}");
    ASSERT_TRUE(record->category());
    EXPECT_EQ(record->category()->toJson(), eager.toJson());
    EXPECT_EQ(record->category()->items().size(), 30000u);
  }
}

// Half a surrogate pair or a broken UTF-8 byte becomes U+FFFD, the bytes EF BF BD, and the text
// around it stays: after \xc3 the closing quote is still a quote. Integers outside 64 bits turn
// into doubles, so -9223372036854775809 rounds to -9223372036854775808.0. The split literals stop
// \xff and \xbd from taking the "b" as another hex digit.
TEST(JsonParse, CleanAndRetry) {
  struct Case {
    const char* input;
    const char* expected;  // re-written form
  };
  const Case cases[] = {
      {R"(["\ud800"])", "[\"\xef\xbf\xbd\"]"},
      {R"(["\ud800x"])", "[\"\xef\xbf\xbdx\"]"},
      {R"(["\udc00\ud83d\ude00"])", "[\"\xef\xbf\xbd\xf0\x9f\x98\x80\"]"},
      {"[\"a\xff"
       "b\"]",
       "[\"a\xef\xbf\xbd"
       "b\"]"},
      {"[\"\xc3\"]", "[\"\xef\xbf\xbd\"]"},
      {"[18446744073709551616]", "[18446744073709551616.0]"},
      {"[-9223372036854775809]", "[-9223372036854775808.0]"},
      // A valid pair is left alone.
      {R"(["\ud83d\ude00"])", "[\"\xf0\x9f\x98\x80\"]"},
  };
  for (auto& c : cases) EXPECT_EQ(parseJson(c.input).toJson(), c.expected) << c.input;
  // Text that is not JSON stays an error after cleaning.
  EXPECT_THROW(parseJson("[1e400]"), FormatError);
  // A missing value is a fault in the structure, and cleaning only mends characters and numbers.
  EXPECT_THROW(parseJson(R"({"a":})"), FormatError);
}

TEST(Date, TextOrderAndHash) {
  EXPECT_EQ(Date(2024, 3, 5).toString(), "2024-03-05");
  EXPECT_EQ(Date(800, 1, 1).toString(), "0800-01-01");
  EXPECT_EQ(Date(987, 3, 2).toString(), "0987-03-02");
  EXPECT_LT(Date(2024, 3, 5).compareTo(Date(2024, 3, 6)), 0);
  // The year decides before month and day: January 1 of 2025 is later than December 31 of 2024.
  EXPECT_GT(Date(2025, 1, 1).compareTo(Date(2024, 12, 31)), 0);
  EXPECT_EQ(Date(2024, 3, 5).compareTo(Date(2024, 3, 5)), 0);
  EXPECT_EQ(Date(2024, 3, 5).hashCode(), Date(2024, 3, 5).hashCode());
}

// An offset moves the time to UTC before the date is taken: 23:30 at -02:00 is 01:30 on the 6th,
// and 01:30 at +02:00 is 23:30 on the 4th. A time without an offset keeps the date as written.
TEST(Date, Serializer) {
  EXPECT_EQ(DateSerializer::serialize(Date(2024, 3, 5)).toJson(), "\"2024-03-05\"");
  struct Case {
    const char* text;
    Date expected;
  };
  const Case cases[] = {
      {"2024-03-05", Date(2024, 3, 5)},
      {"2024-03-05T23:30:00-02:00", Date(2024, 3, 6)},
      {"2024-03-05T01:30:00+02:00", Date(2024, 3, 4)},
      {"2024-03-05T23:30:00Z", Date(2024, 3, 5)},
      {"2024-03-05T23:30:00.123456", Date(2024, 3, 5)},
  };
  for (auto& c : cases)
    EXPECT_EQ(DateSerializer::deserialize(JsonValue(c.text)), c.expected) << c.text;
  for (auto bad : {"2024-13-01", "2024-02-30", "yesterday", "2024-03-05T", ""}) {
    EXPECT_THROW(DateSerializer::deserialize(JsonValue(bad)), FormatError) << bad;
  }
  // The digits look like a date, but only a JSON string is accepted.
  EXPECT_THROW(DateSerializer::deserialize(JsonValue(int64_t{20240305})), FormatError);
}

// Reading applies the offset and marks the result as UTC, so 23:30 at -02:00 is written as 01:30
// of the next day. A fraction is filled up to three digits, .5 to .500. With the mark cleared the
// same instant is refused, not converted.
TEST(DateTime, OnlyUtcIsWritten) {
  auto t = DateTimeSerializer::deserialize(JsonValue("2024-03-05T23:30:00.5-02:00"));
  EXPECT_TRUE(t.isUtc);
  EXPECT_EQ(DateTimeSerializer::serialize(t).asString(), "2024-03-06T01:30:00.500Z");
  t.isUtc = false;
  EXPECT_EQ(errorOf([&] { DateTimeSerializer::serialize(t); }),
            "Must be in utc for serialization.");
}
