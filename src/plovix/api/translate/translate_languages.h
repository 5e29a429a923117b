#pragma once
// The web translator's languages: its codes with each language's own name,
// in the order of the languages' English names, and the target language
// derived from a locale.

#include <QLocale>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace plovix {

// Code and native name, in table order.
const std::vector<std::pair<QString, QString>>& translateLanguages();
// The native name of a code of the table, or nothing.
std::optional<QString> translateLanguageName(const QString& code);
// A code of the table for the locale's language, or nothing.
std::optional<QString> translateLanguageFromLocale(const QLocale& locale);

}  // namespace plovix
