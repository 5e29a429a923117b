/*
 * Holds the arithmetic behind scrolling: when a direction is published, when and how the list
 * returns to its top, which axis a gesture takes, and how pulls and flings move. Nothing here
 * reads a clock or a widget; callers pass in positions and times. The trackers carry state between
 * calls and expect their moves in the order they happened.
 */
#include "qel/misc/scroll_rules.h"

#include <algorithm>
#include <cmath>

namespace qel {

std::optional<ScrollDirection> ScrollDirectionTracker::onScroll(double p, double maxScrollExtent) {
  if (maxScrollExtent <= minScrollExtent) return std::nullopt;
  // Standing still away from the start counts as moving toward the end.
  const ScrollDirection seen =
      (p == 0 || p < lastPosition_) ? ScrollDirection::forward : ScrollDirection::reverse;
  // A turn restarts the travel at the first position seen after it. From 300 down to 290,
  // changeStart_ becomes 290 and forward is published only below 275.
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
  // At 2.5 screens t is 0.5, which gives 750 ms. A zero height must not be divided by.
  const double t = h > 0 ? p / (5 * h) : 0;
  return std::chrono::microseconds(std::llround(500000 + (1000000 - 500000) * t));
}

GestureAxis gestureAxis(double dx, double dy, double threshold) {
  if (std::max(std::abs(dx), std::abs(dy)) < threshold) return GestureAxis::undecided;
  return std::abs(dy) >= std::abs(dx) ? GestureAxis::vertical : GestureAxis::horizontal;
}

double PullDistance::drag(double dy) {
  const double next = displacement_ + dy * resistance;
  if (next >= 0) {
    displacement_ = std::min(next, maximum);
    return 0;
  }
  displacement_ = 0;
  // The rest goes back in pointer pixels: from 10, a dy of -30 gives next = -5 and answers -10.
  return next / resistance;
}

void VelocityTracker::add(std::chrono::milliseconds at, double position) {
  samples_.push_back({at, position});
  while (samples_.size() > 2 && at - samples_.front().at > window) samples_.pop_front();
}

double VelocityTracker::velocity(std::chrono::milliseconds now) const {
  if (samples_.size() < 2 || now - samples_.back().at > stillAfter) return 0;
  const Sample& first = samples_.front();
  const Sample& last = samples_.back();
  const auto ms = (last.at - first.at).count();
  if (ms <= 0) return 0;
  return (last.position - first.position) * 1000.0 / static_cast<double>(ms);
}

bool FlingMotion::flings(double velocity) { return std::abs(velocity) >= minVelocity; }

FlingMotion::FlingMotion(double velocity)
    : velocity_(std::clamp(velocity, -maxVelocity, maxVelocity)) {}

double FlingMotion::travelAt(double seconds) const {
  // The travel approaches velocity_ * timeConstant: 1000 pixels a second ends near 325 pixels.
  return velocity_ * timeConstant * (1 - std::exp(-seconds / timeConstant));
}

bool FlingMotion::doneAt(double seconds) const {
  return std::abs(velocity_) * std::exp(-seconds / timeConstant) < stopVelocity;
}

}  // namespace qel
