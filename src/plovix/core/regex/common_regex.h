#pragma once
// Shared regular expressions. Each is built once per thread on first use, so
// a background worker never shares one with the UI loop. Qt's engine cannot
// match lone surrogates, so `emojiRegex` is a code-unit scanner and the
// others match text whose lone surrogates became U+FFFD (same length, same
// indices).

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>

namespace plovix {

struct TextMatch {
  qsizetype start = 0;
  qsizetype length = 0;
  qsizetype end() const { return start + length; }
  bool operator==(const TextMatch&) const = default;
};

// The character-class body of the white space that ECMAScript's \s means.
QString whitespaceClass();

// "\s" written out as that class.
const QRegularExpression& whitespaceRegex();
// The first run of word characters (ASCII) and white space after ">" and
// before "</": the name inside a tag. Read by hand, as it runs for every
// tweet.
std::optional<QString> firstTagText(QStringView text);
// One URL, with or without a scheme.
const QRegularExpression& urlRegex();

// The emoji pattern over UTF-16 code units: U+00A9, U+00AE, one unit in
// U+2000..U+3300, or U+D83C/U+D83D/U+D83E followed by a unit in
// U+D000..U+DFFF. Matches in order, non-overlapping.
QList<TextMatch> emojiMatches(QStringView text);

// The same text with every lone surrogate replaced by U+FFFD.
QString withoutLoneSurrogates(QStringView text);
// Every non-overlapping match of the pattern, lone surrogates allowed.
QList<TextMatch> allMatches(const QRegularExpression& pattern, QStringView text);
// The first match's text, or none.
std::optional<QString> firstMatch(const QRegularExpression& pattern, QStringView text);
// The text with the given matches removed.
QString removeMatches(QStringView text, const QList<TextMatch>& matches);

}  // namespace plovix
