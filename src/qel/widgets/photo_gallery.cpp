#include "qel/widgets/photo_gallery.h"

#include "qel/widgets/navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {
constexpr const char* kRatioProperty = "qelGalleryItemRatio";
}  // namespace

void setGalleryItemRatio(QWidget* item, double ratio) {
  if (item) item->setProperty(kRatioProperty, ratio);
}

double galleryItemRatio(const QWidget* item) {
  return item ? item->property(kRatioProperty).toDouble() : 0;
}

ZoomablePage::ZoomablePage(QWidget* item, bool enableGestures, QWidget* parent)
    : QWidget(parent), item_(item), gestures_(enableGestures) {
  item_->setParent(this);
  // The item's own double clicks and drags zoom and pan the page.
  item_->installEventFilter(this);
}

double ZoomablePage::scale() const { return scaleFor(state_, initialScale, maxScale, pinched_); }

void ZoomablePage::doubleTap() {
  if (!gestures_) return;
  state_ = nextScaleState(state_);
  pan_ = {};
  place();
}

void ZoomablePage::pinchTo(double s) {
  if (!gestures_) return;
  pinched_ = std::clamp(s, initialScale, maxScale);
  state_ = scaleStateAfterPinch(pinched_, initialScale);
  place();
}

QRect ZoomablePage::itemRect() const { return item_->geometry(); }

void ZoomablePage::place() {
  const double s = scale();
  // At the initial scale the item fits the page at its own ratio.
  const double ratio = galleryItemRatio(item_);
  QSizeF fitted(this->size());
  if (ratio > 0 && !fitted.isEmpty()) fitted = QSizeF(ratio, 1).scaled(fitted, Qt::KeepAspectRatio);
  const QSizeF size = fitted * s;
  // A zoomed item may be panned only as far as its edges reach.
  const double maxX = std::max(0.0, (size.width() - width()) / 2);
  const double maxY = std::max(0.0, (size.height() - height()) / 2);
  pan_ = {std::clamp(pan_.x(), -maxX, maxX), std::clamp(pan_.y(), -maxY, maxY)};
  const QPointF topLeft((width() - size.width()) / 2 + pan_.x(),
                        (height() - size.height()) / 2 + pan_.y());
  item_->setGeometry(QRectF(topLeft, size).toRect());
}

void ZoomablePage::resizeEvent(QResizeEvent*) { place(); }

void ZoomablePage::mousePressEvent(QMouseEvent* e) {
  pressAt_ = e->position();
  moved_ = false;
}

void ZoomablePage::mouseMoveEvent(QMouseEvent* e) {
  if (pressAt_ &&
      (e->position() - *pressAt_).manhattanLength() >= QApplication::startDragDistance())
    moved_ = true;
  e->ignore();
}

void ZoomablePage::mouseReleaseEvent(QMouseEvent* e) {
  // A tap beside the item closes the page.
  const bool tap = pressAt_ && !moved_ && e->button() == Qt::LeftButton &&
                   !item_->geometry().contains(e->position().toPoint());
  pressAt_.reset();
  e->accept();
  if (!tap) return;
  if (onTapOutside_) {
    onTapOutside_();
  } else if (Navigator* nav = Navigator::of(this)) {
    nav->pop();
  }
}

void ZoomablePage::mouseDoubleClickEvent(QMouseEvent*) { doubleTap(); }

void ZoomablePage::wheelEvent(QWheelEvent* e) {
  if (gestures_ && (e->modifiers() & Qt::ControlModifier)) {
    pinchTo(scale() * std::pow(1.0015, e->angleDelta().y()));
    e->accept();
    return;
  }
  e->ignore();
}

