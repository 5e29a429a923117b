#include "ketrion/util/date_format.h"

#include "ketrion_generated/runtime/errors.h"
#include "ketrion_generated/runtime/json_value.h"

#include <array>
#include <cctype>
#include <optional>
#include <string>

namespace ketrion {

namespace {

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
// The counts have at most 12 digits, so the sum stays far inside int64.
std::optional<int64_t> parsePattern(std::string_view text) {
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
  int64_t dayCount = ketrion_generated::daysFromCivil(*year, *month + 1, 1) + *day - 1;
  return dayCount * 86400 + *hour * 3600 + *minute * 60 + *second;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The offset form "^(.+)([+-])([0-9]{2})([0-9]{2})(.+)$", scanned by hand:
// a regular expression recurses once per character and long text overflows
// the stack. The first group is greedy, so the offset is the last sign and
// four digits that leave a character after them.
struct OffsetForm {
  std::string rest;  // the text before the offset joined to the text after it
  int64_t offsetSeconds = 0;
};

std::optional<OffsetForm> matchOffsetForm(std::string_view text) {
  // "." matches neither line break, so neither may appear anywhere.
  if (text.find_first_of("\n\r") != std::string_view::npos || text.size() < 7) return std::nullopt;
  for (size_t at = text.size() - 6; at >= 1; --at) {
    char sign = text[at];
    if ((sign == '+' || sign == '-') && isDigit(text[at + 1]) && isDigit(text[at + 2]) &&
        isDigit(text[at + 3]) && isDigit(text[at + 4])) {
      int64_t hours = (text[at + 1] - '0') * 10 + (text[at + 2] - '0');
      int64_t minutes = (text[at + 3] - '0') * 10 + (text[at + 4] - '0');
      int64_t offset = (hours * 60 + minutes) * 60;
      return OffsetForm{std::string(text.substr(0, at)) + std::string(text.substr(at + 5)),
                        sign == '+' ? offset : -offset};
    }
  }
  return std::nullopt;
}

}  // namespace

ketrion_generated::DateTime dateFormatFromTwitterFormat(std::string_view text) {
  if (auto form = matchOffsetForm(text)) {
    if (auto seconds = parsePattern(form->rest)) {
      if (auto instant = ketrion_generated::utcInstant(*seconds - form->offsetSeconds, 0))
        return {*instant, true};
    }
  }
  if (text.empty()) throw ketrion_generated::FormatError("Invalid date format");
  return ketrion_generated::DateTimeSerializer::deserialize(
      ketrion_generated::JsonValue(std::string(text)));
}

}  // namespace ketrion
