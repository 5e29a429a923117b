#pragma once
// The state machines behind visibility, drag-to-dismiss and the gallery's
// double-tap zoom, apart from their widgets.

#include <chrono>

namespace qel {

// Visible from the first report with a positive height until a report of
// zero height.
class VisibilityTracker {
 public:
  enum class Change { none, becameVisible, becameHidden };
  // `visibleHeight` < 0: an undefined report, which counts as neither.
  Change report(double visibleHeight);
  [[nodiscard]] bool visible() const { return visible_; }

 private:
  bool visible_ = false;
};

// Drag-to-dismiss: the child follows a vertical drag as a fraction of its
// height; released beyond 5% it dismisses, else it springs back.
class DismissTracker {
 public:
  static constexpr double dismissThreshold = 0.05;
  enum class EndAction { none, dismiss, springBack };

  explicit DismissTracker(std::chrono::milliseconds duration = std::chrono::milliseconds(500))
      : duration_(duration) {}

  // `animatingValue`: the spring-back's current value when one runs.
  void start(double childHeight);
  void update(double dy, double childHeight);
  EndAction end();
  // The spring-back moved the value (it animates to 0).
  void animationTick(double value);
  void animationDone();

  [[nodiscard]] double value() const { return value_; }
  [[nodiscard]] double dragExtent() const { return dragExtent_; }
  // +1 below the rest position, -1 above, 0 at rest.
  [[nodiscard]] int sign() const;
  [[nodiscard]] bool dragging() const { return dragUnderway_; }
  [[nodiscard]] bool animating() const { return animating_; }
  // The spring-back's length: the part of the full duration that is left.
  [[nodiscard]] std::chrono::milliseconds springBackDuration() const;
  // The child's vertical displacement in pixels.
  [[nodiscard]] double offset(double childHeight) const { return sign() * value_ * childHeight; }

 private:
  std::chrono::milliseconds duration_;
  double value_ = 0;
  double dragExtent_ = 0;
  bool dragUnderway_ = false;
  bool animating_ = false;
};

// The gallery's scale states and the double-tap cycle between them.
enum class ScaleState { initial, zoomedIn, zoomedOut, firstZoomStep };
ScaleState nextScaleState(ScaleState current);
// The state a pinch leaves behind at `scale` (initial scale `initial`).
ScaleState scaleStateAfterPinch(double scale, double initial);
// The scale of a state: the first step lies half way to the maximum.
double scaleFor(ScaleState state, double initial, double maximum, double pinched);

}  // namespace qel
