#pragma once
// The rules of the scroll listeners, apart from the widgets so that tables
// of cases can drive them.

#include <chrono>
#include <optional>

namespace qel {

// forward: toward the start (the offset decreases); reverse: toward the end.
enum class ScrollDirection { idle, forward, reverse };

// Turns scroll offsets into a steady direction: short content never counts,
// and a new direction is published only after more than 15 pixels of travel.
class ScrollDirectionTracker {
 public:
  static constexpr double minScrollExtent = 200;
  static constexpr double travelThreshold = 15;

  // A counted scroll at `offset`; the direction to publish, if any.
  std::optional<ScrollDirection> onScroll(double offset, double maxScrollExtent);
  // The list moved its content itself by `shift` (keeping its reading
  // position): the user's positions so far move with it.
  void movedByLayout(double shift) {
    lastPosition_ += shift;
    changeStart_ += shift;
  }
  // The reset callbacks and the route hook publish directly.
  void published(ScrollDirection d) { published_ = d; }
  [[nodiscard]] ScrollDirection publishedDirection() const { return published_; }

 private:
  double lastPosition_ = 0;
  double changeStart_ = 0;
  ScrollDirection published_ = ScrollDirection::idle;
  ScrollDirection observed_ = ScrollDirection::idle;
};

// The scroll-to-top button shows past one screen while moving toward the start.
bool scrollToTopShown(double offset, double windowHeight, ScrollDirection direction);

// How a tap brings the list back: nothing (jump) beyond five screens, else an
// animation of 500 ms at the top to 1000 ms at five screens.
std::optional<std::chrono::microseconds> scrollToTopDuration(double offset, double windowHeight);

}  // namespace qel