bool ZoomablePage::eventFilter(QObject* watched, QEvent* e) {
  if (watched != item_) return false;
  switch (e->type()) {
    case QEvent::MouseButtonDblClick:
      doubleTap();
      return true;
    case QEvent::MouseButtonPress:
      pressAt_ = static_cast<QMouseEvent*>(e)->globalPosition();
      moved_ = false;
      return false;
    case QEvent::MouseMove: {
      const auto* me = static_cast<QMouseEvent*>(e);
      if (gestures_ && pressAt_ && state_ != ScaleState::initial) {
        pan_ += me->globalPosition() - *pressAt_;
        pressAt_ = me->globalPosition();
        moved_ = true;
        place();
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
      pressAt_.reset();
      return false;
    default:
      return false;
  }
}

VelkoPhotoGallery::VelkoPhotoGallery(ItemBuilder itemBuilder, int itemCount, int initialIndex,
                                     bool enableGestures, std::function<void(int)> onPageChanged,
                                     QWidget* parent)
    : QWidget(parent),
      builder_(std::move(itemBuilder)),
      count_(std::max(0, itemCount)),
      index_(std::clamp(initialIndex, 0, std::max(0, count_ - 1))),
      gestures_(enableGestures),
      onPageChanged_(std::move(onPageChanged)) {
  pages_.resize(count_);
  setFocusPolicy(Qt::StrongFocus);
  settleAnimation_ = new QVariantAnimation(this);
  settleAnimation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(settleAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    offset_ = v.toDouble();
    place();
  });
  // Presses anywhere inside (a picture, the black around it) may become a
  // swipe; the app's filter sees them before the picture starts a drag-out.
  qApp->installEventFilter(this);
  place();
}

ZoomablePage* VelkoPhotoGallery::page(int index) {
  if (index < 0 || index >= count_) return nullptr;
  if (!pages_[index]) {
    QWidget* item = builder_ ? builder_(this, index) : nullptr;
    if (!item) item = new QWidget;
    pages_[index] = new ZoomablePage(item, gestures_, this);
    if (onTapOutside_) pages_[index]->setOnTapOutside(onTapOutside_);
  }
  return pages_[index];
}

void VelkoPhotoGallery::setOnTapOutside(std::function<void()> onTap) {
  onTapOutside_ = std::move(onTap);
  for (auto& p : pages_)
    if (p) p->setOnTapOutside(onTapOutside_);
}

bool VelkoPhotoGallery::settling() const {
  return settleAnimation_->state() == QAbstractAnimation::Running;
}

void VelkoPhotoGallery::setCurrentIndex(int index) {
  index = std::clamp(index, 0, std::max(0, count_ - 1));
  settleAnimation_->stop();
  offset_ = 0;
  if (index == index_) {
    place();
    return;
  }
  index_ = index;
  place();
  if (onPageChanged_) onPageChanged_(index);
}

int VelkoPhotoGallery::forward() const { return layoutDirection() == Qt::RightToLeft ? -1 : 1; }

void VelkoPhotoGallery::place() {
  // The current page and its neighbours, side by side, moved by the drag.
  const int dir = forward();
  const int dx = static_cast<int>(std::lround(offset_));
  for (int i = 0; i < count_; ++i) {
    if (std::abs(i - index_) > 1) {
      if (pages_[i]) pages_[i]->hide();
      continue;
    }
    ZoomablePage* p = page(i);
    p->setGeometry(dir * (i - index_) * width() + dx, 0, width(), height());
    p->show();
  }
}

void VelkoPhotoGallery::resizeEvent(QResizeEvent*) { place(); }

void VelkoPhotoGallery::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::black); }

void VelkoPhotoGallery::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Right)
    turn(forward());
  else if (e->key() == Qt::Key_Left)
    turn(-forward());
  else
    QWidget::keyPressEvent(e);
}

void VelkoPhotoGallery::turn(int step) { setCurrentIndex(index_ + step); }

bool VelkoPhotoGallery::canSwipe() {
  // A zoomed picture pans under the pointer instead.
  const ZoomablePage* p = page(index_);
  return count_ > 1 && (!p || p->scale() <= ZoomablePage::initialScale);
}

