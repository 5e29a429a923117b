/*
 * Finds white space, tag text, URLs and emoji in UTF-16 text, partly with regular expressions and
 * partly with scanners written by hand. Matches are offsets into the caller's text, so the step
 * that replaces lone surrogates must keep the length. removeMatches then cuts such ranges out.
 */
#include "plovix/core/regex/common_regex.h"

#include "plovix/core/misc/string_utils.h"

namespace plovix {

namespace {

// ECMAScript's \s: the white space of isWhiteSpace but U+0085.
bool isClassWhitespace(char16_t c) { return c != 0x85 && isWhiteSpace(c); }

// \w as the expressions here read it (ASCII only), or that white space.
bool isTagTextChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'_' || isClassWhitespace(c);
}

}  // namespace

QString whitespaceClass() {
  // isClassWhitespace's set, written out; a test holds the two together.
  return QStringLiteral(
      "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
      "\\x{205F}\\x{3000}\\x{FEFF}");
}

const QRegularExpression& whitespaceRegex() {
  thread_local const QRegularExpression re(QLatin1Char('[') + whitespaceClass() + QLatin1Char(']'));
  return re;
}

// Tries each ">" in turn. In "<a>Hi</a>" the first is at 2, the run ends at 5 and "Hi" is
// returned. "<a>x-y</a>" gives none, as the run stops at "-" and nothing follows the last ">".
std::optional<QString> firstTagText(QStringView text) {
  for (qsizetype open = text.indexOf(u'>'); open >= 0; open = text.indexOf(u'>', open + 1)) {
    qsizetype end = open + 1;
    while (end < text.size() && isTagTextChar(text[end].unicode())) ++end;
    if (end > open + 1 && text.sliced(end).startsWith(u"</"))
      return text.sliced(open + 1, end - open - 1).toString();
  }
  return std::nullopt;
}

const QRegularExpression& urlRegex() {
  thread_local const QRegularExpression re(QStringLiteral(
      "((https?:www\\.)|(https?:\\/\\/)|(www\\.))[-a-zA-Z0-9@:%._\\+~#=]{1,256}\\.[a-zA-Z0-9]{1,"
      "6}(\\/[-a-zA-Z0-9()@:%_\\+.~#?&\\/=]*)?"));
  return re;
}

QList<TextMatch> emojiMatches(QStringView text) {
  QList<TextMatch> out;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    const char16_t c = text[i].unicode();
    // U+1F600 is the units D83D DE00 and gives one match of length 2. A D83D at the very end has
    // no second unit and is passed over. An emoji sequence joined by U+200D gives several matches,
    // the joiner being one of them.
    if (c == 0xA9 || c == 0xAE || (c >= 0x2000 && c <= 0x3300)) {
      out.append({i, 1});
      i += 1;
    } else if ((c == 0xD83C || c == 0xD83D || c == 0xD83E) && i + 1 < n &&
               text[i + 1].unicode() >= 0xD000 && text[i + 1].unicode() <= 0xDFFF) {
      out.append({i, 2});
      i += 2;
    } else {
      i += 1;
    }
  }
  return out;
}

QString withoutLoneSurrogates(QStringView text) {
  QString out = text.toString();
  const qsizetype n = out.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = out[i];
    if (c.isHighSurrogate() && i + 1 < n && out[i + 1].isLowSurrogate()) {
      // Steps over the low half of a valid pair, which the next pass would otherwise take for a
      // lone one and replace.
      ++i;
    } else if (c.isSurrogate()) {
      out[i] = QChar(QChar::ReplacementCharacter);
    }
  }
  return out;
}

QList<TextMatch> allMatches(const QRegularExpression& pattern, QStringView text) {
  QList<TextMatch> out;
  const QString subject = withoutLoneSurrogates(text);
  auto it = pattern.globalMatch(subject);
  while (it.hasNext()) {
    const auto m = it.next();
    out.append({m.capturedStart(0), m.capturedLength(0)});
  }
  return out;
}

std::optional<QString> firstMatch(const QRegularExpression& pattern, QStringView text) {
  const QString subject = withoutLoneSurrogates(text);
  const auto m = pattern.match(subject);
  if (!m.hasMatch()) return std::nullopt;
  // Cut from the caller's text, not from the cleaned copy, so a lone surrogate inside the match is
  // kept.
  return text.mid(m.capturedStart(0), m.capturedLength(0)).toString();
}

// Matches must be in ascending order without overlap, since `at` moves only forward. Removing {1,
// 2} and {4, 1} from "abcdef" keeps "a", "d" and "f".
QString removeMatches(QStringView text, const QList<TextMatch>& matches) {
  QString out;
  out.reserve(text.size());
  qsizetype at = 0;
  for (const auto& m : matches) {
    out += text.mid(at, m.start - at);
    at = m.end();
  }
  out += text.mid(at);
  return out;
}

}  // namespace plovix
