#include "qel/widgets/list_gestures.h"

#include "qel/widgets/lazy_list.h"
#include "qel/widgets/velko_image.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTextEdit>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {
using namespace std::chrono_literals;

constexpr platform::Duration frame = 16ms;

bool fromTouchScreen(const QInputEvent* e) {
  return e->device() && e->device()->type() == QInputDevice::DeviceType::TouchScreen;
}
}  // namespace

QWidget* dragTargetAt(QWidget* window, QPoint global) {
  QWidget* hit = window->childAt(window->mapFromGlobal(global));
  if (auto* strip = dynamic_cast<const SidewaysDragStrip*>(hit)) hit = strip->widgetBelow(global);
  return hit;
}

bool keepsItsDrag(const QWidget* hit, const QWidget* stop, Qt::Orientation axis,
                  DragPointer pointer) {
  for (const QWidget* w = hit; w && w != stop; w = w->parentWidget()) {
    if (qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QComboBox*>(w))
      return true;
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(w)) {
      const QScrollBar* bar =
          axis == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
      if (bar->maximum() > bar->minimum()) return true;
    }
    // A finger swipes over text and pictures; a mouse selects the text and
    // drags the picture out.
    if (pointer != DragPointer::mouse) continue;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w))
      return true;
    if (auto* owner = dynamic_cast<const DragOwner*>(w); owner && owner->ownsDrag()) return true;
    if (auto* image = qobject_cast<const VelkoImage*>(w); image && image->draggable()) return true;
  }
  return false;
}

ListGestures::ListGestures(LazyList* list, platform::Clock& clock)
    : QObject(list), list_(list), clock_(clock) {
  list_->installEventFilter(this);
  attachWindow();
}

ListGestures::~ListGestures() {
  lifetime_.end();
  flingTimer_.cancel();
  quietTimer_.cancel();
  if (window_) window_->removeEventFilter(this);
}

void ListGestures::setPullEnabled(bool on) {
  pullEnabled_ = on;
  if (!on && pull_.displacement() > 0) {
    pull_.reset();
    emitPull();
  }
}

bool ListGestures::userScrolling() const {
  return fling_.has_value() ||
         (gesture_ && gesture_->axis == GestureAxis::vertical && !gesture_->stopped);
}

void ListGestures::stop() {
  stopFling();
  if (gesture_ && gesture_->axis == GestureAxis::vertical) gesture_->stopped = true;
  if (pull_.displacement() > 0) {
    pull_.reset();
    emitPull();
  }
  QScrollBar* bar = list_->verticalScrollBar();
  bar->setValue(std::clamp(bar->value(), bar->minimum(), bar->maximum()));
}

void ListGestures::attachWindow() {
  QWindow* w = list_->window()->windowHandle();
  if (w == window_) return;
  if (window_) window_->removeEventFilter(this);
  window_ = w;
  if (window_) window_->installEventFilter(this);
}

bool ListGestures::eventFilter(QObject* watched, QEvent* e) {
  if (watched == window_) return onWindowEvent(e);
  if (watched == list_ && (e->type() == QEvent::Show || e->type() == QEvent::ParentChange))
    attachWindow();
  return false;
}

bool ListGestures::onWindowEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      return onMouse(static_cast<QMouseEvent*>(e));
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      return onTouch(static_cast<QTouchEvent*>(e));
    case QEvent::Wheel:
      return onWheel(static_cast<QWheelEvent*>(e));
    default:
      return false;
  }
}

bool ListGestures::takesPressAt(QPointF global, Source source) const {
  QWidget* viewport = list_->viewport();
  if (!viewport->isVisible() || !list_->isEnabled()) return false;
  const QPoint at = global.toPoint();
  if (!viewport->rect().contains(viewport->mapFromGlobal(at))) return false;
  // Whatever lies over the list there (a dialog, a page above) keeps it.
  QWidget* hit = dragTargetAt(list_->window(), at);
  if (!hit || (hit != viewport && !viewport->isAncestorOf(hit))) return false;
  const DragPointer pointer = source == Source::mouse ? DragPointer::mouse : DragPointer::finger;
  if (keepsItsDrag(hit, viewport, Qt::Vertical, pointer)) return false;
  // A press of a mouse on a button is its click.
  if (source == Source::mouse)
    for (QWidget* w = hit; w && w != viewport; w = w->parentWidget())
      if (qobject_cast<QAbstractButton*>(w)) return false;
  return true;
}

