// The rules behind the shared views, as tables: scroll direction, scroll to
// top, tabs, drag-to-dismiss, visibility, gallery zoom, the app bar, names
// from URLs and follower counts.
#include "platform/http/web_url.h"
#include "qel/misc/gesture_rules.h"
#include "qel/misc/neighbours.h"
#include "qel/misc/scroll_rules.h"
#include "qel/misc/tab_rules.h"
#include "qel/widgets/connection_count.h"
#include "qel/widgets/photo_gallery.h"
#include "qel/widgets/scaffold.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace qel;
using namespace std::chrono_literals;

namespace {

using D = ScrollDirection;

struct DirectionCase {
  const char* name;
  double maxExtent;
  std::vector<double> offsets;
  // What each scroll publishes (nothing = no change).
  std::vector<std::optional<D>> expected;
};

std::vector<double> range(double from, double to, double step) {
  std::vector<double> out;
  for (double v = from; step > 0 ? v <= to : v >= to; v += step) out.push_back(v);
  return out;
}

std::vector<std::optional<D>> publishAt(size_t count, size_t at, D d) {
  std::vector<std::optional<D>> out(count);
  out[at] = d;
  return out;
}

}  // namespace

TEST(ScrollDirectionTracker, Table) {
  const std::vector<DirectionCase> cases = {
      // Short content never leaves idle.
      {"short content", 200, range(1, 100, 1), std::vector<std::optional<D>>(100)},
      // The direction begins at the first report that sees it (offset 1);
      // 16 more pixels publish it.
      {"down publishes after 15", 1000, range(1, 17, 1), publishAt(17, 16, D::reverse)},
      {"down 10 and back up", 1000, {2, 4, 6, 8, 10, 8, 6, 4, 2}, std::vector<std::optional<D>>(9)},
      // Standing still away from the start counts as moving down.
      {"standing still counts as down", 1000, {5, 5, 5, 25}, publishAt(4, 3, D::reverse)},
  };
  for (const auto& c : cases) {
    ScrollDirectionTracker t;
    ASSERT_EQ(c.offsets.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < c.offsets.size(); ++i)
      EXPECT_EQ(t.onScroll(c.offsets[i], c.maxExtent), c.expected[i])
          << c.name << " at " << c.offsets[i];
  }
}

TEST(ScrollDirectionTracker, UpAfterDownAndTheStart) {
  ScrollDirectionTracker t;
  for (double p : range(1, 300, 10)) t.onScroll(p, 1000);
  ASSERT_EQ(t.publishedDirection(), D::reverse);
  // Up by 10, then 16: published once the travel since the turn exceeds 15.
  EXPECT_EQ(t.onScroll(281, 1000), std::nullopt);  // turn starts at 281
  EXPECT_EQ(t.onScroll(271, 1000), std::nullopt);
  EXPECT_EQ(t.onScroll(265, 1000), D::forward);

  // The travel counts from where the turn began, even for a jump to 0.
  ScrollDirectionTracker z;
  z.onScroll(500, 1000);
  z.onScroll(530, 1000);
  EXPECT_EQ(z.publishedDirection(), D::reverse);
  EXPECT_EQ(z.onScroll(0, 1000), std::nullopt);
  EXPECT_EQ(z.onScroll(0, 1000), std::nullopt);

  // Offset 0 counts as forward though it is not below the last position,
  // so moving off the start begins a new run.
  ScrollDirectionTracker start;
  EXPECT_EQ(start.onScroll(0, 1000), std::nullopt);
  EXPECT_EQ(start.onScroll(16, 1000), std::nullopt);
  EXPECT_EQ(start.onScroll(32, 1000), D::reverse);

  // A reset to idle publishes past the tracker; the next counted travel
  // publishes the direction again.
  z.published(D::idle);
  EXPECT_EQ(z.onScroll(10, 1000), std::nullopt);
  EXPECT_EQ(z.onScroll(27, 1000), D::reverse);
}

