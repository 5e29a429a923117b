#include "date.h"

#include "errors.h"
#include "hash.h"
#include "json_value.h"

#include <cstdio>
#include <ctime>

namespace ketrion_generated {

namespace {

using namespace std::chrono;

struct Parsed {
  int64_t year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0, micros = 0;
  bool hasZone = false;
  int64_t offsetMinutes = 0;
};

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

bool parseIso(std::string_view s, Parsed& p) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  size_t start = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  size_t yearDigits = i - start;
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
          if (scale > 0) frac += (s[i] - '0') * scale;
          scale /= 10;
          ++i;
          ++n;
        }
        if (n == 0) return false;
        p.micros = frac;
      }
    }
    if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
      p.hasZone = true;
      ++i;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      int64_t sign = s[i++] == '-' ? -1 : 1, oh = 0, om = 0;
      if (!digits(s, i, 2, oh)) return false;
      if (i < s.size() && s[i] == ':') ++i;
      if (i < s.size() && !digits(s, i, 2, om)) return false;
      p.hasZone = true;
      p.offsetMinutes = sign * (oh * 60 + om);
    }
  }
  if (i != s.size()) return false;
  if (p.month < 1 || p.month > 12 || p.day < 1 || p.hour > 24 || p.minute > 59 || p.second > 59)
    return false;
  auto ymd = year_month_day{year{static_cast<int>(p.year)}, month{static_cast<unsigned>(p.month)},
                            day{static_cast<unsigned>(p.day)}};
  return ymd.ok();
}

sys_time<microseconds> civilToUtc(const Parsed& p) {
  auto days =
      sys_days{year_month_day{year{static_cast<int>(p.year)}, month{static_cast<unsigned>(p.month)},
                              day{static_cast<unsigned>(p.day)}}};
  return days + hours{p.hour} + minutes{p.minute} + seconds{p.second} + microseconds{p.micros} -
         minutes{p.offsetMinutes};
}

sys_time<microseconds> localToUtc(const Parsed& p) {
  std::tm tm{};
  tm.tm_year = static_cast<int>(p.year - 1900);
  tm.tm_mon = static_cast<int>(p.month - 1);
  tm.tm_mday = static_cast<int>(p.day);
  tm.tm_hour = static_cast<int>(p.hour);
  tm.tm_min = static_cast<int>(p.minute);
  tm.tm_sec = static_cast<int>(p.second);
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  return time_point_cast<microseconds>(system_clock::from_time_t(t)) + microseconds{p.micros};
}

Parsed parseText(const JsonValue& value) {
  if (value.kind() != JsonValue::Kind::String) throw FormatError("a date must be a JSON string");
  Parsed p;
  if (!parseIso(value.asString(), p)) throw FormatError("Invalid date format " + value.asString());
  return p;
}

}  // namespace

int Date::compareTo(const Date& o) const {
  if (year_ != o.year_) return year_ < o.year_ ? -1 : 1;
  if (month_ != o.month_) return month_ < o.month_ ? -1 : 1;
  if (day_ != o.day_) return day_ < o.day_ ? -1 : 1;
  return 0;
}

uint32_t Date::hashCode() const {
  return hash::ofInt(year_) ^ hash::ofInt(month_) ^ hash::ofInt(day_);
}

std::string Date::toString() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld-%02lld-%02lld", static_cast<long long>(year_),
                static_cast<long long>(month_), static_cast<long long>(day_));
  return buf;
}

JsonValue DateSerializer::serialize(const Date& date) { return JsonValue(date.toString()); }

Date DateSerializer::deserialize(const JsonValue& value) {
  Parsed p = parseText(value);
  if (!p.hasZone) return Date(p.year, p.month, p.day);
  year_month_day ymd{floor<days>(civilToUtc(p))};
  return Date(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
              static_cast<unsigned>(ymd.day()));
}

JsonValue DateTimeSerializer::serialize(const DateTime& value) {
  if (!value.isUtc) throw SerializationError("Must be in utc for serialization.");
  auto dp = floor<days>(value.instant);
  year_month_day ymd{dp};
  hh_mm_ss<microseconds> tod{value.instant - dp};
  int64_t micros = tod.subseconds().count();
  char buf[80];
  int n = std::snprintf(
      buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lld", static_cast<int>(ymd.year()),
      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
      static_cast<long long>(tod.hours().count()), static_cast<long long>(tod.minutes().count()),
      static_cast<long long>(tod.seconds().count()), static_cast<long long>(micros / 1000));
  std::string out(buf, static_cast<size_t>(n));
  if (micros % 1000) {
    std::snprintf(buf, sizeof buf, "%03lld", static_cast<long long>(micros % 1000));
    out += buf;
  }
  out += 'Z';
  return JsonValue(out);
}

DateTime DateTimeSerializer::deserialize(const JsonValue& value) {
  Parsed p = parseText(value);
  return DateTime{p.hasZone ? civilToUtc(p) : localToUtc(p), true};
}

}  // namespace ketrion_generated
