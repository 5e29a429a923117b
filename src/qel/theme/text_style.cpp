#include "qel/theme/text_style.h"

#include "qel/l10n/message_layer.h"

#include <QFont>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {
template <class T>
std::optional<T> pick(const std::optional<T>& a, const std::optional<T>& b) {
  return a ? a : b;
}

QFont::Weight toQtWeight(int w) {
  // Qt 6 uses the same 100..900 scale as CSS.
  return static_cast<QFont::Weight>(std::clamp(w, 100, 900));
}
}  // namespace

TextStyle TextStyle::mergedOver(const TextStyle& base) const {
  TextStyle r;
  r.fontFamily = pick(fontFamily, base.fontFamily);
  r.fontFamilyFallback = pick(fontFamilyFallback, base.fontFamilyFallback);
  r.fontSize = pick(fontSize, base.fontSize);
  r.fontWeight = pick(fontWeight, base.fontWeight);
  r.letterSpacing = pick(letterSpacing, base.letterSpacing);
  r.height = pick(height, base.height);
  r.color = pick(color, base.color);
  r.tabularFigures = tabularFigures || base.tabularFigures;
  return r;
}

TextStyle TextStyle::withColor(Argb c) const {
  TextStyle r = *this;
  r.color = c;
  return r;
}

TextStyle TextStyle::withSizeDelta(double delta) const {
  TextStyle r = *this;
  if (r.fontSize) *r.fontSize += delta;
  return r;
}

bool hasJoiningScript(const QString& text) {
  for (const QChar ch : text) {
    const ushort u = ch.unicode();
    if ((u >= 0x0600 && u <= 0x08FF) || (u >= 0xFB50 && u <= 0xFDFF) ||
        (u >= 0xFE70 && u <= 0xFEFF))
      return true;
  }
  return false;
}

namespace {
// Whether the interface's language is written in a joining script: a font
// made before its text is known (a dialog's message, a label filled later)
// is for that language's text.
bool interfaceJoins() {
  thread_local QString name;
  thread_local bool joins = false;
  const QString current = intl::defaultLocale();
  if (current != name) {
    name = current;
    const QLocale::Script script = QLocale(current).script();
    joins = script == QLocale::ArabicScript || script == QLocale::SyriacScript ||
            script == QLocale::NkoScript;
  }
  return joins;
}
}  // namespace

QFont TextStyle::toFont(const QFont& base, const QString& text) const {
  QFont f = base;
  if (fontFamily && !fontFamily->isEmpty()) {
    QStringList families{*fontFamily};
    if (fontFamilyFallback)
      for (const QString& fb : *fontFamilyFallback)
        if (!fb.isEmpty()) families << fb;
    f.setFamilies(families);
  }
  if (fontSize && *fontSize > 0)
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(*fontSize))));
  if (fontWeight) f.setWeight(toQtWeight(*fontWeight));
  // Every text style becomes a font here: the rule holds for all of them.
  if (text.isEmpty() ? interfaceJoins() : hasJoiningScript(text)) {
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);  // also none taken over from `base`
    // A light face may have no joining forms of its own (the fallback then
    // pulls the letters apart just the same): a connected script keeps the
    // regular weight at least.
    if (f.weight() < QFont::Normal) f.setWeight(QFont::Normal);
  } else if (letterSpacing) {
    f.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
  }
  return f;
}

TextTheme TextTheme::mergedOver(const TextTheme& base) const {
  TextTheme r;
  for (std::size_t i = 0; i < styles.size(); ++i) {
    if (styles[i] && base.styles[i])
      r.styles[i] = styles[i]->mergedOver(*base.styles[i]);
    else
      r.styles[i] = styles[i] ? styles[i] : base.styles[i];
  }
  return r;
}

TextTheme typography2014(Brightness surface) {
  struct Geometry {
    double size;
    int weight;
    std::optional<double> spacing;
  };
  // Sizes and weights of the 2014 English-like set, in role order.
  static const std::array<Geometry, textRoleCount> geometry{{
      {112, 100, std::nullopt},
      {56, 400, std::nullopt},
      {45, 400, std::nullopt},
      {40, 400, std::nullopt},
      {34, 400, std::nullopt},
      {24, 400, std::nullopt},
      {20, 500, std::nullopt},
      {16, 400, std::nullopt},
      {14, 500, 0.1},
      {14, 500, std::nullopt},
      {14, 400, std::nullopt},
      {12, 400, std::nullopt},
      {14, 500, std::nullopt},
      {12, 400, std::nullopt},
      {10, 400, 1.5},
  }};
  constexpr Argb black54 = 0x8A000000, black87 = 0xDD000000, black = 0xFF000000;
  constexpr Argb white70 = 0xB3FFFFFF, white = 0xFFFFFFFF;
  static const std::array<Argb, textRoleCount> blackSet{black54, black54, black54, black54, black54,
                                                        black87, black87, black87, black,   black87,
                                                        black87, black54, black87, black,   black};
  static const std::array<Argb, textRoleCount> whiteSet{white70, white70, white70, white70, white70,
                                                        white,   white,   white,   white,   white,
                                                        white,   white70, white,   white,   white};
  const auto& colors = surface == Brightness::light ? blackSet : whiteSet;

  TextTheme t;
  for (std::size_t i = 0; i < geometry.size(); ++i) {
    TextStyle s;
    s.fontFamily = QStringLiteral("Roboto");
    s.fontSize = geometry[i].size;
    s.fontWeight = geometry[i].weight;
    s.letterSpacing = geometry[i].spacing;
    s.color = colors[i];
    t.styles[i] = s;
  }
  return t;
}

}  // namespace qel
