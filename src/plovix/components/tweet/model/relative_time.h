#pragma once
// "30 minutes ago" in the interface language.

#include <QDateTime>
#include <QString>

namespace plovix {

// The language code with deprecated codes replaced ("iw" -> "he").
QString canonicalLanguageCode(const QString& code);

// The phrase of the time from `createdAt` to `now`. English has its own
// wording; de, ja, th, zh_CN, zh and ar are formatted by ICU on the same
// steps; any other code falls back to English.
QString relativeTimePhrase(const QDateTime& createdAt, const QDateTime& now,
                           const QString& languageCode);

// Whether the label of a tweet this old refreshes every minute.
bool refreshesEveryMinute(const QDateTime& createdAt, const QDateTime& now);

}  // namespace plovix
