/*
 * Paints a preview picture with an optional centre widget and duration badge on top, and the round
 * icon used over media. The overlays made here let the mouse through, so the thumbnail handles
 * taps and context menus itself. An icon's motion goes from animate, at once or after a delay, to
 * start, whose animation feeds setProgress; that sets the scale and opacity which paintEvent
 * reads.
 */
#include "plovix/components/tweet/widgets/media/media_thumbnail.h"

#include "platform/async/clock.h"
#include "plovix/core/misc/string_utils.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/velko_image.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace plovix {

namespace {
const QColor kBadgeBackground(0, 0, 0, 140);
}

// --- MediaThumbnailIcon ------------------------------------------------------------

MediaThumbnailIcon::MediaThumbnailIcon(std::optional<MediaGlyph> glyph, bool compact,
                                       QWidget* parent)
    : QWidget(parent), glyph_(glyph), compact_(compact) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(sizeHint());
  if (!glyph_) {
    // The spinner turns for as long as it is shown; a look, not a wait.
    spinner_ = new QVariantAnimation(this);
    spinner_->setStartValue(0.0);
    spinner_->setEndValue(360.0);
    spinner_->setDuration(1000);
    // A loop count of -1 repeats without end, one full turn each second.
    spinner_->setLoopCount(-1);
    connect(spinner_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      spin_ = v.toDouble();
      update();
    });
    spinner_->start();
  }
}

AnimatedMediaThumbnailIcon::AnimatedMediaThumbnailIcon(MediaGlyph glyph, QWidget* parent)
    : MediaThumbnailIcon(glyph, false, parent) {
  animate(Motion::flash, std::chrono::milliseconds(qel::animationOf(this).longMs()));
}

QSize MediaThumbnailIcon::sizeHint() const {
  const int side = iconSide(compact_) + 2 * margin(compact_);
  return {side, side};
}

bool MediaThumbnailIcon::isRunning() const {
  return animation_ && animation_->state() == QAbstractAnimation::Running;
}

// The delay applies only when it is positive and a clock is given; otherwise the motion starts at
// once.
void MediaThumbnailIcon::animate(Motion motion, std::chrono::milliseconds duration,
                                 platform::Clock* clock, std::chrono::milliseconds delay) {
  motion_ = motion;
  // The icon is hidden already here, so it doesn't show at its old opacity while a delayed fade-in
  // waits.
  if (motion == Motion::fadeIn) opacity_ = 0;
  update();
  auto ticket = pending_.renew();
  if (delay.count() > 0 && clock) {
    clock->singleShot(delay, [this, ticket, motion, duration] {
      // A delayed start goes ahead only if its ticket still holds when the clock fires.
      if (ticket) start(motion, duration);
    });
    return;
  }
  start(motion, duration);
}

// Stopping leaves the values of the last frame, so the end state is set by hand: invisible after a
// flash, opaque after a fade-in.
void MediaThumbnailIcon::finish() {
  if (animation_) animation_->stop();
  setProgress(1);
}

void MediaThumbnailIcon::start(Motion motion, std::chrono::milliseconds duration) {
  motion_ = motion;
  if (animation_) animation_->stop();
  auto* a = new QVariantAnimation(this);
  a->setStartValue(0.0);
  a->setEndValue(1.0);
  a->setDuration(static_cast<int>(duration.count()));
  connect(a, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { setProgress(v.toDouble()); });
  animation_ = a;
  // Applies the first frame before the animation runs, so the previous motion's final values don't
  // linger.
  setProgress(0);
  a->start(QAbstractAnimation::DeleteWhenStopped);
}

// A flash grows while it fades: t = 0 gives scale 0.8 and opacity 1, t = 0.5 gives 1.15 and 0.5,
// and t = 1 gives 1.2 and 0. A fade-in changes opacity alone.
void MediaThumbnailIcon::setProgress(double t) {
  if (motion_ == Motion::flash) {
    scale_ = 0.8 + 0.4 * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
    opacity_ = 1 - QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(t);
  } else if (motion_ == Motion::fadeIn) {
    opacity_ = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(t);
  }
  update();
}

