/*
 * Makes the text that textOf() puts into a record's printed form for doubles, date-times and
 * durations.
 */
#include "plovix/core/misc/value_record.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace plovix::value {

QString doubleText(double v) {
  if (std::isnan(v)) return QStringLiteral("NaN");
  if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  QString s = QString::fromLatin1(buf, ec == std::errc() ? end - buf : 0);
  // to_chars writes a whole number bare, so "1" becomes "1.0"; "1e+21" already has an exponent and
  // stays.
  if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) s += QStringLiteral(".0");
  return s;
}

QString dateTimeText(const QDateTime& v) {
  // An invalid time prints the same as an absent optional.
  if (!v.isValid()) return QStringLiteral("null");
  const bool utc = v.timeSpec() == Qt::UTC;
  return v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
         (utc ? QStringLiteral("Z") : QString());
}

QString durationText(std::chrono::milliseconds v) {
  const int64_t total = v.count();
  // The sign is taken off first, so the remainders below are not negative: -1500 ms gives
  // "-0:00:01.500000".
  const int64_t ms = std::llabs(total);
  const int64_t hours = ms / 3600000;
  const int64_t minutes = ms / 60000 % 60;
  const int64_t seconds = ms / 1000 % 60;
  const int64_t micros = ms % 1000 * 1000;
  return QStringLiteral("%1%2:%3:%4.%5")
      .arg(total < 0 ? QStringLiteral("-") : QString())
      .arg(hours)
      .arg(minutes, 2, 10, QLatin1Char('0'))
      .arg(seconds, 2, 10, QLatin1Char('0'))
      .arg(micros, 6, 10, QLatin1Char('0'));
}

}  // namespace plovix::value
