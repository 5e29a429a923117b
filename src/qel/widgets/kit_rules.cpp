/*
 * Stateless sizing, loading and route rules, each computed from its arguments alone.
 */
#include "qel/widgets/kit_rules.h"

#include <algorithm>

namespace qel {

// Base 16 with a 24-pixel icon gives 16 - 8 = 8.
double radioLeadingPadding(double base, double iconSize) {
  return std::clamp(base - (40 - iconSize) / 2, 0.0, base);
}

bool shouldLoadMore(double extentAfter, double viewportExtent) {
  return extentAfter <= viewportExtent / 2;
}

double backDragStripWidth(double startInset) { return std::max(48.0, startInset); }

// An empty optional never equals "fade", so it slides.
PageRouteType pageRouteTypeFor(const std::optional<QString>& transition) {
  return transition == QStringLiteral("fade") ? PageRouteType::fade : PageRouteType::slide;
}

}  // namespace qel
