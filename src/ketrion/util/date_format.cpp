#include "ketrion/util/date_format.h"

#include "ketrion_generated/runtime/errors.h"
#include "ketrion_generated/runtime/json_value.h"

#include <array>
#include <cctype>
#include <optional>
#include <regex>
#include <string>

namespace ketrion {

namespace {

using namespace std::chrono;

// A cursor over the text for the fixed pattern "EEE MMM d H:m:s  y".
struct Scanner {
  std::string_view s;
  size_t at = 0;

  bool literal(std::string_view lit) {
    if (s.substr(at, lit.size()) != lit) return false;
    at += lit.size();
    return true;
  }
  std::optional<int64_t> digits() {
    size_t start = at;
    int64_t v = 0;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) && at - start < 12)
      v = v * 10 + (s[at++] - '0');
    if (at == start) return std::nullopt;
    return v;
  }
  // Index of the English name that the text starts with here.
  template <size_t N>
  std::optional<int> name(const std::array<std::string_view, N>& names) {
    for (size_t i = 0; i < N; ++i) {
      auto n = names[i];
      if (s.size() - at < n.size()) continue;
      bool same = true;
      for (size_t k = 0; k < n.size() && same; ++k)
        same = std::tolower(static_cast<unsigned char>(s[at + k])) ==
               std::tolower(static_cast<unsigned char>(n[k]));
      if (same) {
        at += n.size();
        return static_cast<int>(i);
      }
    }
    return std::nullopt;
  }
};

constexpr std::array<std::string_view, 7> kWeekdays{"Mon", "Tue", "Wed", "Thu",
                                                    "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Field values are not range-tested: overflowing days and times roll over.
std::optional<sys_seconds> parsePattern(std::string_view text) {
  Scanner sc{text};
  if (!sc.name(kWeekdays) || !sc.literal(" ")) return std::nullopt;
  auto month = sc.name(kMonths);
  if (!month || !sc.literal(" ")) return std::nullopt;
  auto day = sc.digits();
  if (!day || !sc.literal(" ")) return std::nullopt;
  auto hour = sc.digits();
  if (!hour || !sc.literal(":")) return std::nullopt;
  auto minute = sc.digits();
  if (!minute || !sc.literal(":")) return std::nullopt;
  auto second = sc.digits();
  if (!second || !sc.literal("  ")) return std::nullopt;
  auto year = sc.digits();
  if (!year || *year > 999999) return std::nullopt;
  sys_days base{std::chrono::year(static_cast<int>(*year)) / (*month + 1) / 1};
  return sys_seconds(base) + days(*day - 1) + hours(*hour) + minutes(*minute) + seconds(*second);
}

}  // namespace

ketrion_generated::DateTime dateFormatFromTwitterFormat(std::string_view text) {
  static const std::regex offsetForm("^(.+)(\\+|-)([0-9]{2})([0-9]{2})(.+)$");
  std::string s(text);
  std::smatch m;
  if (std::regex_match(s, m, offsetForm)) {
    if (auto parsed = parsePattern(m.str(1) + m.str(5))) {
      auto offset = minutes(std::stoi(m.str(3)) * 60 + std::stoi(m.str(4)));
      auto instant = m.str(2) == "+" ? *parsed - offset : *parsed + offset;
      return {time_point_cast<microseconds>(instant), true};
    }
  }
  if (text.empty()) throw ketrion_generated::FormatError("Invalid date format");
  return ketrion_generated::DateTimeSerializer::deserialize(ketrion_generated::JsonValue(s));
}

}  // namespace ketrion
