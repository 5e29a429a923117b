#pragma once
// Input as a user gives it to a shown window: a left-button drag, a touch
// swipe, touchpad scrolls with or without their phases and wheel notches,
// each sent to the widget under the pointer.

#include <QApplication>
#include <QPointingDevice>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <utility>
#include <vector>

namespace plovix_test {

// The deepest widget of `window` at `at` (window coordinates).
inline QWidget* widgetAt(QWidget* window, QPoint at) {
  QWidget* child = window->childAt(at);
  return child ? child : window;
}

// Presses at `from`, moves in `steps` even steps to `to` and, unless told
// not to, lets go there. The moves go to the widget pressed, which holds
// the mouse while the button is down.
inline QWidget* mouseDrag(QWidget* window, QPoint from, QPoint to, int steps = 8,
                          bool release = true) {
  QWidget* target = widgetAt(window, from);
  const auto local = [&](QPoint p) { return target->mapFrom(window, p); };
  QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, local(from));
  for (int i = 1; i <= steps; ++i) QTest::mouseMove(target, local(from + (to - from) * i / steps));
  if (release) QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, local(to));
  QApplication::processEvents();
  return target;
}

inline QPointingDevice* touchScreen() {
  static QPointingDevice* device = QTest::createTouchDevice();
  return device;
}

// One finger from `from` to `to` on the window's screen.
inline void touchSwipe(QWidget* window, QPoint from, QPoint to, int steps = 8) {
  QTest::touchEvent(window, touchScreen()).press(0, from, window);
  for (int i = 1; i <= steps; ++i)
    QTest::touchEvent(window, touchScreen()).move(0, from + (to - from) * i / steps, window);
  QTest::touchEvent(window, touchScreen()).release(0, to, window);
  QApplication::processEvents();
}

// A wheel event as the window system hands it over: passed on to the
// parents of a widget that does not take it.
inline void sendWheel(QWidget* target, QWheelEvent& e) {
  QSpontaneKeyEvent::setSpontaneous(&e);
  qApp->notify(target, &e);
}

// A touchpad scroll of pixel deltas at `at`, each 10 ms after the last;
// with `phases` it begins and ends as the platform says, else it only moves.
inline void touchpadScroll(QWidget* window, QPoint at, const std::vector<QPoint>& deltas,
                           bool phases) {
  static quint64 ms = 1000;
  QWidget* target = widgetAt(window, at);
  const QPointF local = target->mapFrom(window, at);
  const QPointF global = window->mapToGlobal(at);
  auto send = [&](QPoint delta, Qt::ScrollPhase phase) {
    QWheelEvent e(local, global, delta, delta, Qt::NoButton, Qt::NoModifier, phase, false);
    e.setTimestamp(ms += 10);
    sendWheel(target, e);
  };
  if (phases) send({}, Qt::ScrollBegin);
  for (QPoint d : deltas) send(d, phases ? Qt::ScrollUpdate : Qt::NoScrollPhase);
  if (phases) send({}, Qt::ScrollEnd);
  QApplication::processEvents();
}

// A wheel notch of `angle` eighths of a degree (120 a notch), no pixels.
inline void wheelNotch(QWidget* window, QPoint at, QPoint angle) {
  QWidget* target = widgetAt(window, at);
  QWheelEvent e(target->mapFrom(window, at), window->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &e);
  QApplication::processEvents();
}

}  // namespace plovix_test
