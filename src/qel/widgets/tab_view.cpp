#include "qel/widgets/tab_view.h"

#include "platform/async/clock.h"
#include "qel/misc/scroll_rules.h"
#include "qel/widgets/drag_owner.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/tab_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace qel {

namespace {
// The pixels of a wheel notch.
constexpr double kNotch = 120;
}  // namespace

VelkoTabView::VelkoTabView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("VelkoTabView"));
  // Watches the input of the pages without taking what is not a swipe from
  // the views inside (a click, a vertical scroll).
  qApp->installEventFilter(this);
}

VelkoTabView::~VelkoTabView() {
  wheelQuiet_.cancel();
  qApp->removeEventFilter(this);
}

void VelkoTabView::setPages(const QList<QWidget*>& pages) {
  pages_.clear();
  inView_.clear();
  for (QWidget* page : pages) {
    if (page->parentWidget() != this) page->setParent(this);
    pages_ << page;
    inView_ << false;
  }
  place();
}

void VelkoTabView::setController(TabController* controller) {
  disconnect(connection_);
  disconnect(indexConnection_);
  controller_ = controller;
  swipe_.reset();
  warpFrom_ = -1;
  if (controller) {
    connection_ =
        connect(controller, &TabController::animationValueChanged, this, [this] { place(); });
    // Told before the change starts to move: the page it leaves.
    indexConnection_ = connect(controller, &TabController::indexChanged, this,
                               [this] { warpFrom_ = settledIndex(controller_->animationValue()); });
  }
  place();
}

VelkoTabViewScrollPhysics VelkoTabView::physics() const {
  return VelkoTabViewScrollPhysics(window()->width());
}

void VelkoTabView::resizeEvent(QResizeEvent*) { place(); }

void VelkoTabView::place() {
  double position = controller_ ? controller_->animationValue() : 0;
  // A change to a tab further than the next slides the page it leaves in
  // beside the new one, so the pages between are neither shown nor made.
  int standIn = -1, slot = -1;
  if (controller_ && !swipe_ && controller_->animating() && warpFrom_ >= 0 &&
      warpFrom_ < pages_.size()) {
    const int target = controller_->index();
    const double span = std::abs(warpFrom_ - target);
    if (span > 1) {
      position = target + (position - target) / span;
      standIn = warpFrom_;
      slot = target + (warpFrom_ > target ? 1 : -1);
    }
  }
  const int w = width();
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  for (int i = 0; i < pages_.size(); ++i) {
    QWidget* page = pages_[i];
    if (!page) continue;
    const int at = i == standIn ? slot : i == slot ? -2 * pages_.size() : i;
    const double offset = (at - position) * w;
    const bool inView = std::abs(at - position) < 1.0;
    const int x = static_cast<int>(std::lround(rtl ? -offset : offset));
    page->setGeometry(x, 0, w, height());
    page->setVisible(inView);
    if (inView != inView_[i]) {
      inView_[i] = inView;
      emit pageInViewChanged(i, inView);
    }
  }
}

bool VelkoTabView::mine(QObject* watched) const {
  // Every event of the process passes here: the cheap test first.
  if (!isVisible()) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  return w && (w == this || isAncestorOf(w));
}

bool VelkoTabView::eventFilter(QObject* watched, QEvent* e) {
  if (cancelling_) return false;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() != Qt::LeftButton || !mine(watched)) return false;
      return onPress(static_cast<QWidget*>(watched), m->globalPosition(), m->timestamp(),
                     m->source() != Qt::MouseEventNotSynthesized, Source::pointer);
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (source_ != Source::pointer || !(m->buttons() & Qt::LeftButton) || !mine(watched))
        return false;
      return onMove(m->globalPosition(), m->timestamp());
    }
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (source_ != Source::pointer || m->button() != Qt::LeftButton) return false;
      return onRelease(m->timestamp());
    }
    // Views that take touches themselves get them as touches; the others get
    // them as a mouse, above.
    case QEvent::TouchBegin: {
      auto* t = static_cast<QTouchEvent*>(e);
      if (t->points().size() != 1 || !mine(watched)) return false;
      onPress(static_cast<QWidget*>(watched), t->points().first().globalPosition(), t->timestamp(),
              true, Source::touch);
      return false;
    }
    case QEvent::TouchUpdate: {
      auto* t = static_cast<QTouchEvent*>(e);
      if (source_ != Source::touch || t->points().isEmpty()) return false;
      return onMove(t->points().first().globalPosition(), t->timestamp());
    }
    case QEvent::TouchEnd:
      if (source_ != Source::touch) return false;
      return onRelease(static_cast<QTouchEvent*>(e)->timestamp());
    case QEvent::TouchCancel:
      if (source_ == Source::touch) {
        swipe_.reset();
        source_ = Source::none;
      }
      return false;
    case QEvent::Wheel:
      if (!mine(watched)) return false;
      return onWheel(static_cast<QWheelEvent*>(e));
    default:
      return false;
  }
}