TEST(ScrollDirectionTracker, TheListsOwnMovesShiftTheUsersTravel) {
  ScrollDirectionTracker t;
  for (double p : range(1, 1000, 20)) t.onScroll(p, 5000);
  ASSERT_EQ(t.publishedDirection(), D::reverse);
  // Steps of 10 up, each inside a layout that moved the content down by
  // 200 to keep the reading position: the turn begins at the first, and
  // two more are 20 of travel up.
  double p = 981;
  for (const auto expected : {std::optional<D>(), std::optional<D>(), std::optional(D::forward)}) {
    p += 200 - 10;
    t.movedByLayout(200);
    EXPECT_EQ(t.onScroll(p, 5000), expected) << p;
  }
}

TEST(ScrollToTopRules, ShownAndDurations) {
  const double h = 800;
  struct Case {
    double offset;
    D direction;
    bool shown;
  } shown[] = {{1.5 * h, D::forward, true},
               {1.5 * h, D::reverse, false},
               {1.5 * h, D::idle, false},
               {h, D::forward, false},
               {h + 1, D::forward, true}};
  for (const auto& c : shown)
    EXPECT_EQ(scrollToTopShown(c.offset, h, c.direction), c.shown) << c.offset;

  struct Duration {
    double screens;
    std::optional<std::chrono::microseconds> expected;
  } durations[] = {{0, 500ms},
                   {2, 700ms},
                   {5, 1000ms},
                   {5.1, std::nullopt},
                   {1.0 / 3, std::chrono::microseconds(533333)}};
  for (const auto& c : durations)
    EXPECT_EQ(scrollToTopDuration(c.screens * h, h), c.expected) << c.screens;
}

TEST(GestureRules, AxisPullVelocityAndFling) {
  struct Axis {
    double dx, dy;
    GestureAxis expected;
  };
  for (auto [dx, dy, expected] :
       {Axis{3, 9, GestureAxis::undecided}, Axis{-9.9, 0, GestureAxis::undecided},
        Axis{0, 10, GestureAxis::vertical}, Axis{8, -10, GestureAxis::vertical},
        Axis{10, 10, GestureAxis::vertical}, Axis{11, 10, GestureAxis::horizontal},
        Axis{-30, 2, GestureAxis::horizontal}})
    EXPECT_EQ(gestureAxis(dx, dy, 10), expected) << dx << "," << dy;

  // Half the pointer's travel, up to the maximum; pushed back past the
  // start, the rest is handed back to scroll with.
  PullDistance pull;
  EXPECT_EQ(pull.drag(100), 0);
  EXPECT_EQ(pull.displacement(), 50);
  EXPECT_FALSE(pull.armed());
  pull.drag(44);
  EXPECT_TRUE(pull.armed());
  EXPECT_DOUBLE_EQ(pull.fraction(), 1);
  pull.drag(1000);
  EXPECT_EQ(pull.displacement(), PullDistance::maximum);
  EXPECT_EQ(pull.drag(-2 * PullDistance::maximum - 30), -30);
  EXPECT_EQ(pull.displacement(), 0);

  VelocityTracker v;
  EXPECT_EQ(v.velocity(0ms), 0) << "no moves";
  for (int i = 0; i <= 20; ++i) v.add(std::chrono::milliseconds(10 * i), -20.0 * i);
  EXPECT_DOUBLE_EQ(v.velocity(200ms), -2000);
  EXPECT_EQ(v.velocity(260ms), 0) << "held still before letting go";

  EXPECT_FALSE(FlingMotion::flings(49));
  EXPECT_TRUE(FlingMotion::flings(-50));
  const FlingMotion fling(2000);
  EXPECT_GT(fling.travelAt(0.1), 0);
  EXPECT_LT(fling.travelAt(0.1), 200) << "slower than it was let go";
  EXPECT_LT(fling.travelAt(10), 2000 * FlingMotion::timeConstant);
  EXPECT_FALSE(fling.doneAt(0.5));
  EXPECT_TRUE(fling.doneAt(3));
  EXPECT_EQ(FlingMotion(-1e6).velocity(), -FlingMotion::maxVelocity);
}

