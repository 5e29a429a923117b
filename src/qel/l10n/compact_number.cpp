#include "qel/l10n/compact_number.h"

#include "qel/l10n/message_layer.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace qel {

QString formatCompact(std::int64_t number, const QString& localeName) {
  const QString name = localeName.isEmpty() ? intl::defaultLocale() : localeName;
  const icu::Locale locale(name.toLatin1().constData());
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(locale)
                                      .notation(icu::number::Notation::compactShort())
                                      .formatInt(number, status)
                                      .toString(status);
  if (U_FAILURE(status)) return QString::number(number);
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace qel
