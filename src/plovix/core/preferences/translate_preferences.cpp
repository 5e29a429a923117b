/*
 * Holds two separate choices under global keys: the language to translate into, and the interface
 * language. Each has a record read from the store, a notifier that sets the state before it
 * writes, and a provider. The translation side works with the translator's codes; the interface
 * side looks up country codes in a fixed list and falls back to the system locale when none
 * matches.
 */
#include "plovix/core/preferences/translate_preferences.h"

#include "plovix/api/translate/translate_languages.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/typed_reads.h"

namespace plovix {

using namespace prefs;
using platform::state::Ref;

namespace {
// The old default "US" is a country, no code of the translator's table:
// it stands for English, and is shown and sent as such.
QString tableCode(const QString& code) {
  return code == QLatin1String("US") ? QStringLiteral("en") : code;
}
}  // namespace

// A chosen code wins over the interface locale, and English stands in when that locale maps to no
// code. tableCode is needed here as well as in read, because the setter puts its argument into the
// state unconverted.
QString TranslatePreferences::activeTranslateLanguage(const QLocale& interfaceLocale) const {
  if (!translateLanguage.isEmpty()) return tableCode(translateLanguage);
  return translateLanguageFromLocale(interfaceLocale).value_or(QStringLiteral("en"));
}

TranslatePreferences TranslatePreferences::read(const platform::Preferences& p) {
  // Converts only the value in memory; the stored text stays until the setter writes.
  return {tableCode(readString(p, "translateLanguage", QStringLiteral("en")))};
}

QString TranslatePreferences::toString() const {
  return QStringLiteral("TranslatePreferences(translateLanguage: %1)").arg(translateLanguage);
}

TranslatePreferencesNotifier::TranslatePreferencesNotifier(platform::Preferences prefs)
    : PreferenceNotifier(prefs, TranslatePreferences::read(prefs)) {}

void TranslatePreferencesNotifier::setTranslateLanguage(const QString& code) {
  put(&TranslatePreferences::translateLanguage, "translateLanguage", code);
}

QString LocaleLanguage::toString() const {
  return QStringLiteral("LocaleLanguage(locale: %1, name: %2)").arg(locale.name(), name);
}

// Both lookups below return the first entry with a matching country, so a second language for a
// country already listed would not be found by them.
const std::vector<LocaleLanguage>& kSupportedLocale() {
  static const std::vector<LocaleLanguage> list{
      {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("English")},
      {QLocale(QLocale::Chinese, QLocale::China), QString::fromUtf8("中文")},
      {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("Deutsch")},
      {QLocale(QLocale::Thai, QLocale::Thailand), QString::fromUtf8("ไทย")},
      {QLocale(QLocale::Japanese, QLocale::Japan), QString::fromUtf8("日本語")},
  };
  return list;
}

LocaleLanguage systemLocaleLanguage() { return {QLocale::system(), QStringLiteral("System")}; }

namespace {
QString countryOf(const QLocale& locale) { return QLocale::territoryToCode(locale.territory()); }
}  // namespace

// Codes must match exactly: "DE" finds Deutsch, while "de" gives the system entry.
LocaleLanguage localeFromCountryCode(const QString& code) {
  if (code.isEmpty()) return systemLocaleLanguage();
  for (const auto& entry : kSupportedLocale())
    if (countryOf(entry.locale) == code) return entry;
  return systemLocaleLanguage();
}

// The country alone decides, not the language: a Spanish locale of the United States gives
// English, and an Austrian one gives the system entry, as no entry has that country.
LocaleLanguage localeFromLocale(const QLocale& locale) {
  const QString country = countryOf(locale);
  for (const auto& entry : kSupportedLocale())
    if (countryOf(entry.locale) == country) return entry;
  return systemLocaleLanguage();
}

LocalePreferences LocalePreferences::read(const platform::Preferences& p) {
  return {localeFromCountryCode(readString(p, "localeLanguage", QString()))};
}

QString LocalePreferences::toString() const {
  return QStringLiteral("LocalePreferences(selectLocale: %1)").arg(selectLocale.toString());
}

LocalePreferencesNotifier::LocalePreferencesNotifier(platform::Preferences prefs)
    : PreferenceNotifier(prefs, LocalePreferences::read(prefs)) {}

// The state takes the entry found, but the store takes the code as passed, which read looks up
// again later. put does not fit, since it writes the same value that it sets in the record.
void LocalePreferencesNotifier::setLocaleLanguage(const QString& countryCode) {
  setState({localeFromCountryCode(countryCode)});
  write(QStringLiteral("localeLanguage"), countryCode);
}

const platform::state::StateNotifierProvider<TranslatePreferencesNotifier>
    translatePreferencesProvider(
        [](const Ref& ref) {
          // The prefix is empty, so the choice does not change with the signed-in user.
          return std::make_shared<TranslatePreferencesNotifier>(
              ref.watch(*preferencesProvider(QString())));
        },
        {QStringLiteral("TranslatePreferencesProvider")});

const platform::state::StateNotifierProvider<LocalePreferencesNotifier> localePreferencesProvider(
    [](const Ref& ref) {
      return std::make_shared<LocalePreferencesNotifier>(
          ref.watch(*preferencesProvider(QString())));
    },
    {QStringLiteral("LocalePreferencesProvider")});

}  // namespace plovix
