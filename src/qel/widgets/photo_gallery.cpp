#include "qel/widgets/photo_gallery.h"

#include "qel/widgets/navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace qel {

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

void ZoomablePage::place() {
  const double s = scale();
  const QSizeF size = QSizeF(this->size()) * s;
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
  if (pressAt_ && !moved_ && !item_->geometry().contains(e->position().toPoint()))
    if (Navigator* nav = Navigator::of(this)) nav->pop();
  pressAt_.reset();
  e->ignore();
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
  place();
}

ZoomablePage* VelkoPhotoGallery::page(int index) {
  if (index < 0 || index >= count_) return nullptr;
  if (!pages_[index]) {
    QWidget* item = builder_ ? builder_(this, index) : nullptr;
    if (!item) item = new QWidget;
    pages_[index] = new ZoomablePage(item, gestures_, this);
  }
  return pages_[index];
}

void VelkoPhotoGallery::setCurrentIndex(int index) {
  index = std::clamp(index, 0, std::max(0, count_ - 1));
  if (index == index_) return;
  index_ = index;
  place();
  if (onPageChanged_) onPageChanged_(index);
}

void VelkoPhotoGallery::place() {
  // The current page and its neighbours, side by side.
  for (int i = 0; i < count_; ++i) {
    if (std::abs(i - index_) > 1) {
      if (pages_[i]) pages_[i]->hide();
      continue;
    }
    ZoomablePage* p = page(i);
    p->setGeometry((i - index_) * width(), 0, width(), height());
    p->show();
  }
}

void VelkoPhotoGallery::resizeEvent(QResizeEvent*) { place(); }

void VelkoPhotoGallery::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::black); }

void VelkoPhotoGallery::keyPressEvent(QKeyEvent* e) {
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  if (e->key() == Qt::Key_Right)
    setCurrentIndex(index_ + (rtl ? -1 : 1));
  else if (e->key() == Qt::Key_Left)
    setCurrentIndex(index_ + (rtl ? 1 : -1));
  else
    QWidget::keyPressEvent(e);
}

void VelkoPhotoGallery::mousePressEvent(QMouseEvent* e) { swipeFrom_ = e->globalPosition(); }

void VelkoPhotoGallery::mouseReleaseEvent(QMouseEvent* e) {
  if (!swipeFrom_) return;
  const double dx = e->globalPosition().x() - swipeFrom_->x();
  swipeFrom_.reset();
  if (std::abs(dx) > width() / 5.0) setCurrentIndex(index_ + (dx < 0 ? 1 : -1));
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
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), r.topLeft, r.topLeft);
  QPainter p(this);
  p.setClipPath(clip);
  p.drawPixmap(rect(), content_);
}

}  // namespace qel
