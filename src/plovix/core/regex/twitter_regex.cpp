/*
 * Compiles both patterns on a thread's first call and hands out references to that thread's own
 * copies, so a reference must not outlive its thread.
 */
#include "plovix/core/regex/twitter_regex.h"

namespace plovix {

namespace {
// Only letters block a match: "1@bob" matches at the "@", "a@bob" does not.
const QString kNotAfterLetter = QStringLiteral("(?<=[^\\p{L}]|_|^)");
}  // namespace

const QRegularExpression& mentionRegex() {
  thread_local const QRegularExpression re(kNotAfterLetter + QStringLiteral("(@{1}\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
  return re;
}

const QRegularExpression& hashtagRegex() {
  // "." of a non-dot-all pattern: anything but the four line terminators.
  thread_local const QRegularExpression re(
      kNotAfterLetter + QStringLiteral("(?=[^\\n\\r\\x{2028}\\x{2029}]{2,140})(#|\\x{FF03}){1}"
                                       "([0-9_\\p{L}]*[_\\p{L}][0-9_\\p{L}]*)"),
      QRegularExpression::CaseInsensitiveOption);
  return re;
}

}  // namespace plovix
