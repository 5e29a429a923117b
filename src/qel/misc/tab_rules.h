#pragma once
// How a tab of the card tab bar follows the controller's position.

#include "qel/theme/color_math.h"

#include <cstdint>
#include <deque>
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

// Which way a gesture goes, decided once it has moved `slop` (across plus
// along) from where it began and kept until it ends.
enum class SwipeAxis { undecided, horizontal, vertical };
SwipeAxis swipeAxisOf(double dx, double dy, double slop);

// A horizontal swipe between pages, in pointer pixels along x. The pages
// follow the pointer only after it has travelled `startThreshold`, and
// again after each stop (a report without travel along x more than
// `stopMs` after the last one with it); the end settles on a page from the
// position and the pointer's speed.
class PageSwipe {
 public:
  // A pointer reported still this long after it last moved along has stopped.
  static constexpr std::int64_t stopMs = 50;
  // Faster than this (pixels a second) the swipe carries on to the next page.
  static constexpr double flingVelocity = 50;

  PageSwipe(double startPosition, int pageCount, double pageWidth, double startThreshold,
            bool rightToLeft, double x, std::int64_t ms);
  void moveTo(double x, std::int64_t ms);
  // The page position: 0 the first page, 1.5 half way between two.
  [[nodiscard]] double position() const { return position_; }
  // The pages have moved (the threshold was passed at least once).
  [[nodiscard]] bool moved() const { return moved_; }
  // The pointer's speed along x over the last 100 ms, pixels a second.
  [[nodiscard]] double velocity() const;
  // The page the swipe settles on when let go at `ms`: a pointer held
  // still before it is let go carries no speed.
  [[nodiscard]] int settleIndex(std::int64_t ms) const;

 private:
  double position_;
  int count_;
  double width_;
  double threshold_;
  double sign_;  // a move to the right goes to the previous page left to right
  double lastX_;
  std::int64_t lastMoveMs_;
  std::optional<double> sinceStop_;  // travel while held at the threshold
  bool moved_ = false;
  std::deque<std::pair<std::int64_t, double>> samples_;
};

// The page a wheel notch turns to: a notch to the left shows the page on
// the left, which is the previous one left to right.
int notchTarget(int index, int pageCount, double angleX, bool rightToLeft);

}  // namespace qel