void VelkoPhotoGallery::dragBy(double dx) {
  settleAnimation_->stop();
  offset_ += dx;
  // The first and the last page give only a little way past themselves.
  const double w = std::max(1, width());
  const double pos = -forward() * offset_ / w;  // in pages, forward positive
  if ((index_ == 0 && pos < 0) || (index_ == count_ - 1 && pos > 0))
    offset_ = std::clamp(offset_, -w / 6, w / 6);
  offset_ = std::clamp(offset_, -w, w);
  place();
}

void VelkoPhotoGallery::settle(double velocity) {
  const double w = std::max(1, width());
  // In pages, forward positive.
  const double pos = -forward() * offset_ / w;
  const double v = -forward() * velocity;  // forward positive, px per ms
  int step = 0;
  // A flick, or a pull past a fifth of the page, turns it.
  if (std::abs(v) > 0.5)
    step = v > 0 ? 1 : -1;
  else if (std::abs(pos) > 0.2)
    step = pos > 0 ? 1 : -1;
  if ((step < 0 && index_ == 0) || (step > 0 && index_ == count_ - 1)) step = 0;
  if (step != 0) {
    // The new page is current at once; the pages glide the rest of the way.
    index_ += step;
    offset_ += forward() * step * w;
    if (onPageChanged_) onPageChanged_(index_);
  }
  settleAnimation_->stop();
  settleAnimation_->setStartValue(offset_);
  settleAnimation_->setEndValue(0.0);
  settleAnimation_->setDuration(std::max(60, static_cast<int>(300 * std::abs(offset_) / w)));
  settleAnimation_->start();
}

bool VelkoPhotoGallery::wheel(QWheelEvent* e) {
  // A pinch stand-in (Ctrl) belongs to the page.
  if (e->modifiers() & Qt::ControlModifier) return false;
  const QPoint px = e->pixelDelta();
  const QPoint angle = e->angleDelta();
  const auto phase = e->phase();
  if (phase == Qt::ScrollBegin) {
    wheelAxis_ = 0;
    return true;
  }
  if (phase == Qt::ScrollMomentum) {
    // The swipe was settled when the fingers left.
    return wheelAxis_ == 1;
  }
  if (phase == Qt::ScrollUpdate || phase == Qt::ScrollEnd) {
    const QPointF d = px.isNull() ? QPointF(angle) / 4.0 : QPointF(px);
    if (wheelAxis_ == 0 && !d.isNull())
      wheelAxis_ = std::abs(d.x()) > std::abs(d.y()) && canSwipe() ? 1 : 2;
    if (wheelAxis_ != 1) {
      if (phase == Qt::ScrollEnd) wheelAxis_ = 0;
      return false;
    }
    if (phase == Qt::ScrollUpdate) {
      // The content follows the fingers.
      dragBy(d.x());
    } else {
      if (!d.isNull()) dragBy(d.x());
      settle();
      wheelAxis_ = 0;
    }
    return true;
  }
  // A wheel without phases: a sideways notch (or a touchpad's sum of a
  // notch) turns one page.
  const double sideways = px.isNull() ? angle.x() : px.x() * 120.0 / std::max(1, width() / 5);
  const double upright = px.isNull() ? angle.y() : px.y();
  if (std::abs(sideways) <= std::abs(upright) || !canSwipe()) return false;
  wheelSum_ += sideways;
  if (std::abs(wheelSum_) >= 120) {
    // Content moves with the wheel: a turn to the left shows the next page.
    turn(wheelSum_ < 0 ? forward() : -forward());
    wheelSum_ = 0;
  }
  return true;
}