bool VelkoTabView::onPress(QWidget* target, QPointF global, std::uint64_t ms, bool synthesized,
                           Source source) {
  // The same press handed on to a parent of the view that ignored it.
  if ((source_ == Source::pointer || source_ == Source::touch) && global == pressAt_ &&
      ms == pressMs_ && pressTarget_ && target->isAncestorOf(pressTarget_))
    return false;
  if (source_ == Source::wheel && swipe_) endSwipe(ms);
  wheelQuiet_.cancel();
  source_ = source;
  axis_ = SwipeAxis::undecided;
  pressTarget_ = target;
  pressAt_ = global;
  pressMs_ = ms;
  keeps_ = keepsItsDrag(target, this, Qt::Horizontal,
                        synthesized ? DragPointer::finger : DragPointer::mouse);
  swipe_.reset();
  return false;
}

bool VelkoTabView::onMove(QPointF global, std::uint64_t ms) {
  if (axis_ == SwipeAxis::undecided) {
    const QPointF d = global - pressAt_;
    axis_ = swipeAxisOf(d.x(), d.y(), QApplication::startDragDistance());
    if (axis_ == SwipeAxis::undecided) return false;
    // A drag the view under it keeps, or nothing to swipe between, is left
    // as it is.
    if (axis_ == SwipeAxis::horizontal && (keeps_ || !controller_ || controller_->length() < 2))
      axis_ = SwipeAxis::vertical;
    if (axis_ != SwipeAxis::horizontal) return false;
    cancelPress();
    beginSwipe(pressAt_.x(), pressMs_);
  }
  if (axis_ != SwipeAxis::horizontal || !swipe_) return false;
  swipe_->moveTo(global.x(), static_cast<std::int64_t>(ms));
  if (controller_ && swipe_->moved()) controller_->setAnimationValue(swipe_->position());
  return true;
}

bool VelkoTabView::onRelease(std::uint64_t ms) {
  const bool swiped = axis_ == SwipeAxis::horizontal && swipe_;
  if (swiped) endSwipe(ms);
  source_ = Source::none;
  axis_ = SwipeAxis::undecided;
  pressTarget_ = nullptr;
  return swiped;
}

void VelkoTabView::beginSwipe(double x, std::uint64_t ms) {
  if (!controller_) return;
  controller_->stopAnimation();
  swipe_.emplace(controller_->animationValue(), controller_->length(), width(),
                 physics().dragStartDistanceThreshold(), layoutDirection() == Qt::RightToLeft, x,
                 static_cast<std::int64_t>(ms));
}

void VelkoTabView::endSwipe(std::uint64_t ms) {
  if (!swipe_) return;
  const int target = swipe_->settleIndex(static_cast<std::int64_t>(ms));
  swipe_.reset();
  if (controller_) controller_->animateTo(target);
}

