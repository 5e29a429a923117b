#include "qel/misc/tab_rules.h"

#include <algorithm>
#include <cmath>

namespace qel {

double tabAnimationValue(double animationValue, int index) {
  return std::abs(std::clamp(animationValue - index, -1.0, 1.0));
}

int settledIndex(double animationValue) { return static_cast<int>(std::lround(animationValue)); }

double tabTextOpacity(double v) { return std::max(0.0, 1 - 2 * v); }

double tabLabelWidthFactor(double v) { return std::clamp(1 - v, 0.0, 1.0); }

TabColors tabColors(const TabColorInputs& in, double v) {
  const Argb c = in.cardColor.value_or(in.themeCardColor);
  const Argb unselected = withOpacity(c, opacityOf(c) * 0.8);
  return {lerpColor(in.selectedCardColor.value_or(c), unselected, v),
          lerpColor(in.selectedForegroundColor.value_or(in.primary), in.onBackground, v)};
}

}  // namespace qel