bool VelkoPhotoGallery::eventFilter(QObject* watched, QEvent* e) {
  const auto type = e->type();
  if (type == QEvent::Wheel) {
    // Seen here whichever page or picture is under the pointer.
    auto* w = qobject_cast<QWidget*>(watched);
    return w && (w == this || isAncestorOf(w)) && isVisible() &&
           wheel(static_cast<QWheelEvent*>(e));
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || !(w == this || isAncestorOf(w)) || !isVisible()) return false;
  const auto* me = static_cast<QMouseEvent*>(e);
  const QPointF global = me->globalPosition();
  const auto now = static_cast<qint64>(me->timestamp());
  if (type == QEvent::MouseButtonPress) {
    if (me->button() != Qt::LeftButton) return false;
    pressAt_ = global;
    lastAt_ = global;
    lastAtMs_ = now;
    velocity_ = 0;
    swiping_ = false;
    // A press during a glide catches the pages where they are.
    if (settling()) {
      settleAnimation_->stop();
      swiping_ = true;
      return true;
    }
    return false;
  }
  if (!pressAt_) return false;
  if (type == QEvent::MouseMove) {
    if (!(me->buttons() & Qt::LeftButton)) {
      pressAt_.reset();
      return false;
    }
    const QPointF moved = global - *pressAt_;
    if (!swiping_) {
      // Until it is decided, a move is kept from the picture, which would
      // start dragging itself out at a few pixels.
      if (std::abs(moved.x()) <= swipeSlop) return canSwipe();
      if (std::abs(moved.x()) < std::abs(moved.y()) || !canSwipe()) {
        // Up or down (the dismiss) or a zoomed picture's pan: not ours.
        pressAt_.reset();
        return false;
      }
      swiping_ = true;
      lastAt_ = *pressAt_ + QPointF(moved.x() > 0 ? swipeSlop : -swipeSlop, 0);
    }
    const double dx = global.x() - lastAt_.x();
    if (now > lastAtMs_) velocity_ = 0.6 * velocity_ + 0.4 * dx / double(now - lastAtMs_);
    lastAt_ = global;
    lastAtMs_ = now;
    dragBy(dx);
    return true;
  }
  // Release.
  pressAt_.reset();
  if (!swiping_) return false;
  swiping_ = false;
  // A pause before letting go is no flick.
  settle(now - lastAtMs_ > 80 ? 0 : velocity_);
  return true;
}

BorderRadius flightRadius(const BorderRadius& radius, double t) {
  return BorderRadius::lerp(radius, BorderRadius{}, t);
}

BorderRadiusFlightShuttle::BorderRadiusFlightShuttle(QPixmap content, BorderRadius radius,
                                                     QWidget* parent)
    : QWidget(parent), content_(std::move(content)), radius_(radius) {}

void BorderRadiusFlightShuttle::setProgress(double t) {
  t_ = t;
  update();
}

void BorderRadiusFlightShuttle::paintEvent(QPaintEvent*) {
  const BorderRadius r = flightRadius(radius_, t_);
  const QRectF box(rect());
  QPainterPath clip;
  // Each corner its own radius: a picture of a grid is round only where
  // the card is.
  clip.moveTo(box.left() + r.topLeft, box.top());
  clip.lineTo(box.right() - r.topRight, box.top());
  clip.quadTo(box.topRight(), QPointF(box.right(), box.top() + r.topRight));
  clip.lineTo(box.right(), box.bottom() - r.bottomRight);
  clip.quadTo(box.bottomRight(), QPointF(box.right() - r.bottomRight, box.bottom()));
  clip.lineTo(box.left() + r.bottomLeft, box.bottom());
  clip.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - r.bottomLeft));
  clip.lineTo(box.left(), box.top() + r.topLeft);
  clip.quadTo(box.topLeft(), QPointF(box.left() + r.topLeft, box.top()));
  clip.closeSubpath();
  QPainter p(this);
  p.setClipPath(clip);
  if (content_.isNull()) return;
  // The picture covers the box as it grows: cut to the box's ratio.
  const QSizeF source = QSizeF(content_.size()) / content_.devicePixelRatio();
  const QSizeF cut = box.size().scaled(source, Qt::KeepAspectRatio);
  const QRectF from(
      QPointF((source.width() - cut.width()) / 2, (source.height() - cut.height()) / 2), cut);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawPixmap(box, content_,
               QRectF(from.topLeft() * content_.devicePixelRatio(),
                      from.size() * content_.devicePixelRatio()));
}

}  // namespace qel
