#pragma once

#include "qel/theme/theme_scope.h"
#include "qel/theme/velko_theme.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <map>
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

// What `w` looks like inside `top`'s render: the lightness of its most
// common pixel (the background) and of the pixel that stands out most from
// it (the ink its text or glyph was drawn in).
struct Ink {
  int background = -1;
  int ink = -1;
};
inline Ink inkOf(QWidget* top, const QWidget* w) {
  const QImage image = top->grab().toImage();
  const QRect r = QRect(w->mapTo(top, QPoint()), w->size()).intersected(image.rect());
  std::map<QRgb, int> counts;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++counts[image.pixel(x, y)];
  if (counts.empty()) return {};
  QRgb bg = counts.begin()->first;
  for (const auto& [rgb, n] : counts)
    if (n > counts[bg]) bg = rgb;
  const auto distance = [bg](QRgb c) {
    return std::abs(qRed(c) - qRed(bg)) + std::abs(qGreen(c) - qGreen(bg)) +
           std::abs(qBlue(c) - qBlue(bg));
  };
  QRgb ink = bg;
  for (const auto& [rgb, n] : counts)
    if (distance(rgb) > distance(ink)) ink = rgb;
  return {QColor(bg).lightness(), QColor(ink).lightness()};
}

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
