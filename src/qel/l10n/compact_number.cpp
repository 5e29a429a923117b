/*
 * Formats integers in ICU's short compact notation. Both entry points take the caller's locale or
 * else the message layer's default, and share one helper that builds a formatter and one that runs
 * it. CompactNumberFormat keeps its formatter in a block shared by its copies.
 */
#include "qel/l10n/compact_number.h"

#include "qel/l10n/message_layer.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <optional>

namespace qel {

namespace {

icu::number::LocalizedNumberFormatter compactFormatter(const QString& name) {
  return icu::number::NumberFormatter::withLocale(icu::Locale(name.toLatin1().constData()))
      .notation(icu::number::Notation::compactShort());
}

QString format(const icu::number::LocalizedNumberFormatter& formatter, std::int64_t number) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = formatter.formatInt(number, status).toString(status);
  // When ICU fails the plain digits are shown, so 1234 gives "1234".
  if (U_FAILURE(status)) return QString::number(number);
  // ICU and Qt strings both hold UTF-16, so the units are copied unconverted, by length.
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace

QString formatCompact(std::int64_t number, const QString& localeName) {
  return format(compactFormatter(localeName.isEmpty() ? intl::defaultLocale() : localeName),
                number);
}

struct CompactNumberFormat::Formatter {
  QString name;
  std::optional<icu::number::LocalizedNumberFormatter> formatter;
};

CompactNumberFormat::CompactNumberFormat(QString localeName)
    : localeName_(std::move(localeName)), formatter_(std::make_shared<Formatter>()) {}

QString CompactNumberFormat::operator()(std::int64_t number) const {
  // The default locale follows the language the user picks.
  const QString name = localeName_.isEmpty() ? intl::defaultLocale() : localeName_;
  // Built on the first call and again when the locale name changes, for all copies at once.
  if (!formatter_->formatter || formatter_->name != name) {
    formatter_->name = name;
    formatter_->formatter = compactFormatter(name);
  }
  return format(*formatter_->formatter, number);
}

}  // namespace qel