TEST(TabRules, ValuesFoldAndColours) {
  struct Case {
    double position;
    std::vector<double> values;
  } cases[] = {{2, {1, 1, 0, 1}}, {1.5, {1, 0.5, 0.5, 1}}, {0.25, {0.25, 0.75, 1, 1}}};
  for (const auto& c : cases)
    for (int i = 0; i < 4; ++i)
      EXPECT_DOUBLE_EQ(tabAnimationValue(c.position, i), c.values[static_cast<size_t>(i)])
          << c.position << " tab " << i;

  struct Fold {
    double v, opacity, width;
  } folds[] = {{0, 1, 1}, {0.25, 0.5, 0.75}, {0.5, 0, 0.5}, {0.75, 0, 0.25}, {1, 0, 0}};
  for (const auto& f : folds) {
    EXPECT_DOUBLE_EQ(tabTextOpacity(f.v), f.opacity) << f.v;
    EXPECT_DOUBLE_EQ(tabLabelWidthFactor(f.v), f.width) << f.v;
  }

  struct Round {
    double value;
    int index;
  } rounds[] = {{0.49, 0}, {0.5, 1}, {1.5, 2}, {2.4999, 2}, {3, 3}};
  for (const auto& r : rounds) EXPECT_EQ(settledIndex(r.value), r.index) << r.value;

  TabColorInputs in;
  in.themeCardColor = 0xFF336699;
  in.primary = 0xFF0000FF;
  in.onBackground = 0xFF000000;
  EXPECT_EQ(tabColors(in, 0).card, 0xFF336699u);
  EXPECT_EQ(tabColors(in, 1).card, 0xCC336699u);  // 80% of an opaque card
  EXPECT_EQ(tabColors(in, 0).foreground, 0xFF0000FFu);
  EXPECT_EQ(tabColors(in, 1).foreground, 0xFF000000u);
  in.cardColor = 0x00FFFFFF;
  in.selectedCardColor = 0xFF216EEE;
  EXPECT_EQ(alphaOf(tabColors(in, 1).card), 0);  // a transparent card stays transparent
  EXPECT_EQ(tabColors(in, 0).card, 0xFF216EEEu);
}

// A swipe's axis is decided at the slop and the pages follow the pointer
// only past the threshold, again after each stop; the end settles by
// position and speed, mirrored right to left.
TEST(TabRules, PageSwipesFollowThePointerPastTheThreshold) {
  struct Axis {
    double dx, dy;
    SwipeAxis axis;
  } axes[] = {{4, 3, SwipeAxis::undecided},
              {12, 3, SwipeAxis::horizontal},
              {-12, 3, SwipeAxis::horizontal},
              {3, -12, SwipeAxis::vertical},
              {6, 6, SwipeAxis::vertical}};
  for (const auto& a : axes) EXPECT_EQ(swipeAxisOf(a.dx, a.dy, 10), a.axis) << a.dx << "," << a.dy;

  // Steps of (x, ms) from x = 0 at 0 ms, width 800, threshold 80.
  struct Case {
    const char* what;
    bool rtl;
    double start;
    std::vector<std::pair<double, std::int64_t>> moves;
    std::int64_t releaseMs;
    double position;
    int settles;
  } cases[] = {
      {"short of the threshold", false, 1, {{-40, 10}, {-80, 20}}, 30, 1, 1},
      {"past it, by what lies beyond", false, 1, {{-80, 10}, {-480, 20}}, 30, 1.5, 2},
      {"to the right, the previous page", false, 1, {{200, 10}, {280, 20}}, 30, 0.75, 0},
      {"right to left, the other way", true, 1, {{200, 10}, {280, 20}}, 30, 1.25, 2},
      {"held still, then let go", false, 1, {{-200, 10}, {-400, 20}}, 400, 1.4, 1},
      {"slow past half way", false, 1, {{-200, 10}, {-500, 20}}, 400, 1.525, 2},
      {"held still, the threshold holds again",
       false,
       1,
       {{-160, 10}, {-160, 80}, {-200, 200}},
       200,
       1.1,
       2},
      {"a wait between moves is no stop", false, 1, {{-160, 10}, {-200, 200}}, 200, 1.15, 2},
      {"never beyond the last page", false, 2, {{-900, 10}, {-1900, 20}}, 30, 2, 2},
  };
  for (const auto& c : cases) {
    PageSwipe swipe(c.start, 3, 800, 80, c.rtl, 0, 0);
    for (const auto& [x, ms] : c.moves) swipe.moveTo(x, ms);
    EXPECT_NEAR(swipe.position(), c.position, 1e-9) << c.what;
    EXPECT_EQ(swipe.settleIndex(c.releaseMs), c.settles) << c.what;
  }

  // A notch to the left turns to the page on the left.
  EXPECT_EQ(notchTarget(1, 3, 120, false), 0);
  EXPECT_EQ(notchTarget(1, 3, -120, false), 2);
  EXPECT_EQ(notchTarget(1, 3, 120, true), 2);
  EXPECT_EQ(notchTarget(2, 3, -120, false), 2);
}

