/*
 * Converts between ISO 8601 text in JSON strings and two values, a calendar date and a UTC instant
 * in microseconds. Reading goes through parseIso into a Parsed, whose fields become a day count
 * and then seconds from the epoch; writing runs the same arithmetic backwards. Text with an offset
 * is shifted to UTC. Without one, a date keeps its written fields, while a date-time is taken as
 * local time of the machine. Text that does not parse ends in a FormatError.
 */
#include "date.h"

#include "errors.h"
#include "hash.h"
#include "json_value.h"

#include <cstdio>
#include <ctime>
#include <limits>

namespace ketrion_generated {

namespace {

using namespace std::chrono;

struct Parsed {
  int64_t year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0, micros = 0;
  bool hasZone = false;
  int64_t offsetMinutes = 0;
};

// Reads exactly n digits. On failure neither i nor out has changed.
bool digits(std::string_view s, size_t& i, size_t n, int64_t& out) {
  if (i + n > s.size()) return false;
  int64_t v = 0;
  for (size_t k = 0; k < n; ++k) {
    char c = s[i + k];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  i += n;
  return true;
}

bool isLeap(int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int64_t daysInMonth(int64_t y, int64_t m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

bool parseIso(std::string_view s, Parsed& p) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  size_t start = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  size_t yearDigits = i - start;
  // The year's length is measured first because digits() needs an exact count; the limit of six
  // also bounds all later arithmetic.
  if (yearDigits < 4 || yearDigits > 6) return false;
  i = start;
  if (!digits(s, i, yearDigits, p.year)) return false;
  if (negative) p.year = -p.year;
  if (i >= s.size() || s[i++] != '-') return false;
  if (!digits(s, i, 2, p.month) || i >= s.size() || s[i++] != '-' || !digits(s, i, 2, p.day))
    return false;
  if (i < s.size() && (s[i] == 'T' || s[i] == 't' || s[i] == ' ')) {
    ++i;
    if (!digits(s, i, 2, p.hour) || i >= s.size() || s[i++] != ':' || !digits(s, i, 2, p.minute))
      return false;
    if (i < s.size() && s[i] == ':') {
      ++i;
      if (!digits(s, i, 2, p.second)) return false;
      if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        ++i;
        int64_t scale = 100000, frac = 0;
        size_t n = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
          // Digits past the sixth are consumed but dropped, as scale has reached 0 by then: ".5"
          // gives 500000 and ".1234567" gives 123456.
          if (scale > 0) frac += (s[i] - '0') * scale;
          scale /= 10;
          ++i;
          ++n;
        }
        if (n == 0) return false;
        p.micros = frac;
      }
    }
    // A zone is looked for only after a time. In "2018-10-10Z" the Z stays unread, and the test
    // for leftover text rejects it.
    if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
      p.hasZone = true;
      ++i;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      int64_t sign = s[i++] == '-' ? -1 : 1, oh = 0, om = 0;
      if (!digits(s, i, 2, oh)) return false;
      // Both the colon and the minutes are optional: "+05" gives 300 minutes, "+0530" and "+05:30"
      // give 330.
      if (i < s.size() && s[i] == ':') ++i;
      if (i < s.size() && !digits(s, i, 2, om)) return false;
      if (oh > 23 || om > 59) return false;
      p.hasZone = true;
      p.offsetMinutes = sign * (oh * 60 + om);
    }
  }
  if (i != s.size()) return false;
  // The month must be tested before daysInMonth is called, since that indexes its table with m - 1
  // unchecked.
  if (p.month < 1 || p.month > 12 || p.day < 1 || p.day > daysInMonth(p.year, p.month))
    return false;
  // 24:00 is the end of the day, nothing later.
  if (p.hour == 24) return p.minute == 0 && p.second == 0 && p.micros == 0;
  return p.hour < 24 && p.minute <= 59 && p.second <= 59;
}

// Seconds from the epoch of the fields read as UTC, the offset taken off;
// the years of four to six digits keep this far inside int64.
int64_t civilSeconds(const Parsed& p) {
  // Hour 24 needs no special case, as it carries into the next day. For 1970-01-02T01:00+02:00 the
  // sum is 86400 + 3600 - 7200 = 82800, which is 23:00 on 1 January in UTC.
  return daysFromCivil(p.year, p.month, p.day) * 86400 + p.hour * 3600 + p.minute * 60 + p.second -
         p.offsetMinutes * 60;
}

// Rounds down where / rounds towards zero, for positive b, so rest lies in 0 to b - 1 before the
// epoch too: -1 second by 86400 gives day -1 and rest 86399.
int64_t floorDiv(int64_t a, int64_t b, int64_t& rest) {
  int64_t q = a / b;
  rest = a % b;
  if (rest < 0) {
    rest += b;
    --q;
  }
  return q;
}

// The calendar date of a day count (inverse of daysFromCivil).
void civilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  // Counts from 1 March of year 0, so that a leap day comes last in its year. Day 0 becomes
  // 719468: era 4, day 135080 of the era, year 369 of the era, day 306 of that year, hence month
  // index 10 and 1 January 1970.
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2);
}

