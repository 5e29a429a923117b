/*
 * Works on packed ARGB values in two ways: channel arithmetic for blends and alpha changes, and
 * relative luminance, from which brightness and contrast are judged. The brightness test and the
 * contrast ratio take luminances, so one computed earlier can be reused. No function keeps state.
 */
#include "qel/theme/color_math.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {
double linearise(int channel) {
  const double c = channel / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int lerpChannel(int a, int b, double t) {
  // Halfway from 0 to 255 is 127.5 and gives 127. The clamp matters when t lies outside 0..1 and
  // the blend overshoots.
  const double v = a + (b - a) * t;
  return std::clamp(static_cast<int>(std::trunc(v)), 0, 255);
}
}  // namespace

double luminance(Argb c) {
  return 0.2126 * linearise(redOf(c)) + 0.7152 * linearise(greenOf(c)) +
         0.0722 * linearise(blueOf(c));
}

Argb lerpColor(Argb a, Argb b, double t) {
  return argb(lerpChannel(alphaOf(a), alphaOf(b), t), lerpChannel(redOf(a), redOf(b), t),
              lerpChannel(greenOf(a), greenOf(b), t), lerpChannel(blueOf(a), blueOf(b), t));
}

Argb withAlpha(Argb c, int alpha) {
  return (c & 0x00FFFFFFu) | (static_cast<Argb>(std::clamp(alpha, 0, 255)) << 24);
}

Argb withOpacity(Argb c, double opacity) {
  return withAlpha(c, static_cast<int>(std::round(255.0 * std::clamp(opacity, 0.0, 1.0))));
}

double opacityOf(Argb c) { return alphaOf(c) / 255.0; }

Brightness brightnessForLuminance(double l) {
  // The switch lies near luminance 0.337; mid grey 0xFF808080, at about 0.216, counts as dark.
  return (l + 0.05) * (l + 0.05) > 0.15 ? Brightness::light : Brightness::dark;
}

Brightness estimateBrightness(Argb c) { return brightnessForLuminance(luminance(c)); }

double contrastRatio(double a, double b) {
  // Argument order does not matter; black against white gives 1.05 / 0.05 = 21.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Argb bestContrastColor(double baseLuminance, std::initializer_list<Argb> candidates) {
  Argb best = 0;
  // Starts below any ratio of real luminances, so the first candidate is taken; an empty list
  // returns 0.
  double bestRatio = -1;
  for (const Argb c : candidates) {
    const double ratio = contrastRatio(luminance(c), baseLuminance);
    if (ratio > bestRatio) {
      bestRatio = ratio;
      best = c;
    }
  }
  return best;
}

}  // namespace qel
