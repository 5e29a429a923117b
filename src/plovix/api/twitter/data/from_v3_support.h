#pragma once
// Shared pieces of the conversions from web API records (internal).

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>

namespace plovix::from_v3 {

// The conversion makes room for as many UTF-16 units as the text has UTF-8
// bytes: a text of other scripts would keep two or three times the room it
// needs for as long as its tweet is listed.
inline QString text(const std::string& v) {
  QString s = QString::fromStdString(v);
  if (qsizetype(v.size()) - s.size() > 8) s.squeeze();
  return s;
}
// Absent texts become "".
inline QString text(const std::optional<std::string>& v) { return v ? text(*v) : QString(); }
inline std::optional<QString> optionalText(const std::optional<std::string>& v) {
  if (!v) return std::nullopt;
  return text(*v);
}
// The service's creation time; throws the date parser's error.
QDateTime serviceDate(const std::string& text);

}  // namespace plovix::from_v3
