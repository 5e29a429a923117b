#pragma once

#include "qel/theme/theme_scope.h"
#include "qel/theme/velko_theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>

namespace qel::test {

inline VelkoThemeData freshSky() {
  return {QStringLiteral("Fresh Sky"),
          {0xFFFFFFFF},
          0xFF216EEE,
          0xFF4B8BFD,
          0x14618DE3,
          0x00FFFFFF,
          0x00FFFFFF};
}

inline VelkoThemeData darkOcean() {
  return {QStringLiteral("Dark Ocean"),
          {0xFF2E3440},
          0xFF5E81AC,
          0xFF88C0D0,
          0x385E81AC,
          0x002E3440,
          0x002E3440};
}

inline ThemePtr themeFor(const VelkoThemeData& d, bool compact = false) {
  return VelkoTheme(d, 0, compact, {}, {}).themeData;
}

// A top-level host with a theme, laid out at a fixed size.
inline std::unique_ptr<QWidget> host(ThemePtr theme, QSize size = {480, 800}) {
  auto w = std::make_unique<QWidget>();
  setTheme(w.get(), std::move(theme));
  w->resize(size);
  return w;
}

inline void settle(QWidget* w) {
  w->show();
  if (w->layout()) w->layout()->activate();
  QApplication::processEvents();
}

inline void click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  const QPointF local(at);
  const QPointF global(w->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

inline void click(QWidget* w) { click(w, w->rect().center()); }

}  // namespace qel::test

namespace qel::test {

// Press and release at `at` (in `top`'s coordinates) on the widget found
// there, as a real click would land.
inline void clickAt(QWidget* top, QPoint at) {
  QWidget* target = top->childAt(at);
  if (!target) target = top;
  click(target, target->mapFrom(top, at));
}

}  // namespace qel::test
