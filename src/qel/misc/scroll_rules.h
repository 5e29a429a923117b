#pragma once
// The rules of the scroll listeners, apart from the widgets so that tables
// of cases can drive them.

#include <chrono>
#include <deque>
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

// A touchpad that tells no phases has ended its gesture once it has been
// quiet this long.
inline constexpr std::chrono::milliseconds touchpadQuiet{150};

// The axis a gesture takes, decided once the pointer has travelled
// `threshold` pixels from where it started: vertical when it went at least
// as far down or up as sideways.
enum class GestureAxis { undecided, vertical, horizontal };
GestureAxis gestureAxis(double dx, double dy, double threshold);

// The pull beyond the start of a list: the indicator comes down half as far
// as the pointer; let go at `armedAt` or beyond, the list refreshes.
class PullDistance {
 public:
  static constexpr double resistance = 0.5;
  static constexpr double armedAt = 72;
  static constexpr double maximum = 128;

  // The pointer moved by `dy` (down positive) while pulling. Answers the
  // part the pull did not take: pushed back past the start, the rest
  // scrolls the list (negative).
  double drag(double dy);
  void reset() { displacement_ = 0; }
  [[nodiscard]] double displacement() const { return displacement_; }
  [[nodiscard]] bool armed() const { return displacement_ >= armedAt; }
  // 1 at the threshold.
  [[nodiscard]] double fraction() const { return displacement_ / armedAt; }

 private:
  double displacement_ = 0;
};

// The pointer's speed over its last moves, in pixels per second.
class VelocityTracker {
 public:
  static constexpr std::chrono::milliseconds window{100};
  // A pointer held still this long before it lets go does not fling.
  static constexpr std::chrono::milliseconds stillAfter{50};

  void add(std::chrono::milliseconds at, double position);
  void reset() { samples_.clear(); }
  // The speed at `now`; 0 without two moves or after the pointer stood still.
  [[nodiscard]] double velocity(std::chrono::milliseconds now) const;

 private:
  struct Sample {
    std::chrono::milliseconds at;
    double position;
  };
  std::deque<Sample> samples_;
};

// A fling: the list goes on at the speed it was let go with, slowing
// exponentially until it is slower than `stopVelocity`.
class FlingMotion {
 public:
  static constexpr double minVelocity = 50;
  static constexpr double maxVelocity = 8000;
  static constexpr double stopVelocity = 10;
  static constexpr double timeConstant = 0.325;  // seconds

  // Fast enough to fling at all.
  static bool flings(double velocity);
  explicit FlingMotion(double velocity);
  [[nodiscard]] double velocity() const { return velocity_; }
  // The travel `seconds` after the start, toward the sign of the velocity.
  [[nodiscard]] double travelAt(double seconds) const;
  [[nodiscard]] bool doneAt(double seconds) const;

 private:
  double velocity_;
};

}  // namespace qel