bool ListGestures::onMouse(QMouseEvent* e) {
  if (fromTouchScreen(e)) {
    // Made by Qt of a finger the list is dragging with: nothing below
    // sees them, so the press never becomes a tap.
    if (!swallowSynthesized_) return false;
    if (e->type() == QEvent::MouseButtonRelease) swallowSynthesized_ = false;
    return true;
  }
  const bool mine = gesture_ && gesture_->source == Source::mouse;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
      if (mine) release(false);
      if (e->button() != Qt::LeftButton || e->buttons() != Qt::LeftButton ||
          !takesPressAt(e->globalPosition(), Source::mouse))
        return false;
      begin(Source::mouse, e->globalPosition());
      return false;
    case QEvent::MouseMove:
      if (!mine) return false;
      if (!(e->buttons() & Qt::LeftButton)) {
        release(false);
        return false;
      }
      return moved(e->globalPosition());
    case QEvent::MouseButtonRelease: {
      if (!mine || e->button() != Qt::LeftButton) return false;
      moved(e->globalPosition());
      // The release of a drag is not a click on what the drag started on.
      const bool took = gesture_ && gesture_->axis == GestureAxis::vertical;
      release(false);
      return took;
    }
    default:
      return false;
  }
}

bool ListGestures::onTouch(QTouchEvent* e) {
  // Touch events are only watched, never taken: a view that handles touch
  // itself gets them all.
  const auto& points = e->points();
  const bool mine = gesture_ && gesture_->source == Source::touch;
  const auto ours = [&]() -> const QEventPoint* {
    for (const auto& p : points)
      if (p.id() == gesture_->touchId) return &p;
    return nullptr;
  };
  switch (e->type()) {
    case QEvent::TouchBegin: {
      swallowSynthesized_ = false;
      if (mine) release(false);
      if (points.size() != 1 || !takesPressAt(points.front().globalPosition(), Source::touch))
        return false;
      // A finger put down on a fling stops it, and is no tap on what lies
      // under it.
      swallowSynthesized_ = flinging();
      begin(Source::touch, points.front().globalPosition());
      gesture_->touchId = points.front().id();
      return false;
    }
    case QEvent::TouchUpdate:
      if (!mine) return false;
      // A second finger (a pinch) is no scroll.
      if (points.size() != 1) {
        release(false);
        return false;
      }
      if (const QEventPoint* p = ours()) moved(p->globalPosition());
      return false;
    case QEvent::TouchEnd:
      if (!mine) return false;
      if (const QEventPoint* p = ours()) moved(p->globalPosition());
      release(true);
      return false;
    case QEvent::TouchCancel:
      if (mine) release(false);
      return false;
    default:
      return false;
  }
}

bool ListGestures::onWheel(QWheelEvent* e) {
  // Seen before any widget: the widgets of a touchpad gesture are chosen
  // at its start and its events do not bubble up to the list.
  const Qt::ScrollPhase phase = e->phase();
  const QPoint pixel = e->pixelDelta();
  const bool touchpad = phase != Qt::NoScrollPhase ||
                        (!pixel.isNull() && e->pointingDevice() &&
                         e->pointingDevice()->type() == QInputDevice::DeviceType::TouchPad);
  const bool mine = gesture_ && gesture_->source == Source::touchpad;
  if (!touchpad) {
    // A wheel's notch keeps the list's own step; it ends a fling.
    if (fling_ && takesPressAt(e->globalPosition(), Source::touchpad)) stopFling();
    return false;
  }
  const QPointF delta = pixel.isNull() ? QPointF(e->angleDelta()) : QPointF(pixel);
  if (!mine && phase != Qt::ScrollBegin && phase != Qt::ScrollUpdate &&
      phase != Qt::NoScrollPhase && phase != Qt::ScrollMomentum)
    return false;
  if (!mine && !takesPressAt(e->globalPosition(), Source::touchpad)) return false;
  switch (phase) {
    case Qt::ScrollBegin:
      if (gesture_) release(false);
      begin(Source::touchpad, {});
      // Not taken: the views around see the start of every gesture.
      return false;
    case Qt::ScrollEnd: {
      const bool vertical = gesture_->axis == GestureAxis::vertical;
      if (vertical)
        release(true);
      else
        gesture_.reset();
      return vertical;
    }
    case Qt::ScrollMomentum:
      // The platform's own momentum after the fingers lifted: it scrolls,
      // and never pulls.
      if (mine) release(false);
      stopFling();
      if (std::abs(delta.x()) > std::abs(delta.y())) return false;
      if (!momentumStopped_) scrollTo(list_->verticalScrollBar()->value() - delta.y());
      return true;
    case Qt::NoScrollPhase:
      // A touchpad that tells no phases: quiet for a moment, it let go.
      quietTimer_.cancel();
      quietTimer_ = clock_.singleShot(touchpadQuiet, platform::guarded(lifetime_.ticket(), [this] {
                                        if (gesture_ && gesture_->source == Source::touchpad)
                                          release(false);
                                      }));
      [[fallthrough]];
    case Qt::ScrollUpdate:
    default: {
      if (!mine) {
        if (gesture_) release(false);
        begin(Source::touchpad, {});
      }
      Gesture& g = *gesture_;
      if (g.axis == GestureAxis::undecided) {
        if (delta.isNull()) return false;
        g.axis = std::abs(delta.y()) >= std::abs(delta.x()) ? GestureAxis::vertical
                                                            : GestureAxis::horizontal;
      }
      // Sideways: the whole gesture goes on to the views around the list.
      if (g.axis == GestureAxis::horizontal) return false;
      if (g.stopped) return true;
      g.last.ry() += delta.y();
      velocity_.add(clock_.elapsed(), g.last.y());
      drag(delta.y());
      return true;
    }
  }
}

