#include "qel/theme/theme_scope.h"

#include "qel/theme/theme_color.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace qel {

namespace {
constexpr const char* themeProperty = "qelTheme";

struct ThemeHolder {
  ThemePtr theme;
};
}  // namespace
}  // namespace qel

Q_DECLARE_METATYPE(qel::ThemeHolder)

namespace qel {

QEvent::Type themeChangeEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

ThemePtr defaultTheme() {
  static const ThemePtr theme = [] {
    ColorScheme s;
    s.brightness = Brightness::light;
    s.primary = 0xFF216EEE;
    s.onPrimary = 0xFFFFFFFF;
    s.secondary = 0xFF4B8BFD;
    s.onSecondary = 0xFF000000;
    s.error = 0xFFD21404;
    s.onError = 0xFFFFFFFF;
    s.background = s.surface = 0xFFFFFFFF;
    s.onBackground = s.onSurface = 0xFF000000;
    return std::make_shared<const ThemeData>(
        QelTheme(s, QelShapeTheme(12), QelSpacingTheme{8, 16, 32}).data);
  }();
  return theme;
}

QPalette paletteOf(const ThemeData& theme) {
  const ColorScheme& s = theme.colorScheme;
  const QColor background = toQColor(s.background), surface = toQColor(s.surface);
  // Shades of frames and bevels derived from the surface and background.
  QPalette p(surface, background);
  p.setColor(QPalette::Window, background);
  p.setColor(QPalette::Base, surface);
  p.setColor(QPalette::AlternateBase, toQColor(withOpacity(s.onSurface, 0.05)));
  p.setColor(QPalette::Button, surface);
  p.setColor(QPalette::WindowText, toQColor(s.onBackground));
  p.setColor(QPalette::Text, toQColor(s.onSurface));
  p.setColor(QPalette::ButtonText, toQColor(s.onSurface));
  p.setColor(QPalette::PlaceholderText, toQColor(withOpacity(s.onSurface, 0.5)));
  p.setColor(QPalette::BrightText, toQColor(s.onError));
  p.setColor(QPalette::Highlight, toQColor(s.primary));
  p.setColor(QPalette::HighlightedText, toQColor(s.onPrimary));
  p.setColor(QPalette::Link, toQColor(s.primary));
  p.setColor(QPalette::LinkVisited, toQColor(s.primary));
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, toQColor(withOpacity(s.onSurface, 0.38)));
  return p;
}

void setTextColor(QWidget* widget, const QColor& color) {
  QPalette p = widget->palette();
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(role, color);
  widget->setPalette(p);
}

void setTheme(QWidget* root, ThemePtr theme) {
  const QPalette palette = paletteOf(*theme);
  root->setProperty(themeProperty, QVariant::fromValue(ThemeHolder{std::move(theme)}));
  // Qt hands the palette down to every child, and to a child added later, so
  // unstyled text never falls back to the application's light palette.
  root->setPalette(palette);
  QEvent e(themeChangeEventType());
  QApplication::sendEvent(root, &e);
  for (QWidget* w : root->findChildren<QWidget*>()) {
    QEvent ev(themeChangeEventType());
    QApplication::sendEvent(w, &ev);
  }
  // What reads the theme only when painting draws again.
  root->update();
}

namespace {

// The theme set on the nearest ancestor. Called from many paint events: the
// widget's own dynamic properties are looked at first, which spares the
// search of every class's declared properties that property() starts with.
ThemePtr nearestTheme(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (!w->dynamicPropertyNames().contains(themeProperty)) continue;
    if (auto t = w->property(themeProperty).value<ThemeHolder>().theme) return t;
  }
  return nullptr;
}

}  // namespace

ThemePtr themePtrOf(const QWidget* widget) {
  ThemePtr t = nearestTheme(widget);
  return t ? t : defaultTheme();
}

// The theme stays alive with the widget's property that holds it.
const ThemeData& themeOf(const QWidget* widget) {
  const ThemePtr t = nearestTheme(widget);
  return t ? *t : *defaultTheme();
}

ThemeColor ThemeColor::role(Argb ColorScheme::*member) {
  return ThemeColor([member](const QWidget* w) { return themeOf(w).colorScheme.*member; });
}

QMargins toMargins(const EdgeInsets& i, Qt::LayoutDirection direction) {
  auto px = [](double v) { return static_cast<int>(std::lround(v)); };
  const bool rtl = direction == Qt::RightToLeft;
  return {px(rtl ? i.end : i.start), px(i.top), px(rtl ? i.start : i.end), px(i.bottom)};
}

}  // namespace qel
