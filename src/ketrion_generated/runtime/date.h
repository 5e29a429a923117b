#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ketrion_generated {

class JsonValue;

// A calendar date: an ordinary immutable value.
class Date {
 public:
  Date(int64_t year, int64_t month, int64_t day) : year_(year), month_(month), day_(day) {}
  int64_t year() const { return year_; }
  int64_t month() const { return month_; }
  int64_t day() const { return day_; }

  int compareTo(const Date& o) const;
  bool operator==(const Date& o) const = default;
  uint32_t hashCode() const;
  // 2024-03-05; the year padded to four digits, its sign in front
  // (0800-01-01, -0044-03-15), so the reader takes it back.
  std::string toString() const;

 private:
  int64_t year_, month_, day_;
};

// A moment with the knowledge of whether it was given in UTC.
struct DateTime {
  std::chrono::sys_time<std::chrono::microseconds> instant;
  bool isUtc = true;
  bool operator==(const DateTime&) const = default;
};

// Days from 1970-01-01 to a proleptic Gregorian date; exact for any year
// of up to a few million, so callers range-test the result, not the year.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day);

// The instant `seconds` from the epoch plus `micros` (0 to 999999); empty when
// a DateTime cannot hold it.
std::optional<std::chrono::sys_time<std::chrono::microseconds>> utcInstant(int64_t seconds,
                                                                           int64_t micros);

// The JSON codec of Date, wire name "Date".
struct DateSerializer {
  static constexpr std::string_view kWireName = "Date";
  static JsonValue serialize(const Date& date);
  // A date, or a date-time with an optional zone (converted to UTC first);
  // FormatError for anything else.
  static Date deserialize(const JsonValue& value);
};

// The ISO-8601 date-time codec, wire name "DateTime".
struct DateTimeSerializer {
  static constexpr std::string_view kWireName = "DateTime";
  // Throws SerializationError unless the value is in UTC.
  static JsonValue serialize(const DateTime& value);
  // Converts to UTC; a text without a zone is local time.
  static DateTime deserialize(const JsonValue& value);
};

}  // namespace ketrion_generated
