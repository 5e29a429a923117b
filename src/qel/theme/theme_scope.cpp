#include "qel/theme/theme_scope.h"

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

void setTheme(QWidget* root, ThemePtr theme) {
  root->setProperty(themeProperty, QVariant::fromValue(ThemeHolder{std::move(theme)}));
  QEvent e(themeChangeEventType());
  QApplication::sendEvent(root, &e);
  for (QWidget* w : root->findChildren<QWidget*>()) {
    QEvent ev(themeChangeEventType());
    QApplication::sendEvent(w, &ev);
  }
}

ThemePtr themePtrOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(themeProperty);
    if (v.isValid())
      if (const auto& t = v.value<ThemeHolder>().theme) return t;
  }
  return defaultTheme();
}

const ThemeData& themeOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(themeProperty);
    if (v.isValid())
      if (const ThemeData* t = v.value<ThemeHolder>().theme.get()) return *t;
  }
  return *defaultTheme();
}

QMargins toMargins(const EdgeInsets& i, Qt::LayoutDirection direction) {
  auto px = [](double v) { return static_cast<int>(std::lround(v)); };
  const bool rtl = direction == Qt::RightToLeft;
  return {px(rtl ? i.end : i.start), px(i.top), px(rtl ? i.start : i.end), px(i.bottom)};
}

}  // namespace qel
