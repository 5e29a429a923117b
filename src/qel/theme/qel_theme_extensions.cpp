/*
 * Blends spacing, shape, animation and icon extensions with another set, and supplies the standard
 * icon builders. Lengths share one linear formula, and shapes are blended corner by corner through
 * BorderRadius. Durations get their own rounding, while icon builders cannot be mixed and are
 * swapped whole. Without another set, each extension yields itself.
 */
#include "qel/theme/qel_theme_extensions.h"

#include "qel/widgets/qel_icon.h"

#include <cmath>

namespace qel {

namespace {
// t is not clamped: from 8 to 16, 0.5 gives 12 and 1.5 extrapolates to 20.
double lerpD(double a, double b, double t) { return a + (b - a) * t; }
}  // namespace

BorderRadius BorderRadius::lerp(const BorderRadius& a, const BorderRadius& b, double t) {
  return {lerpD(a.topLeft, b.topLeft, t), lerpD(a.topRight, b.topRight, t),
          lerpD(a.bottomLeft, b.bottomLeft, t), lerpD(a.bottomRight, b.bottomRight, t)};
}

RoundedShape RoundedShape::lerp(const RoundedShape& a, const RoundedShape& b, double t) {
  return {BorderRadius::lerp(a.borderRadius, b.borderRadius, t)};
}

QelSpacingTheme QelSpacingTheme::lerp(const QelSpacingTheme* other, double t) const {
  if (!other) return *this;
  return {lerpD(small, other->small, t), lerpD(base, other->base, t),
          lerpD(large, other->large, t)};
}

QelShapeTheme::QelShapeTheme(double radius)
    : radius_(radius),
      borderRadius_(BorderRadius::circular(radius)),
      shape_{BorderRadius::circular(radius)} {}

// Takes the three parts as given and does not check that they agree; lerp needs this to pass on
// parts blended separately.
QelShapeTheme::QelShapeTheme(double radius, BorderRadius borderRadius, RoundedShape shape)
    : radius_(radius), borderRadius_(borderRadius), shape_(shape) {}

QelShapeTheme QelShapeTheme::lerp(const QelShapeTheme* other, double t) const {
  if (!other) return *this;
  return {lerpD(radius_, other->radius_, t),
          BorderRadius::lerp(borderRadius_, other->borderRadius_, t),
          RoundedShape::lerp(shape_, other->shape_, t)};
}

QelAnimationTheme QelAnimationTheme::lerp(const QelAnimationTheme* other, double t) const {
  if (!other) return *this;
  auto mix = [t](std::chrono::microseconds a, std::chrono::microseconds b) {
    // The fraction is dropped: 250 ms to 500 ms at one third gives 333333 microseconds, which
    // shortMs then reports as 333.
    return std::chrono::microseconds(static_cast<long long>(std::trunc(
        static_cast<double>(a.count()) + static_cast<double>(b.count() - a.count()) * t)));
  };
  return {mix(short_, other->short_), mix(long_, other->long_)};
}

QelIconDataTheme QelIconDataTheme::standard() {
  QelIconDataTheme t;
  t.close = [](const QWidget*) -> QWidget* { return new QelIcon(IconGlyph::clear); };
  t.back = [](const QWidget* context) -> QWidget* {
    auto* icon = new QelIcon(IconGlyph::chevronBack);
    // A back chevron depends on the reading direction. The icon is told to mirror itself, so the
    // builder has no need of context.
    icon->setMirrorInRtl(true);
    icon->setOffset(-1, 0);  // sits 1 pixel toward the left
    Q_UNUSED(context);
    return icon;
  };
  t.expand = [](const QWidget*) -> QWidget* { return new QelIcon(IconGlyph::chevronDown); };
  return t;
}

// Returns a reference to one of the two themes, so copy the result if it must outlive them. The
// switch is immediate, even at t = 0.
const QelIconDataTheme& QelIconDataTheme::lerp(const QelIconDataTheme* other, double) const {
  return other ? *other : *this;
}

}  // namespace qel
