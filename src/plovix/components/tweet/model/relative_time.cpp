/*
 * Turns the time between two instants into a phrase such as "5 minutes ago". The age is first
 * reduced to one step, a unit with a rounded count, and that step is then worded either by ICU,
 * for a language registered with an ICU locale, or with the English words it carries. The registry
 * of languages is passed in by the caller, and setupLocales fills it.
 */
#include "plovix/components/tweet/model/relative_time.h"

#include <QLocale>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>
#include <optional>

namespace plovix {

namespace {

// One step of the scale: either "now", or a count of a unit.
struct Step {
  // When this is set, icuPhrase reads neither count nor unit.
  bool now = false;
  double count = 0;
  UDateRelativeUnit unit = UDAT_RELATIVE_SECONDS;
  // Filled for every step, whatever the language, because it is the fallback when ICU gives no
  // phrase. The word "ago" is added later.
  QString english;  // the middle word in English
};

// The limits rise from line to line, and each return relies on the earlier ones having failed, so
// their order must stay. For example, 89 s gives "a minute", while 90 s is 1.5 minutes and rounds
// to "2 minutes".
Step stepFor(double seconds) {
  const double s = seconds, m = s / 60, h = m / 60, d = h / 24;
  const auto n = [](double v) { return std::round(v); };
  const auto text = [](double v, const char* unit) {
    return QString::number(static_cast<qint64>(v)) + QLatin1Char(' ') + QLatin1String(unit);
  };
  if (s < 45) return {true, 0, UDAT_RELATIVE_SECONDS, QStringLiteral("a moment")};
  if (s < 90) return {false, 1, UDAT_RELATIVE_MINUTES, QStringLiteral("a minute")};
  if (m < 45) return {false, n(m), UDAT_RELATIVE_MINUTES, text(n(m), "minutes")};
  if (m < 90) return {false, 1, UDAT_RELATIVE_HOURS, QStringLiteral("about an hour")};
  // Rounding can reach the limit itself: 23.6 hours reads "24 hours".
  if (h < 24) return {false, n(h), UDAT_RELATIVE_HOURS, text(n(h), "hours")};
  if (h < 48) return {false, 1, UDAT_RELATIVE_DAYS, QStringLiteral("a day")};
  if (d < 30) return {false, n(d), UDAT_RELATIVE_DAYS, text(n(d), "days")};
  if (d < 60) return {false, 1, UDAT_RELATIVE_MONTHS, QStringLiteral("about a month")};
  // A month counts as 30 days, so 75 days is 2.5 and gives "3 months", and 364 days gives "12
  // months".
  if (d < 365) return {false, n(d / 30), UDAT_RELATIVE_MONTHS, text(n(d / 30), "months")};
  if (d / 365 < 2) return {false, 1, UDAT_RELATIVE_YEARS, QStringLiteral("about a year")};
  // A year counts as 365 days: 1000 days is about 2.74 and gives "3 years".
  return {false, n(d / 365), UDAT_RELATIVE_YEARS, text(n(d / 365), "years")};
}

// Returns nothing on any ICU error, which lets the caller fall back to English. The count is
// passed as a positive number, and the direction "last" puts it in the past.
std::optional<QString> icuPhrase(const icu::Locale& locale, const Step& step) {
  UErrorCode status = U_ZERO_ERROR;
  icu::RelativeDateTimeFormatter formatter(locale, status);
  if (U_FAILURE(status)) return std::nullopt;
  icu::UnicodeString out;
  if (step.now)
    formatter.format(UDAT_DIRECTION_PLAIN, UDAT_ABSOLUTE_NOW, out, status);
  else
    formatter.format(step.count, UDAT_DIRECTION_LAST, step.unit, out, status);
  if (U_FAILURE(status)) return std::nullopt;
  // ICU and Qt both hold UTF-16, so the units are copied without conversion. The length is passed
  // because the buffer need not end in a null.
  return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

}  // namespace

QString canonicalLanguageCode(const QString& code) {
  static const QHash<QString, QString> deprecated{{QStringLiteral("iw"), QStringLiteral("he")},
                                                  {QStringLiteral("in"), QStringLiteral("id")},
                                                  {QStringLiteral("ji"), QStringLiteral("yi")},
                                                  {QStringLiteral("jw"), QStringLiteral("jv")},
                                                  {QStringLiteral("mo"), QStringLiteral("ro")}};
  // A code that is not in the table comes back unchanged.
  return deprecated.value(code, code);
}

// The territory is dropped, so de_AT and de_DE both give "de".
QString relativeTimeLanguage(const QLocale& locale) {
  return locale.language() == QLocale::Chinese ? QStringLiteral("zh")
                                               : QLocale::languageToCode(locale.language());
}

const platform::state::Provider<std::shared_ptr<const RelativeTimeLocales>>
    relativeTimeLocalesProvider([](const platform::state::Ref&) {
      auto english = std::make_shared<RelativeTimeLocales>();
      english->setLocaleMessages(QStringLiteral("en"), QString());
      return std::shared_ptr<const RelativeTimeLocales>(std::move(english));
    });

// Registering a code again replaces its locale in place, so codes stay unique and keep the order
// of their first registration.
void RelativeTimeLocales::setLocaleMessages(const QString& code, const QString& icuLocale) {
  for (auto& set : sets_)
    if (set.first == code) {
      set.second = icuLocale;
      return;
    }
  sets_.append({code, icuLocale});
}

std::optional<QString> RelativeTimeLocales::find(const QString& code) const {
  for (const auto& set : sets_)
    if (set.first == code) return set.second;
  return std::nullopt;
}

QStringList RelativeTimeLocales::codes() const {
  QStringList out;
  for (const auto& set : sets_) out << set.first;
  return out;
}

void setupLocales(RelativeTimeLocales& locales) {
  locales.setLocaleMessages(QStringLiteral("en"), QString());
  locales.setLocaleMessages(QStringLiteral("de"), QStringLiteral("de"));
  locales.setLocaleMessages(QStringLiteral("ja"), QStringLiteral("ja"));
  locales.setLocaleMessages(QStringLiteral("th"), QStringLiteral("th"));
  locales.setLocaleMessages(QStringLiteral("zh_CN"), QStringLiteral("zh_CN"));
  locales.setLocaleMessages(QStringLiteral("zh"), QStringLiteral("zh_CN"));
  locales.setLocaleMessages(QStringLiteral("ar"), QStringLiteral("ar"));
}

QString relativeTimePhrase(const QDateTime& createdAt, const QDateTime& now,
                           const QString& languageCode, const RelativeTimeLocales& locales) {
  // A time in the future counts as now.
  const qint64 ms = std::max<qint64>(0, createdAt.msecsTo(now));
  // Fractions of a second count: 44,999 ms is still "a moment", 45,000 ms is "a minute".
  const Step step = stepFor(static_cast<double>(ms) / 1000.0);
  // The match is exact, so "de_AT" finds nothing where only "de" is registered.
  const std::optional<QString> set = locales.find(canonicalLanguageCode(languageCode));
  // English is used in three cases: no set for the code, a set with an empty locale, or a failure
  // in ICU.
  if (set && !set->isEmpty())
    if (auto phrase = icuPhrase(icu::Locale(set->toLatin1().constData()), step)) return *phrase;
  return step.english + QStringLiteral(" ago");
}

// True below one hour; at exactly one hour it is false. A creation time in the future gives a
// negative difference and so counts as true.
bool refreshesEveryMinute(const QDateTime& createdAt, const QDateTime& now) {
  return createdAt.msecsTo(now) < 3600LL * 1000;
}

}  // namespace plovix
