/*
 * Turns raw gesture input into states and numbers for widgets to apply. A drag runs through start,
 * update and end; when end asks for a spring-back, the caller feeds ticks and then reports it
 * done. The zoom functions hold no state, so the caller keeps the current one.
 */
#include "qel/misc/gesture_rules.h"

#include <algorithm>
#include <cmath>

namespace qel {

VisibilityTracker::Change VisibilityTracker::report(double h) {
  if (!visible_ && h > 0) {
    visible_ = true;
    return Change::becameVisible;
  }
  if (visible_ && h == 0) {
    visible_ = false;
    return Change::becameHidden;
  }
  return Change::none;
}

int DismissTracker::sign() const { return dragExtent_ > 0 ? 1 : dragExtent_ < 0 ? -1 : 0; }

void DismissTracker::start(double childHeight) {
  dragUnderway_ = true;
  if (animating_) {
    // Take over from where the spring-back has got to.
    dragExtent_ = value_ * childHeight * sign();
    animating_ = false;
  } else {
    dragExtent_ = 0;
    value_ = 0;
  }
}

void DismissTracker::update(double dy, double childHeight) {
  if (!dragUnderway_ || animating_) return;
  // The signed extent is not capped, but the fraction is: dragged 250 px over a height of 200, the
  // child stays at 1 until the drag has come back 50 px.
  dragExtent_ += dy;
  value_ = childHeight > 0 ? std::min(1.0, std::abs(dragExtent_) / childHeight) : 0;
}

DismissTracker::EndAction DismissTracker::end() {
  if (!dragUnderway_ || animating_) return EndAction::none;
  dragUnderway_ = false;
  if (value_ == 0) return EndAction::none;
  // Exactly at the threshold, 10 px of 200, it still springs back.
  if (value_ > dismissThreshold) return EndAction::dismiss;
  animating_ = true;
  return EndAction::springBack;
}

void DismissTracker::animationTick(double value) {
  // The extent stays as it was, since its sign tells which side the child returns from.
  if (animating_) value_ = value;
}

void DismissTracker::animationDone() {
  if (animating_) {
    animating_ = false;
    value_ = 0;
  }
}

std::chrono::milliseconds DismissTracker::springBackDuration() const {
  // Read it before the first tick lowers the value: 0.04 of 500 ms gives 20 ms.
  return std::chrono::milliseconds(std::llround(duration_.count() * value_));
}

ScaleState nextScaleState(ScaleState current) {
  switch (current) {
    case ScaleState::initial:
    case ScaleState::zoomedOut:
      return ScaleState::firstZoomStep;
    case ScaleState::firstZoomStep:
    case ScaleState::zoomedIn:
      return ScaleState::initial;
  }
  return ScaleState::initial;
}

ScaleState scaleStateAfterPinch(double scale, double initial) {
  if (scale > initial) return ScaleState::zoomedIn;
  if (scale < initial) return ScaleState::zoomedOut;
  return ScaleState::initial;
}

double scaleFor(ScaleState state, double initial, double maximum, double pinched) {
  switch (state) {
    case ScaleState::initial:
      return initial;
    case ScaleState::firstZoomStep:
      return (initial + maximum) / 2;
    case ScaleState::zoomedIn:
    case ScaleState::zoomedOut:
      return pinched;
  }
  return initial;
}

}  // namespace qel