bool VelkoTabView::onWheel(QWheelEvent* e) {
  if (source_ == Source::pointer || source_ == Source::touch) return axis_ == SwipeAxis::horizontal;
  const auto ms = e->timestamp();
  // A mouse wheel's notch up or down is the list's; nothing to track.
  if (e->phase() == Qt::NoScrollPhase && source_ != Source::wheel && e->pixelDelta().isNull() &&
      std::abs(e->angleDelta().y()) >= std::abs(e->angleDelta().x()))
    return false;
  lastWheelMs_ = ms;
  switch (e->phase()) {
    case Qt::ScrollBegin:
      // A new gesture; its axis comes with its first move.
      if (swipe_) endSwipe(ms);
      source_ = Source::wheel;
      axis_ = SwipeAxis::undecided;
      wheelX_ = wheelY_ = notches_ = 0;
      return false;
    case Qt::ScrollEnd:
      // The list sees the end of what it saw begin; the axis holds for the
      // momentum that may follow.
      if (source_ == Source::wheel && swipe_) endSwipe(ms);
      return false;
    case Qt::ScrollMomentum:
      return source_ == Source::wheel && axis_ == SwipeAxis::horizontal;
    case Qt::ScrollUpdate:
    case Qt::NoScrollPhase:
      break;
  }
  if (e->phase() == Qt::NoScrollPhase) endWheelLater();
  if (source_ != Source::wheel) {
    source_ = Source::wheel;
    axis_ = SwipeAxis::undecided;
    wheelX_ = wheelY_ = notches_ = 0;
    swipe_.reset();
  }
  const bool pixels = !e->pixelDelta().isNull();
  const QPointF d = pixels ? QPointF(e->pixelDelta()) : QPointF(e->angleDelta());
  if (axis_ == SwipeAxis::undecided) {
    if (d.isNull()) return false;
    axis_ = std::abs(d.x()) > std::abs(d.y()) ? SwipeAxis::horizontal : SwipeAxis::vertical;
    if (!controller_ || controller_->length() < 2) axis_ = SwipeAxis::vertical;
  }
  if (axis_ != SwipeAxis::horizontal) return false;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  if (pixels) {
    // A touchpad: the pages follow the fingers, as a drag.
    if (!swipe_) {
      wheelX_ = 0;
      beginSwipe(0, ms);
    }
    wheelX_ += d.x();
    if (swipe_) {
      swipe_->moveTo(wheelX_, static_cast<std::int64_t>(ms));
      if (swipe_->moved()) controller_->setAnimationValue(swipe_->position());
    }
  } else {
    // A wheel's notches: a page each.
    notches_ += d.x();
    while (std::abs(notches_) >= kNotch) {
      const double step = notches_ > 0 ? kNotch : -kNotch;
      controller_->animateTo(notchTarget(controller_->index(), controller_->length(), step, rtl));
      notches_ -= step;
    }
  }
  return true;
}

void VelkoTabView::endWheelLater() {
  platform::Clock& clock = clock_ ? *clock_ : platform::Clock::system();
  lastWheelAt_ = clock.elapsed();
  // One timer for the gesture: when it fires early it waits out the rest.
  if (!wheelQuiet_.isActive()) wheelQuietAfter(touchpadQuiet);
}

void VelkoTabView::wheelQuietAfter(std::chrono::milliseconds delay) {
  platform::Clock& clock = clock_ ? *clock_ : platform::Clock::system();
  wheelQuiet_ =
      clock.singleShot(delay, platform::guarded(lifetime_.ticket(), [this] { wheelFellQuiet(); }));
}

void VelkoTabView::wheelFellQuiet() {
  platform::Clock& clock = clock_ ? *clock_ : platform::Clock::system();
  const auto quiet = clock.elapsed() - lastWheelAt_;
  if (quiet < touchpadQuiet) {
    wheelQuietAfter(touchpadQuiet - quiet);
    return;
  }
  if (source_ != Source::wheel) return;
  // Settled from the last move: a quiet pointer would read as still.
  if (swipe_) endSwipe(lastWheelMs_);
  source_ = Source::none;
  axis_ = SwipeAxis::undecided;
}

void VelkoTabView::cancelPress() {
  if (!pressTarget_) return;
  cancelling_ = true;
  if (source_ == Source::touch) {
    QTouchEvent cancel(QEvent::TouchCancel);
    QApplication::sendEvent(pressTarget_, &cancel);
  } else {
    // The rest of the drag, its release included, is the view's: what was
    // pressed never sees a release, so it clicks nothing. A pressed button
    // is let go where it is no click, or it would stay drawn down.
    for (QWidget* w = pressTarget_; w && w != this; w = w->parentWidget()) {
      auto* button = qobject_cast<QAbstractButton*>(w);
      if (!button || !button->isDown()) continue;
      const QPointF away(-1e6, -1e6);
      QMouseEvent release(QEvent::MouseButtonRelease, away, away, Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
      QApplication::sendEvent(button, &release);
      break;
    }
  }
  cancelling_ = false;
}

}  // namespace qel
