#include "qel/widgets/dismissible.h"

#include "qel/theme/theme_scope.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVariantAnimation>

#include <cmath>

namespace qel {

namespace {
// How far a press must move vertically before it counts as a drag.
constexpr double dragSlop = 18;
}  // namespace

VelkoDismissible::VelkoDismissible(QWidget* child, std::function<void()> onDismissed,
                                   QWidget* parent)
    : QWidget(parent),
      child_(child),
      onDismissed_(std::move(onDismissed)),
      tracker_(std::chrono::milliseconds(defaultTheme()->animation.longMs())),
      springBack_(new QVariantAnimation(this)) {
  child_->setParent(this);
  connect(springBack_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    tracker_.animationTick(v.toDouble());
    place();
  });
  connect(springBack_, &QVariantAnimation::finished, this, [this] {
    tracker_.animationDone();
    place();
  });
  // Watch the mouse without taking it from the views inside.
  qApp->installEventFilter(this);
}

VelkoDismissible::~VelkoDismissible() { qApp->removeEventFilter(this); }

void VelkoDismissible::dragStart() {
  if (tracker_.animating()) springBack_->stop();
  tracker_.start(height());
  place();
}

void VelkoDismissible::dragUpdate(double dy) {
  tracker_.update(dy, height());
  place();
}

void VelkoDismissible::dragEnd() {
  switch (tracker_.end()) {
    case DismissTracker::EndAction::dismiss:
      // The child stays where the drag left it.
      if (onDismissed_) onDismissed_();
      break;
    case DismissTracker::EndAction::springBack:
      springBack_->stop();
      springBack_->setStartValue(tracker_.value());
      springBack_->setEndValue(0.0);
      springBack_->setDuration(
          std::max<int>(1, static_cast<int>(tracker_.springBackDuration().count())));
      springBack_->start();
      break;
    case DismissTracker::EndAction::none:
      break;
  }
}

bool VelkoDismissible::eventFilter(QObject* watched, QEvent* e) {
  const auto type = e->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || !(w == this || isAncestorOf(w))) return false;
  const auto* me = static_cast<QMouseEvent*>(e);
  const QPointF global = me->globalPosition();
  if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
    pressAt_ = global;
    tracking_ = false;
  } else if (type == QEvent::MouseMove && pressAt_) {
    const QPointF moved = global - *pressAt_;
    // A drag more sideways than up or down is the child's (a swipe between
    // pictures), and stays so until the button is let go.
    if (!tracking_ && std::abs(moved.x()) > dragSlop &&
        std::abs(moved.x()) >= std::abs(moved.y())) {
      pressAt_.reset();
      return false;
    }
    if (!tracking_ && canStart_ && !canStart_()) {
      pressAt_.reset();
      return false;
    }
    if (!tracking_ && std::abs(moved.y()) > dragSlop) {
      tracking_ = true;
      lastY_ = pressAt_->y();
      dragStart();
    }
    if (tracking_) {
      dragUpdate(global.y() - lastY_);
      lastY_ = global.y();
    }
    // A drag that may still become this one's (more up or down than
    // sideways) is kept from the views inside, or a picture would start
    // dragging itself out at a few pixels; a sideways one (a seek bar) is
    // theirs at once.
    return tracking_ || std::abs(moved.y()) >= std::abs(moved.x());
  } else if (type == QEvent::MouseButtonRelease && pressAt_) {
    pressAt_.reset();
    if (tracking_) {
      tracking_ = false;
      dragEnd();
      return true;
    }
  }
  return false;
}

void VelkoDismissible::resizeEvent(QResizeEvent*) { place(); }

void VelkoDismissible::place() {
  const int dy = static_cast<int>(std::lround(tracker_.offset(height())));
  child_->setGeometry(0, dy, width(), height());
}

}  // namespace qel
