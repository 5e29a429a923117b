#pragma once
// The target language of translations, and the interface language.

#include "platform/prefs/preferences.h"
#include "platform/state/providers.h"
#include "plovix/core/preferences/preference_notifier.h"

#include <QLocale>
#include <QString>

#include <vector>

namespace plovix {

struct TranslatePreferences {
  // A code of the translator's table; empty: follow the interface language.
  // English by default (a stored "US", the old default, reads as English).
  QString translateLanguage = QStringLiteral("en");

  QString activeTranslateLanguage(const QLocale& interfaceLocale) const;
  static TranslatePreferences read(const platform::Preferences& prefs);
  bool operator==(const TranslatePreferences&) const = default;
  QString toString() const;
};

class TranslatePreferencesNotifier : public PreferenceNotifier<TranslatePreferences> {
 public:
  explicit TranslatePreferencesNotifier(platform::Preferences prefs);
  void setTranslateLanguage(const QString& code);
};

struct LocaleLanguage {
  QLocale locale;
  QString name;
  bool operator==(const LocaleLanguage&) const = default;
  QString toString() const;
};

// The interface languages the user can choose, in menu order.
const std::vector<LocaleLanguage>& kSupportedLocale();
// The "System" entry: the platform's locale as of now.
LocaleLanguage systemLocaleLanguage();
// "" and unknown country codes give the "System" entry.
LocaleLanguage localeFromCountryCode(const QString& code);
LocaleLanguage localeFromLocale(const QLocale& locale);

struct LocalePreferences {
  LocaleLanguage selectLocale;

  const LocaleLanguage& activeLocaleLanguage(const QLocale&) const { return selectLocale; }
  static LocalePreferences read(const platform::Preferences& prefs);
  bool operator==(const LocalePreferences&) const = default;
  QString toString() const;
};

class LocalePreferencesNotifier : public PreferenceNotifier<LocalePreferences> {
 public:
  explicit LocalePreferencesNotifier(platform::Preferences prefs);
  void setLocaleLanguage(const QString& countryCode);
};

extern const platform::state::StateNotifierProvider<TranslatePreferencesNotifier>
    translatePreferencesProvider;
extern const platform::state::StateNotifierProvider<LocalePreferencesNotifier>
    localePreferencesProvider;

}  // namespace plovix
