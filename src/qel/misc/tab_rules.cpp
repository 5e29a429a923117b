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

SwipeAxis swipeAxisOf(double dx, double dy, double slop) {
  if (std::abs(dx) + std::abs(dy) < slop) return SwipeAxis::undecided;
  return std::abs(dx) > std::abs(dy) ? SwipeAxis::horizontal : SwipeAxis::vertical;
}

PageSwipe::PageSwipe(double startPosition, int pageCount, double pageWidth, double startThreshold,
                     bool rightToLeft, double x, std::int64_t ms)
    : position_(startPosition),
      count_(std::max(1, pageCount)),
      width_(std::max(1.0, pageWidth)),
      threshold_(startThreshold),
      sign_(rightToLeft ? -1 : 1),
      lastX_(x),
      lastMoveMs_(ms),
      sinceStop_(0.0) {
  samples_.emplace_back(ms, x);
}

void PageSwipe::moveTo(double x, std::int64_t ms) {
  const double dx = x - lastX_;
  if (dx == 0) {
    // Reported still a while after it last moved along: held, so the
    // threshold holds the pages again. A slow drag that keeps moving, however
    // long between its moves, goes on moving them.
    if (!sinceStop_ && ms - lastMoveMs_ > stopMs) sinceStop_ = 0.0;
    return;
  }
  lastX_ = x;
  lastMoveMs_ = ms;
  samples_.emplace_back(ms, x);
  while (samples_.size() > 2 && ms - samples_.front().first > 100) samples_.pop_front();
  double travel = dx;
  if (sinceStop_) {
    *sinceStop_ += dx;
    if (std::abs(*sinceStop_) <= threshold_) return;
    // Past the threshold the pages move by what lies beyond it, so they
    // do not jump.
    travel = (std::abs(*sinceStop_) - threshold_) * (*sinceStop_ > 0 ? 1 : -1);
    sinceStop_.reset();
  }
  moved_ = true;
  position_ = std::clamp(position_ - sign_ * travel / width_, 0.0, count_ - 1.0);
}

double PageSwipe::velocity() const {
  if (samples_.size() < 2) return 0;
  const auto& [t0, x0] = samples_.front();
  const auto& [t1, x1] = samples_.back();
  if (t1 <= t0) return (x1 - x0) * 1000;  // events of one instant: as in a millisecond
  return (x1 - x0) * 1000.0 / static_cast<double>(t1 - t0);
}

int PageSwipe::settleIndex(std::int64_t ms) const {
  double page = position_;
  const double v = ms - lastMoveMs_ > 100 ? 0 : velocity();
  if (moved_ && std::abs(v) > flingVelocity) page -= sign_ * (v > 0 ? 0.5 : -0.5);
  return std::clamp(static_cast<int>(std::lround(page)), 0, count_ - 1);
}

int notchTarget(int index, int pageCount, double angleX, bool rightToLeft) {
  if (angleX == 0) return index;
  const int step = (angleX > 0) != rightToLeft ? -1 : 1;
  return std::clamp(index + step, 0, std::max(0, pageCount - 1));
}

}  // namespace qel
