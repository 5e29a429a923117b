#pragma once

#include "qel/theme/color_math.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QFont;

namespace qel {

// A text style whose unset properties inherit from the style it is merged over.
struct TextStyle {
  std::optional<QString> fontFamily;
  std::optional<QStringList> fontFamilyFallback;
  std::optional<double> fontSize;
  std::optional<int> fontWeight;  // 100..900
  std::optional<double> letterSpacing;
  std::optional<double> height;
  std::optional<Argb> color;
  bool tabularFigures = false;

  // Properties set here win, `base` supplies the rest.
  [[nodiscard]] TextStyle mergedOver(const TextStyle& base) const;
  [[nodiscard]] TextStyle withColor(Argb c) const;
  [[nodiscard]] TextStyle withSizeDelta(double delta) const;
  // Letter spacing and faces lighter than regular are left out for text in a
  // joining script (Arabic), whose letters they would pull apart.
  [[nodiscard]] QFont toFont(const QFont& base, const QString& text = {}) const;

  bool operator==(const TextStyle&) const = default;
};

// Whether the text holds letters of a script whose letters join (Arabic).
bool hasJoiningScript(const QString& text);

// The fifteen roles of the type scale, in the order of the scale.
enum class TextRole {
  displayLarge,
  displayMedium,
  displaySmall,
  headlineLarge,
  headlineMedium,
  headlineSmall,
  titleLarge,
  titleMedium,
  titleSmall,
  bodyLarge,
  bodyMedium,
  bodySmall,
  labelLarge,
  labelMedium,
  labelSmall,
};
inline constexpr int textRoleCount = 15;

struct TextTheme {
  std::array<std::optional<TextStyle>, textRoleCount> styles{};

  [[nodiscard]] const std::optional<TextStyle>& operator[](TextRole r) const {
    return styles[static_cast<std::size_t>(r)];
  }
  std::optional<TextStyle>& operator[](TextRole r) { return styles[static_cast<std::size_t>(r)]; }
  // The role's style, or an empty one that inherits everything.
  [[nodiscard]] TextStyle styleOr(TextRole r) const { return (*this)[r].value_or(TextStyle{}); }
  [[nodiscard]] TextTheme mergedOver(const TextTheme& base) const;

  bool operator==(const TextTheme&) const = default;
};

// The 2014 Material typography: dark text on light surfaces ("black") or
// light text on dark ones ("white"), Roboto, with the 2014 English-like sizes.
TextTheme typography2014(Brightness surface);

}  // namespace qel
