/*
 * Pure arithmetic for a popup menu's place, size and opening: the animation's 0..1 run is cut into
 * units by the number of entries, and each moving part gets its own interval of it.
 */
#include "qel/widgets/popup_menu_layout.h"

#include <algorithm>
#include <cmath>

namespace qel {

double Interval::transform(double t) const {
  // An empty interval is a step, which also avoids a division by zero; with no entries
  // heightGrowth() is {0, 0} and gives 1 at once.
  if (end <= begin) return t >= end ? 1.0 : 0.0;
  return std::clamp((t - begin) / (end - begin), 0.0, 1.0);
}

namespace popup_menu {

QPointF position(QSizeF overlay, QSizeF menu, RelativeRect anchor, SystemPadding p,
                 bool rightToLeft) {
  const double W = overlay.width(), H = overlay.height();
  const double w = menu.width(), h = menu.height();
  double y = anchor.top;
  double x;
  const double rightAligned = W - anchor.right - w;
  // The menu grows away from the nearer side edge; on a tie the reading direction decides.
  if (anchor.left > anchor.right)
    x = rightAligned;
  else if (anchor.left < anchor.right)
    x = anchor.left;
  else
    x = rightToLeft ? rightAligned : anchor.left;

  if (x < screenMargin + p.left)
    x = screenMargin + p.left;
  else if (x + w > W - screenMargin - p.right)
    x = W - w - screenMargin - p.right;
  if (y < screenMargin + p.top)
    y = screenMargin + p.top;
  else if (y + h > H - screenMargin - p.bottom)
    y = H - p.bottom - screenMargin - h;
  return {x, y};
}

QSizeF maxSize(QSizeF overlay, SystemPadding p) {
  return {std::max(0.0, overlay.width() - 2 * screenMargin - p.left - p.right),
          std::max(0.0, overlay.height() - 2 * screenMargin - p.top - p.bottom)};
}

double width(double intrinsicWidth) {
  // 130 becomes 3 steps, 168; 300 becomes 336 and is then cut to 280.
  const double stepped = std::ceil(intrinsicWidth / widthStep) * widthStep;
  return std::clamp(stepped, minWidth, maxWidth);
}

double unit(int n) { return 1.0 / (n + 1.5); }

Interval entryFade(int i, int n) {
  // For 3 entries a unit is 1/4.5: the first fades from 0.22 to 0.56, the last from 0.67 to
  // exactly 1.
  const double u = unit(n);
  const double begin = (i + 1) * u;
  return {begin, std::min(begin + 1.5 * u, 1.0)};
}

Interval widthGrowth(int n) { return {0, unit(n)}; }

Interval heightGrowth(int n) { return {0, n * unit(n)}; }

double closingValue(double t) { return Interval{0, closingIntervalEnd}.transform(t); }

}  // namespace popup_menu
}  // namespace qel