void MediaThumbnailIcon::paintEvent(QPaintEvent*) {
  if (opacity_ <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity_);
  const QPointF c = QRectF(rect()).center();
  // Moving the origin to the centre and back makes the icon scale about its middle instead of its
  // top left corner.
  p.translate(c);
  p.scale(scale_, scale_);
  p.translate(-c);
  p.setPen(Qt::NoPen);
  p.setBrush(kBadgeBackground);
  p.drawEllipse(QRectF(rect()));
  const double m = margin(compact_);
  const QRectF box = QRectF(rect()).adjusted(m, m, -m, -m);
  if (glyph_) {
    paintGlyph(p, *glyph_, box, Qt::white);
  } else {
    QPen pen(Qt::white, compact_ ? 3 : 4);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double inset = pen.widthF();
    // Qt counts arc angles in sixteenths of a degree, counterclockwise, so the negated start turns
    // the three-quarter arc clockwise.
    p.drawArc(box.adjusted(inset, inset, -inset, -inset), static_cast<int>(-spin_ * 16), 270 * 16);
  }
}

// --- MediaThumbnail ------------------------------------------------------------------

MediaThumbnail::MediaThumbnail(const ImageMediaData& thumbnail, QWidget* centre,
                               std::optional<std::chrono::milliseconds> duration,
                               std::function<void()> onTap, std::function<void()> onLongPress,
                               QWidget* parent)
    : QWidget(parent),
      centre_(centre),
      onTap_(std::move(onTap)),
      onLongPress_(std::move(onLongPress)) {
  qel::VelkoImage::Options options;
  options.imageUrl = thumbnail.medium();
  image_ = new qel::VelkoImage(options, this);
  image_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Reparenting hands ownership of the centre widget to the thumbnail.
  if (centre_) centre_->setParent(this);
  if (duration) duration_ = new ThumbnailDuration(*duration, this);
  // Raised last, as the duration badge, created later, would otherwise stack above it.
  if (centre_) centre_->raise();
}

void MediaThumbnail::resizeEvent(QResizeEvent*) {
  image_->setGeometry(rect());
  if (centre_) {
    const QSize s = centre_->sizeHint();
    centre_->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
  }
  if (duration_) {
    const QSize s = duration_->sizeHint();
    // The badge keeps 8 pixels from the leading edge: in a right-to-left layout, a 50 pixel badge
    // on a 200 pixel thumbnail starts at 142.
    const int x = layoutDirection() == Qt::RightToLeft ? width() - s.width() - 8 : 8;
    duration_->setGeometry(QRect(QPoint(x, height() - s.height() - 8), s));
  }
}

// Accepting the press makes this widget receive the matching release, where the tap is decided.
void MediaThumbnail::mousePressEvent(QMouseEvent* e) { e->accept(); }

void MediaThumbnail::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  // A release outside the thumbnail is no tap, so dragging off cancels it.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

// The desktop's stand-in for a long press.
void MediaThumbnail::contextMenuEvent(QContextMenuEvent* e) {
  e->accept();
  if (onLongPress_) onLongPress_();
}

// --- ThumbnailDuration ------------------------------------------------------------------

ThumbnailDuration::ThumbnailDuration(std::chrono::milliseconds duration, QWidget* parent)
    : QWidget(parent), text_(prettyPrintDuration(duration)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont f = font();
  f.setPixelSize(16);
  setFont(f);
}

QSize ThumbnailDuration::sizeHint() const {
  const QFontMetrics fm(font());
  // Leaves 6 pixels beside and 2 above and below the centred text.
  return {fm.horizontalAdvance(text_) + 12, fm.height() + 4};
}

void ThumbnailDuration::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 150));
  p.drawRoundedRect(QRectF(rect()), 4, 4);
  p.setPen(QColor(0xFA, 0xFA, 0xFA));
  p.drawText(rect(), Qt::AlignCenter, text_);
}

}  // namespace plovix
