#pragma once

#include <QString>

#include <optional>

class QLocale;

namespace qel {

// A locale as the localisation layer sees it: a language code with an
// optional script and an optional (possibly empty) region code.
struct Locale {
  QString languageCode;
  std::optional<QString> scriptCode;
  std::optional<QString> countryCode;

  static Locale fromQLocale(const QLocale& locale);
  // Deprecated language codes replaced by their successors ("iw" -> "he").
  [[nodiscard]] QString normalizedLanguageCode() const;
  // The parts joined by "_": "zh_CN", "de", "zh_Hans_CN".
  [[nodiscard]] QString toString() const;
  bool operator==(const Locale&) const = default;
};

}  // namespace qel
