#pragma once
// Shared pieces of the conversions from web API records (internal).

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>

namespace plovix::from_v3 {

inline QString text(const std::string& v) { return QString::fromStdString(v); }
// Absent texts become "".
inline QString text(const std::optional<std::string>& v) {
  return v ? QString::fromStdString(*v) : QString();
}
inline std::optional<QString> optionalText(const std::optional<std::string>& v) {
  if (!v) return std::nullopt;
  return QString::fromStdString(*v);
}
// The service's creation time; throws the date parser's error.
QDateTime serviceDate(const std::string& text);

}  // namespace plovix::from_v3
