#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace qel {

// A follower or following count in the locale's compact form, with the
// exact number (grouped) as a tooltip when the compact form rounds it.
struct ConnectionCountText {
  QString compact;
  std::optional<QString> tooltip;
};
// `localeTag`: a language tag such as "en-US".
ConnectionCountText connectionCountText(std::int64_t count, const QString& localeTag);

// The view `builder` makes of the compact text, with the tooltip set; the
// locale is the context's.
QWidget* ConnectionCount(std::int64_t count, const std::function<QWidget*(const QString&)>& builder,
                         const QWidget* context);

// A number in a locale's decimal pattern, with grouping.
QString formatDecimal(std::int64_t number, const QString& localeTag);

}  // namespace qel
