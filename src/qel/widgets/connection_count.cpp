#include "qel/widgets/connection_count.h"

#include "qel/l10n/compact_number.h"

#include <QLocale>
#include <QWidget>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace qel {

QString formatDecimal(std::int64_t number, const QString& localeTag) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(localeTag.toStdString(), status);
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    locale = icu::Locale::getEnglish();
  }
  const icu::UnicodeString text =
      icu::number::NumberFormatter::withLocale(locale).formatInt(number, status).toString(status);
  if (U_FAILURE(status)) return QString::number(number);
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

ConnectionCountText connectionCountText(std::int64_t count, const QString& localeTag) {
  ConnectionCountText t;
  QString icuName = localeTag;
  icuName.replace(QLatin1Char('-'), QLatin1Char('_'));
  t.compact = formatCompact(count, icuName);
  if (t.compact != QString::number(count)) t.tooltip = formatDecimal(count, localeTag);
  return t;
}

QWidget* ConnectionCount(std::int64_t count, const std::function<QWidget*(const QString&)>& builder,
                         const QWidget* context) {
  const QLocale locale = context ? context->locale() : QLocale();
  const QString tag = locale.name().replace(QLatin1Char('_'), QLatin1Char('-'));
  const ConnectionCountText t = connectionCountText(count, tag);
  QWidget* view = builder(t.compact);
  if (view && t.tooltip) view->setToolTip(*t.tooltip);
  return view;
}

}  // namespace qel