void ListGestures::begin(Source source, QPointF at) {
  stopFling();
  gesture_ = Gesture{source, at, at};
  velocity_.reset();
  momentumStopped_ = false;
}

bool ListGestures::moved(QPointF at) {
  if (!gesture_) return false;
  Gesture& g = *gesture_;
  if (g.axis == GestureAxis::undecided) {
    g.axis =
        gestureAxis(at.x() - g.start.x(), at.y() - g.start.y(), QApplication::startDragDistance());
    if (g.axis != GestureAxis::vertical) return false;
    // Moved from here on: the slop before the decision is not travel.
    g.last = at;
    velocity_.add(clock_.elapsed(), at.y());
    if (g.source == Source::touch) swallowSynthesized_ = true;
    return true;
  }
  if (g.axis != GestureAxis::vertical) return false;
  if (g.stopped) return true;
  const double dy = at.y() - g.last.y();
  g.last = at;
  velocity_.add(clock_.elapsed(), at.y());
  if (dy != 0) drag(dy);
  return true;
}

void ListGestures::release(bool mayFling) {
  if (!gesture_) return;
  const Gesture g = *gesture_;
  gesture_.reset();
  quietTimer_.cancel();
  if (g.axis != GestureAxis::vertical) return;
  if (g.source == Source::touchpad) momentumStopped_ = g.stopped;
  if (pull_.displacement() > 0) {
    const bool armed = pull_.armed();
    pull_.reset();
    emit pullReleased(armed);
    return;
  }
  if (!mayFling || g.stopped) return;
  // The pointer went down: the offset goes up.
  const double velocity = -velocity_.velocity(clock_.elapsed());
  if (FlingMotion::flings(velocity)) startFling(velocity);
}

void ListGestures::drag(double dy) {
  QScrollBar* bar = list_->verticalScrollBar();
  if (pullEnabled_ && (pull_.displacement() > 0 || (bar->value() <= bar->minimum() && dy > 0))) {
    const double rest = pull_.drag(dy);
    emitPull();
    if (rest < 0) scrollTo(bar->value() - rest);
    return;
  }
  const double target = bar->value() - dy;
  if (target < bar->minimum() && pullEnabled_) {
    const double beyond = bar->minimum() - target;
    scrollTo(bar->minimum());
    pull_.drag(beyond);
    emitPull();
    return;
  }
  scrollTo(target);
}

void ListGestures::scrollTo(double offset) {
  QScrollBar* bar = list_->verticalScrollBar();
  const double clamped =
      std::clamp(offset, static_cast<double>(bar->minimum()), static_cast<double>(bar->maximum()));
  bar->setValue(static_cast<int>(std::lround(clamped)));
}

void ListGestures::startFling(double velocity) {
  stopFling();
  fling_ = Fling{FlingMotion(velocity), clock_.elapsed()};
  flingTimer_ = clock_.periodic(frame, platform::guarded(lifetime_.ticket(), [this] { tick(); }));
}

void ListGestures::tick() {
  if (!fling_) return;
  const double t = std::chrono::duration<double>(clock_.elapsed() - fling_->startedAt).count();
  const double travel = fling_->motion.travelAt(t);
  // Steps from where the list is now: one that keeps its reading position
  // while items change above it moves on from there.
  const double step = travel - fling_->travelled + fling_->carry;
  const double whole = std::trunc(step);
  fling_->carry = step - whole;
  fling_->travelled = travel;
  QScrollBar* bar = list_->verticalScrollBar();
  const double target = bar->value() + whole;
  scrollTo(target);
  if (fling_->motion.doneAt(t) || target <= bar->minimum() || target >= bar->maximum()) stopFling();
}

void ListGestures::stopFling() {
  flingTimer_.cancel();
  fling_.reset();
}

void ListGestures::emitPull() { emit pullChanged(pull_.displacement(), pull_.fraction()); }

}  // namespace qel