std::optional<sys_time<microseconds>> localToUtc(const Parsed& p) {
  std::tm tm{};
  tm.tm_year = static_cast<int>(p.year - 1900);
  tm.tm_mon = static_cast<int>(p.month - 1);
  tm.tm_mday = static_cast<int>(p.day);
  tm.tm_hour = static_cast<int>(p.hour);
  tm.tm_min = static_cast<int>(p.minute);
  tm.tm_sec = static_cast<int>(p.second);
  // A negative value lets mktime work out whether daylight saving time applies.
  tm.tm_isdst = -1;
  // The result -1 is mktime's error value but also a real time, one second before the epoch, so it
  // is judged by its distance from the same fields read as UTC.
  std::time_t t = std::mktime(&tm);
  // A zone is never a day or more off UTC; anything else is mktime failing.
  int64_t asUtc = civilSeconds(p);
  if (t < asUtc - 86400 || t > asUtc + 86400) return std::nullopt;
  return utcInstant(static_cast<int64_t>(t), p.micros);
}

Parsed parseText(const JsonValue& value) {
  if (value.kind() != JsonValue::Kind::String) throw FormatError("a date must be a JSON string");
  Parsed p;
  if (!parseIso(value.asString(), p)) throw FormatError("Invalid date format " + value.asString());
  return p;
}

}  // namespace

int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
  // January and February count as the end of the year before, which puts the leap day last. The
  // month must be 1 to 12, but the day enters as a plain sum and may lie outside its month.
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yoe = year - era * 400;
  int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::optional<sys_time<microseconds>> utcInstant(int64_t seconds, int64_t micros) {
  // One second below the largest whole count leaves room to add micros, which must stay under a
  // second. The range is about 292,000 years either way, so a year such as 999999 parses but has
  // no instant.
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 1000000 - 1;
  if (seconds < -kLimit || seconds > kLimit) return std::nullopt;
  return sys_time<microseconds>{microseconds{seconds * 1000000 + micros}};
}

int Date::compareTo(const Date& o) const {
  if (year_ != o.year_) return year_ < o.year_ ? -1 : 1;
  if (month_ != o.month_) return month_ < o.month_ ? -1 : 1;
  if (day_ != o.day_) return day_ < o.day_ ? -1 : 1;
  return 0;
}

uint32_t Date::hashCode() const {
  // XOR ignores which field a number came from: 3 April and 4 March of one year share a hash.
  return hash::ofInt(year_) ^ hash::ofInt(month_) ^ hash::ofInt(day_);
}

namespace {

// The year with at least four digits, the sign outside the padding.
std::string yearText(int64_t year) {
  char buf[32];
  // The magnitude as unsigned: the most negative year has no positive twin.
  unsigned long long magnitude = year < 0 ? 0ULL - static_cast<unsigned long long>(year)
                                          : static_cast<unsigned long long>(year);
  std::snprintf(buf, sizeof buf, "%s%04llu", year < 0 ? "-" : "", magnitude);
  return buf;
}

}  // namespace

std::string Date::toString() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "-%02lld-%02lld", static_cast<long long>(month_),
                static_cast<long long>(day_));
  return yearText(year_) + buf;
}

JsonValue DateSerializer::serialize(const Date& date) { return JsonValue(date.toString()); }

Date DateSerializer::deserialize(const JsonValue& value) {
  Parsed p = parseText(value);
  // With an offset the day itself may change: 2018-10-10T01:00+02:00 becomes 9 October.
  if (!p.hasZone) return Date(p.year, p.month, p.day);
  int64_t rest = 0, y = 0, m = 0, d = 0;
  civilFromDays(floorDiv(civilSeconds(p), 86400, rest), y, m, d);
  // Shifting to UTC may cross into a year of seven digits, which no text holds.
  if (y < -999999 || y > 999999) throw FormatError("Invalid date format " + value.asString());
  return Date(y, m, d);
}

JsonValue DateTimeSerializer::serialize(const DateTime& value) {
  if (!value.isUtc) throw SerializationError("Must be in utc for serialization.");
  // Plain integer arithmetic: chrono's calendar holds 16-bit years only.
  int64_t micros = 0, secondOfDay = 0, y = 0, m = 0, d = 0;
  // Flooring keeps micros non-negative before the epoch: -1 microsecond splits into second -1 and
  // 999999, written as 23:59:59.999999 on 31 December 1969.
  int64_t seconds = floorDiv(value.instant.time_since_epoch().count(), 1000000, micros);
  civilFromDays(floorDiv(seconds, 86400, secondOfDay), y, m, d);
  char buf[80];
  std::snprintf(buf, sizeof buf, "-%02lld-%02lldT%02lld:%02lld:%02lld.%03lld",
                static_cast<long long>(m), static_cast<long long>(d),
                static_cast<long long>(secondOfDay / 3600),
                static_cast<long long>(secondOfDay / 60 % 60),
                static_cast<long long>(secondOfDay % 60), static_cast<long long>(micros / 1000));
  std::string out = yearText(y) + buf;
  // Milliseconds are always written, the last three digits only when they are not zero: 500000
  // gives ".500", 500001 gives ".500001".
  if (micros % 1000) {
    std::snprintf(buf, sizeof buf, "%03lld", static_cast<long long>(micros % 1000));
    out += buf;
  }
  out += 'Z';
  return JsonValue(out);
}

DateTime DateTimeSerializer::deserialize(const JsonValue& value) {
  Parsed p = parseText(value);
  auto instant = p.hasZone ? utcInstant(civilSeconds(p), p.micros) : localToUtc(p);
  if (!instant) throw FormatError("Invalid date format " + value.asString());
  return DateTime{*instant, true};
}

}  // namespace ketrion_generated
