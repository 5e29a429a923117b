#pragma once
// Moving a lazy list by hand: a left-button drag, a finger on a touch
// screen or a touchpad gesture, with a fling after a finger or a touchpad
// lets go fast, and the pull beyond the start of the list that a
// pull-to-refresh view shows. Only vertical gestures are taken; one that
// starts sideways is left whole to the views around the list (a pager).
// A plain mouse wheel keeps the list's own steps.

#include "platform/async/clock.h"
#include "platform/async/lifetime.h"
#include "qel/misc/scroll_rules.h"
#include "qel/widgets/drag_owner.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <optional>

class QMouseEvent;
class QTouchEvent;
class QWheelEvent;
class QWindow;

namespace qel {

class LazyList;

class ListGestures : public QObject {
  Q_OBJECT
 public:
  ListGestures(LazyList* list, platform::Clock& clock);
  ~ListGestures() override;

  // Whether moving past the start pulls (else the list just stops there).
  void setPullEnabled(bool on);
  [[nodiscard]] double pullDisplacement() const { return pull_.displacement(); }
  // The user is moving the list: a drag, a touchpad gesture or a fling.
  [[nodiscard]] bool userScrolling() const;
  [[nodiscard]] bool flinging() const { return fling_.has_value(); }
  // Stops what the user set going, where the list is now: the fling ends,
  // and the rest of the drag or touchpad gesture moves nothing.
  void stop();

 signals:
  // The pull's displacement in pixels and its share of the threshold.
  void pullChanged(double displacement, double fraction);
  // The pointer let go of a pull; `armed`: far enough to refresh.
  void pullReleased(bool armed);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  enum class Source { mouse, touch, touchpad };
  struct Gesture {
    Source source;
    QPointF start;
    QPointF last;
    GestureAxis axis = GestureAxis::undecided;
    bool stopped = false;
    int touchId = -1;
  };
  struct Fling {
    FlingMotion motion;
    platform::Duration startedAt;
    double travelled = 0;
    double carry = 0;  // the part of a pixel not moved yet
  };

  void attachWindow();
  bool onWindowEvent(QEvent* e);
  bool onMouse(QMouseEvent* e);
  bool onTouch(QTouchEvent* e);
  bool onWheel(QWheelEvent* e);
  // A press at `global` that the list may take: on its viewport, not
  // covered, and not on a control that uses the drag itself.
  [[nodiscard]] bool takesPressAt(QPointF global, Source source) const;
  void begin(Source source, QPointF at);
  // Answers whether the list took the move.
  bool moved(QPointF at);
  void release(bool mayFling);
  // `dy`: the pointer's travel, down positive (toward the start).
  void drag(double dy);
  void scrollTo(double offset);
  void startFling(double velocity);
  void tick();
  void stopFling();
  void emitPull();

  LazyList* list_;
  platform::Clock& clock_;
  platform::Lifetime lifetime_;
  QPointer<QWindow> window_;
  bool pullEnabled_ = false;
  PullDistance pull_;
  VelocityTracker velocity_;
  std::optional<Gesture> gesture_;
  std::optional<Fling> fling_;
  platform::TimerHandle flingTimer_;
  platform::TimerHandle quietTimer_;
  // A finger's drag (or a finger that stopped a fling) took over the mouse
  // events Qt makes of it, up to the release that follows the finger's lift.
  bool swallowSynthesized_ = false;
  // The touchpad gesture was stopped: its momentum moves nothing either.
  bool momentumStopped_ = false;
};

}  // namespace qel
