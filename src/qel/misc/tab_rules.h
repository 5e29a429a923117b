#pragma once
// How a tab of the card tab bar follows the controller's position.

#include "qel/theme/color_math.h"

#include <optional>

namespace qel {

// A tab's distance from the controller's position: 0 on it, 1 a tab or more away.
double tabAnimationValue(double animationValue, int index);
// The rounded index a position settles on (halves away from zero).
int settledIndex(double animationValue);
// The label fades out by half way and folds its width away by a whole tab.
double tabTextOpacity(double v);
double tabLabelWidthFactor(double v);

struct TabColors {
  Argb card = 0;
  Argb foreground = 0;
};
struct TabColorInputs {
  Argb themeCardColor = 0;
  Argb primary = 0;
  Argb onBackground = 0;
  std::optional<Argb> cardColor, selectedCardColor, selectedForegroundColor;
};
// The tab's card and foreground colours at distance v.
TabColors tabColors(const TabColorInputs& in, double v);

}  // namespace qel
