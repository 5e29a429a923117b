#pragma once
// Mentions and hashtags of a tweet text; built once per thread. The
// look-behind "at least one non-letter" is written as exactly one non-letter,
// which has the same matches and runs on Qt's engine.

#include <QRegularExpression>

namespace plovix {

// "@name" not preceded by a letter; case-insensitive, \w ASCII.
const QRegularExpression& mentionRegex();
// "#tag" or "＃tag" not preceded by a letter, with at least one letter or "_".
const QRegularExpression& hashtagRegex();

}  // namespace plovix
