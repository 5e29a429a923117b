#include "qel/misc/scroll_rules.h"

#include <cmath>

namespace qel {

std::optional<ScrollDirection> ScrollDirectionTracker::onScroll(double p, double maxScrollExtent) {
  if (maxScrollExtent <= minScrollExtent) return std::nullopt;
  // Standing still away from the start counts as moving toward the end.
  const ScrollDirection seen =
      (p == 0 || p < lastPosition_) ? ScrollDirection::forward : ScrollDirection::reverse;
  if (seen != observed_) {
    observed_ = seen;
    changeStart_ = p;
  }
  std::optional<ScrollDirection> result;
  if (seen != published_ && std::abs(p - changeStart_) > travelThreshold) {
    published_ = seen;
    result = seen;
  }
  lastPosition_ = p;
  return result;
}

bool scrollToTopShown(double offset, double windowHeight, ScrollDirection direction) {
  return offset > windowHeight && direction == ScrollDirection::forward;
}

std::optional<std::chrono::microseconds> scrollToTopDuration(double p, double h) {
  if (p > 5 * h) return std::nullopt;
  const double t = h > 0 ? p / (5 * h) : 0;
  return std::chrono::microseconds(std::llround(500000 + (1000000 - 500000) * t));
}

}  // namespace qel
