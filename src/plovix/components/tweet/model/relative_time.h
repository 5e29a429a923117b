#pragma once
// "30 minutes ago" in the interface language.

#include "platform/state/providers.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace plovix {

// The language code with deprecated codes replaced ("iw" -> "he").
QString canonicalLanguageCode(const QString& code);

// The code a phrase set is looked up by for an interface locale ("zh" for
// every Chinese).
QString relativeTimeLanguage(const QLocale& locale);

// The relative-time phrase sets by language code. A set is English's own
// wording (an empty ICU locale) or ICU's wording for a locale.
class RelativeTimeLocales {
 public:
  void setLocaleMessages(const QString& code, const QString& icuLocale);
  // The ICU locale of a code's set ("" for English's wording); nothing
  // when no set is registered under the code.
  std::optional<QString> find(const QString& code) const;
  QStringList codes() const;

 private:
  QList<std::pair<QString, QString>> sets_;
};

// Registers the program's sets under "en", "de", "ja", "th", "zh_CN", "zh"
// (the simplified Chinese set again) and "ar".
void setupLocales(RelativeTimeLocales& locales);

// The sets the composition root registered with setupLocales; English's
// alone until then.
extern const platform::state::Provider<std::shared_ptr<const RelativeTimeLocales>>
    relativeTimeLocalesProvider;

// The phrase of the time from `createdAt` to `now` in the set registered
// under the language code; English without one.
QString relativeTimePhrase(const QDateTime& createdAt, const QDateTime& now,
                           const QString& languageCode, const RelativeTimeLocales& locales);

// Whether the label of a tweet this old refreshes every minute.
bool refreshesEveryMinute(const QDateTime& createdAt, const QDateTime& now);

}  // namespace plovix