TEST(DismissTracker, ThresholdSpringBackAndReversal) {
  struct Case {
    const char* name;
    std::vector<double> drags;  // vertical deltas on a 500-high child
    DismissTracker::EndAction end;
    std::chrono::milliseconds springBack;
    int sign;
  } cases[] = {
      {"4% springs back in 20 ms", {20}, DismissTracker::EndAction::springBack, 20ms, 1},
      {"6% dismisses", {30}, DismissTracker::EndAction::dismiss, 30ms, 1},
      {"exactly 5% springs back", {25}, DismissTracker::EndAction::springBack, 25ms, 1},
      {"upward 6% dismisses", {-30}, DismissTracker::EndAction::dismiss, 30ms, -1},
      {"reversing past the start flips",
       {40, -60},
       DismissTracker::EndAction::springBack,
       20ms,
       -1},
      {"back to the start does nothing", {10, -10}, DismissTracker::EndAction::none, 0ms, 0},
  };
  for (const auto& c : cases) {
    DismissTracker t;
    t.start(500);
    for (double d : c.drags) t.update(d, 500);
    EXPECT_EQ(t.sign(), c.sign) << c.name;
    EXPECT_EQ(t.springBackDuration(), c.springBack) << c.name;
    EXPECT_EQ(t.end(), c.end) << c.name;
  }

  // A drag during the spring-back continues from where the child is.
  DismissTracker t;
  t.start(500);
  t.update(-20, 500);
  ASSERT_EQ(t.end(), DismissTracker::EndAction::springBack);
  t.animationTick(0.02);
  t.start(500);
  EXPECT_FALSE(t.animating());
  EXPECT_DOUBLE_EQ(t.dragExtent(), -10);
  t.update(-10, 500);
  EXPECT_DOUBLE_EQ(t.value(), 0.04);
  // Updates and ends while springing back are ignored.
  DismissTracker s;
  s.start(500);
  s.update(10, 500);
  s.end();
  s.update(100, 500);
  EXPECT_DOUBLE_EQ(s.value(), 0.02);
  EXPECT_EQ(s.end(), DismissTracker::EndAction::none);
}

