#pragma once

#include <QPointF>
#include <QSizeF>

namespace qel {

// Distances of an anchor's edges from the overlay's edges.
struct RelativeRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// Insets of the screen that the system covers.
struct SystemPadding {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// A part of an animation's 0..1 run.
struct Interval {
  double begin = 0, end = 1;
  [[nodiscard]] double transform(double t) const;
  bool operator==(const Interval&) const = default;
};

namespace popup_menu {
inline constexpr int transitionMs = 300;
inline constexpr double screenMargin = 8;
inline constexpr double widthStep = 56;
inline constexpr double minWidth = 112;
inline constexpr double maxWidth = 280;
inline constexpr double defaultElevation = 8;
inline constexpr double closingIntervalEnd = 2.0 / 3.0;
inline constexpr double opacityIntervalEnd = 1.0 / 3.0;

// Top-left corner of a menu of `menu` size anchored at `anchor`.
QPointF position(QSizeF overlay, QSizeF menu, RelativeRect anchor, SystemPadding padding,
                 bool rightToLeft);
// The largest size the menu may take.
QSizeF maxSize(QSizeF overlay, SystemPadding padding);
// The intrinsic width rounded up to a step, kept between the limits.
double width(double intrinsicWidth);
// 1 / (n + 1.5): one unit of the opening for n entries.
double unit(int entryCount);
Interval entryFade(int index, int entryCount);
Interval widthGrowth(int entryCount);
Interval heightGrowth(int entryCount);
// The route's animation value while closing, for the controller at `t`.
double closingValue(double t);
}  // namespace popup_menu

}  // namespace qel
