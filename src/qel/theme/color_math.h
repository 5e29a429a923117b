#pragma once

#include <cstdint>
#include <initializer_list>

namespace qel {

// 32-bit ARGB, alpha in the top byte (the same layout as QRgb).
using Argb = std::uint32_t;

enum class Brightness { light, dark };

constexpr int alphaOf(Argb c) { return static_cast<int>((c >> 24) & 0xFF); }
constexpr int redOf(Argb c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int greenOf(Argb c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Argb c) { return static_cast<int>(c & 0xFF); }
constexpr Argb argb(int a, int r, int g, int b) {
  return (static_cast<Argb>(a & 0xFF) << 24) | (static_cast<Argb>(r & 0xFF) << 16) |
         (static_cast<Argb>(g & 0xFF) << 8) | static_cast<Argb>(b & 0xFF);
}

// WCAG 2.0 relative luminance; alpha is ignored.
double luminance(Argb c);
// Each channel a + (b - a) * t, truncated toward zero and clamped to 0..255.
Argb lerpColor(Argb a, Argb b, double t);
// Alpha becomes 255 * opacity, rounded half away from zero.
Argb withOpacity(Argb c, double opacity);
Argb withAlpha(Argb c, int alpha);
double opacityOf(Argb c);

Brightness brightnessForLuminance(double l);
Brightness estimateBrightness(Argb c);
constexpr Brightness opposite(Brightness b) {
  return b == Brightness::light ? Brightness::dark : Brightness::light;
}

double contrastRatio(double a, double b);
// The candidate with the greatest contrast against the base luminance; the
// earlier one wins ties.
Argb bestContrastColor(double baseLuminance, std::initializer_list<Argb> candidates);

}  // namespace qel