TEST(VisibilityTracker, Transitions) {
  using C = VisibilityTracker::Change;
  struct Step {
    double height;
    C change;
    bool visible;
  };
  const std::vector<Step> steps = {
      {0, C::none, false},  {-1, C::none, false},          {1, C::becameVisible, true},
      {200, C::none, true}, {-1, C::none, true},           {0, C::becameHidden, false},
      {0, C::none, false},  {0.5, C::becameVisible, true},
  };
  VisibilityTracker t;
  for (const auto& s : steps) {
    EXPECT_EQ(t.report(s.height), s.change) << s.height;
    EXPECT_EQ(t.visible(), s.visible) << s.height;
  }
}

TEST(GalleryZoom, DoubleTapCycle) {
  EXPECT_EQ(nextScaleState(ScaleState::initial), ScaleState::firstZoomStep);
  EXPECT_EQ(nextScaleState(ScaleState::firstZoomStep), ScaleState::initial);
  EXPECT_EQ(nextScaleState(ScaleState::zoomedIn), ScaleState::initial);
  EXPECT_EQ(nextScaleState(ScaleState::zoomedOut), ScaleState::firstZoomStep);
  EXPECT_DOUBLE_EQ(scaleFor(ScaleState::firstZoomStep, 1, 3, 0), 2);
  EXPECT_EQ(scaleStateAfterPinch(1.4, 1), ScaleState::zoomedIn);
  EXPECT_EQ(scaleStateAfterPinch(0.8, 1), ScaleState::zoomedOut);
  const BorderRadius r = flightRadius(BorderRadius::circular(12), 0.25);
  EXPECT_DOUBLE_EQ(r.topLeft, 9);
  EXPECT_DOUBLE_EQ(flightRadius(BorderRadius::circular(12), 1).bottomRight, 0);
}

TEST(AppBarRules, HeightAndGradient) {
  EXPECT_DOUBLE_EQ(appBarHeight(24, 16, 22), 78);
  // One colour: both ends that colour at opacity 0.8.
  EXPECT_EQ(appBarGradient({0xFF102030}, 80, 1000), std::make_pair(0xCC102030u, 0xCC102030u));
  // Three colours, a 1000-high window and an 80-high bar: t = 0.16.
  const auto g = appBarGradient({0xFF000000, 0xFF6400C8, 0xFFFFFFFF}, 80, 1000);
  EXPECT_EQ(g.first, 0xCC000000u);
  EXPECT_EQ(g.second, 0xCC100020u);  // 100 * 0.16 = 16, 200 * 0.16 = 32
  // t beyond 1 is not limited; channels clamp.
  const auto far = appBarGradient({0xFF000000, 0xFF808080}, 900, 300);
  EXPECT_EQ(far.second, 0xCCFFFFFFu);
}

TEST(UrlNames, WebAddresses) {
  struct Web {
    const char* url;
    bool ok;
  } web[] = {{"https://a.example/x.png", true},
             {"http://127.0.0.1:8080/x", true},
             {"file:///etc/passwd", false},
             {"ftp://a.example/x", false},
             {"data:image/png;base64,AAAA", false},
             {"", false},
             {"https:///nohost", false}};
  for (const auto& w : web)
    EXPECT_EQ(platform::isWebUrl(QString::fromLatin1(w.url)), w.ok) << w.url;
}

TEST(ConnectionCountText, TooltipOnlyWhenRounded) {
  struct Case {
    std::int64_t count;
    const char* locale;
    QString compact;
    std::optional<QString> tooltip;
  } cases[] = {
      {999, "en-US", "999", std::nullopt},
      {1234, "en-US", "1.2K", QStringLiteral("1,234")},
      {1000, "en-US", "1K", QStringLiteral("1,000")},
      {0, "en", "0", std::nullopt},
      {1234567, "de-DE", QStringLiteral("1,2\u00a0Mio."), QStringLiteral("1.234.567")},
  };
  for (const auto& c : cases) {
    const auto t = connectionCountText(c.count, QString::fromLatin1(c.locale));
    EXPECT_EQ(t.compact, c.compact) << c.count << " " << c.locale;
    EXPECT_EQ(t.tooltip, c.tooltip) << c.count << " " << c.locale;
  }
}
