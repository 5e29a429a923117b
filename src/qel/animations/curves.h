/*
 * Builds cubic Bezier easing curves for Qt animations; the named ones differ just in the two
 * control points they hand to cubicCurve(), which fixes the end at (1, 1).
 */
#pragma once

#include <QEasingCurve>

namespace qel {

// The toolkit's standard cubic curves.
inline QEasingCurve cubicCurve(double x1, double y1, double x2, double y2) {
  QEasingCurve c(QEasingCurve::BezierSpline);
  c.addCubicBezierSegment({x1, y1}, {x2, y2}, {1, 1});
  return c;
}
inline QEasingCurve easeOutCurve() { return cubicCurve(0, 0, 0.58, 1); }
inline QEasingCurve easeInOutCurve() { return cubicCurve(0.42, 0, 0.58, 1); }
inline QEasingCurve easeOutCubicCurve() { return cubicCurve(0.215, 0.61, 0.355, 1); }

}  // namespace qel
