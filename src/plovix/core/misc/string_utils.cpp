/*
 * Trims, changes case, counts characters and formats durations and colours for display, with no
 * state kept between calls. The trimming functions share one white-space test, and the character
 * count and the initial share one walk over grapheme boundaries. The other functions stand alone.
 */
#include "plovix/core/misc/string_utils.h"

#include <QTextBoundaryFinder>
#include <unicode/ustring.h>

#include <cstdlib>
#include <vector>

namespace plovix {

// One code unit is enough, as every listed character lies below U+10000; half of a surrogate pair
// never matches.
bool isWhiteSpace(char16_t c) {
  return (c >= 9 && c <= 13) || c == 32 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

QString trimWhiteSpace(QStringView text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && isWhiteSpace(text[begin].unicode())) ++begin;
  while (end > begin && isWhiteSpace(text[end - 1].unicode())) --end;
  // A text of white space alone leaves begin equal to end and gives an empty string.
  return text.mid(begin, end - begin).toString();
}

QString toLowerCase(QStringView text) {
  if (text.isEmpty()) return {};
  auto* src = reinterpret_cast<const UChar*>(text.utf16());
  const auto len = static_cast<int32_t>(text.size());
  // Lower-casing may lengthen a text (U+0130 becomes two units).
  std::vector<UChar> out(static_cast<size_t>(len) + 16);
  UErrorCode status = U_ZERO_ERROR;
  // The empty locale selects the root rules, so "I" becomes "i" on a Turkish system too; a null
  // locale would mean the system's own.
  int32_t n = u_strToLower(out.data(), static_cast<int32_t>(out.size()), src, len, "", &status);
  // On overflow, n holds the full length needed, so one retry with exactly that size is enough.
  // The missing terminator then is only a warning, which U_FAILURE does not count.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.resize(static_cast<size_t>(n));
    status = U_ZERO_ERROR;
    n = u_strToLower(out.data(), n, src, len, "", &status);
  }
  if (U_FAILURE(status)) return text.toString().toLower();
  // The length is n because the vector usually has spare room at its end.
  return QString(reinterpret_cast<const QChar*>(out.data()), n);
}

namespace {

// Calls `boundary` with the end of each grapheme cluster of `text` in turn,
// until it returns false. Qt's own boundaries, which its text layout already
// uses: a break iterator of the Unicode library would load its rules and
// code with the first card that shows a name's initial.
template <class F>
void forEachGraphemeEnd(QStringView text, F boundary) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
  // The finder starts at 0 and moves before it reports, so the first value is the end of the first
  // cluster; -1 means the text is used up.
  for (qsizetype p = finder.toNextBoundary(); p != -1; p = finder.toNextBoundary())
    if (!boundary(p)) break;
}

}  // namespace

// An "e" followed by a combining accent counts as one, though it is two code units.
qsizetype graphemeClusterCount(QStringView text) {
  if (text.isEmpty()) return 0;
  qsizetype count = 0;
  forEachGraphemeEnd(text, [&count](qsizetype) { return ++count, true; });
  return count;
}

QString initialOf(QStringView name) {
  if (name.isEmpty()) return {};
  // A whole character: half of a surrogate pair or a letter without its
  // accent draws as something else.
  qsizetype end = name.size();
  // Returning false after the first boundary stops the walk, so a long name costs no more than a
  // short one.
  forEachGraphemeEnd(name, [&end](qsizetype p) { return end = p, false; });
  // Upper-casing comes after the cut and may lengthen the result: "ß" gives "SS".
  return name.left(end).toString().toUpper();
}

QString parseHtmlEntities(const QString& text) {
  QString out = text;
  // As the ampersand goes first, "&amp;lt;" turns into "&lt;" here and into "<" in the next pass.
  out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  return out;
}

QString trimOne(const QString& text, bool trimEnd) {
  // Removing one unit cannot split a surrogate pair, since the white-space test matches whole
  // characters only. "a" with two spaces keeps one of them.
  if (trimEnd && !text.isEmpty() && isWhiteSpace(text.back().unicode())) return text.chopped(1);
  return text;
}

QString prettyPrintDuration(std::chrono::milliseconds duration) {
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(duration).count();
  // The absolute value keeps a second minus sign out: -65 seconds prints as "-1:05". 3,725,000 ms
  // print as "62:05".
  const auto seconds =
      std::llabs(std::chrono::duration_cast<std::chrono::seconds>(duration).count() % 60);
  return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
}

QString prettyPrintDurationDifference(std::chrono::milliseconds duration) {
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(duration).count();
  const auto wholeSeconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
  // Fractions are cut, not rounded, so 59,999 ms still reads "59 seconds".
  if (minutes == 0) return QStringLiteral("%1 seconds").arg(wholeSeconds);
  return QStringLiteral("%1:%2 minutes")
      .arg(minutes)
      .arg(std::llabs(wholeSeconds % 60), 2, 10, QLatin1Char('0'));
}

QString removePrependedSymbol(const QString& text, const QList<QString>& symbols) {
  // The order of the list decides, not the length: with "@" before "@@", the text "@@a" becomes
  // "@a". At most one symbol is removed.
  for (const auto& symbol : symbols)
    if (text.startsWith(symbol)) return text.mid(symbol.size());
  return text;
}

std::optional<QString> prependIfMissing(const QString& value, const QString& prefix,
                                        const QList<QString>& prefixes) {
  if (value.isEmpty()) return value;
  for (const auto& p : prefixes) {
    if (value.startsWith(p)) {
      // With "@" as prefix and in the list, "@" alone gives no value, "@name" stays and "name"
      // becomes "@name". An empty value was returned above and so stays distinct from no value.
      if (value.size() == p.size()) return std::nullopt;
      return value;
    }
  }
  return prefix + value;
}

QString colorValueToDisplayHex(uint32_t argb, bool displayOpacity) {
  const QString hex = QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
  if (!displayOpacity) return hex;
  const uint32_t alpha = argb >> 24;
  if (alpha == 0) return QStringLiteral("transparent");
  // The division rounds down: alpha 128 gives 50 and 254 gives 99. Alpha 1 shows as 0%, since only
  // alpha 0 is called transparent.
  return QStringLiteral("%1 · %2%").arg(hex).arg(alpha * 100 / 255);
}

}  // namespace plovix
