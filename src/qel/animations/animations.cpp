#include "qel/animations/animations.h"

#include "platform/async/clock.h"
#include "qel/animations/number_slide.h"
#include "qel/theme/theme_scope.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <utility>

namespace qel {

namespace {
QEasingCurve cubic(double x1, double y1, double x2, double y2) {
  QEasingCurve c(QEasingCurve::BezierSpline);
  c.addCubicBezierSegment({x1, y1}, {x2, y2}, {1, 1});
  return c;
}
}  // namespace

ImmediateImplicitAnimation::ImmediateImplicitAnimation(QWidget* child, Config config,
                                                       QWidget* parent)
    : QWidget(parent),
      child_(child),
      config_(std::move(config)),
      value_(config_.begin),
      animation_(new QVariantAnimation(this)) {
  child_->setParent(this);
  child_->installEventFilter(this);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    value_ = v.toDouble();
    apply(value_);
  });
  platform::Clock& clock = config_.clock ? *config_.clock : platform::Clock::system();
  clock.singleShot(platform::Duration(config_.delayMs), [this, alive = lifetime_.ticket()] {
    if (alive) start();
  });
}

bool ImmediateImplicitAnimation::event(QEvent* e) {
  if (e->type() == QEvent::LayoutRequest) {
    updateGeometry();
    apply(value_);
  } else if (e->type() == QEvent::Show) {
    // Qt tells a parent without a layout of its child's new size only while
    // the parent is visible: what changed while hidden is asked for now.
    updateGeometry();
  }
  return QWidget::event(e);
}

bool ImmediateImplicitAnimation::eventFilter(QObject* watched, QEvent* e) {
  // A child with a layout of its own hears of its new size even while
  // hidden; this one passes it on to its own layout.
  if (watched == child_ && e->type() == QEvent::LayoutRequest) updateGeometry();
  return QWidget::eventFilter(watched, e);
}

bool ImmediateImplicitAnimation::running() const {
  return animation_->state() == QAbstractAnimation::Running;
}

void ImmediateImplicitAnimation::start() {
  animation_->setStartValue(config_.begin);
  animation_->setEndValue(config_.end);
  animation_->setDuration(std::max(1, config_.durationMs));
  animation_->setEasingCurve(config_.curve);
  animation_->start();
}

ImmediateOpacityAnimation::ImmediateOpacityAnimation(QWidget* child, Config config, QWidget* parent)
    : ImmediateImplicitAnimation(child, std::move(config), parent) {
  apply(value());
  child->setGeometry(rect());
}

void ImmediateOpacityAnimation::apply(double v) {
  // Opaque, the child draws as it is. An effect left in place keeps drawing
  // it at its place before a later move (a text growing with its font re-
  // centres it), cut to the new bounds.
  if (v >= 1.0) {
    if (graphicsEffect()) setGraphicsEffect(nullptr);
    return;
  }
  auto* e = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
  if (!e) {
    e = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(e);
  }
  e->setOpacity(v);
}

ImmediateScaleAnimation::ImmediateScaleAnimation(QWidget* child, Config config, QWidget* parent)
    : ImmediateImplicitAnimation(child, std::move(config), parent) {
  apply(value());
}

QSize ImmediateScaleAnimation::sizeHint() const { return child()->sizeHint(); }

void ImmediateScaleAnimation::apply(double v) {
  const QSize full = size();
  const QSize s(static_cast<int>(full.width() * v), static_cast<int>(full.height() * v));
  child()->setGeometry(
      QRect(QPoint((full.width() - s.width()) / 2, (full.height() - s.height()) / 2), s));
}

void ImmediateScaleAnimation::resizeEvent(QResizeEvent*) { apply(value()); }

AnimatedNumber::AnimatedNumber(std::int64_t number, Format numberFormat, int durationMs,
                               QWidget* parent)
    : QWidget(parent),
      number_(number),
      oldNumber_(number),
      format_(std::move(numberFormat)),
      controller_(new QVariantAnimation(this)) {
  controller_->setStartValue(0.0);
  controller_->setEndValue(1.0);
  controller_->setDuration(std::max(1, durationMs));
  connect(controller_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  connect(controller_, &QVariantAnimation::finished, this, [this] {
    oldText_ = newText_;
    oldNumber_ = number_;
    updateGeometry();
    update();
  });
  // Tabular figures need font features, which Qt offers only from 6.7.
}

bool AnimatedNumber::running() const { return controller_->state() == QAbstractAnimation::Running; }

// The texts are made when first needed: a number nobody has seen yet costs
// no formatting (a locale's compact format loads its data).
void AnimatedNumber::formatOnce() const {
  if (formatted_) return;
  formatted_ = true;
  oldText_ = format_(oldNumber_);
  newText_ = format_(number_);
}

const QString& AnimatedNumber::oldText() const {
  formatOnce();
  return oldText_;
}

const QString& AnimatedNumber::newText() const {
  formatOnce();
  return newText_;
}

void AnimatedNumber::setNumber(std::int64_t number) {
  if (number == number_) return;
  number_ = number;
  if (!formatted_) {
    oldNumber_ = number;  // never shown: nothing to animate from
    updateGeometry();
    return;
  }
  newText_ = format_(number);
  if (!running()) controller_->start();
  updateGeometry();
}

QSize AnimatedNumber::sizeHint() const {
  const QFontMetrics fm(font());
  // Laid out while hidden: sized by its plain digits until it is shown.
  if (!formatted_ && !isVisible())
    return {fm.horizontalAdvance(QString::number(number_)) + 1, fm.height()};
  formatOnce();
  return {std::max(fm.horizontalAdvance(oldText_), fm.horizontalAdvance(newText_)) + 1,
          fm.height()};
}

void AnimatedNumber::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!formatted_) updateGeometry();
}

void AnimatedNumber::paintEvent(QPaintEvent*) {
  formatOnce();
  QPainter p(this);
  p.setClipRect(rect());
  const QFontMetrics fm(font());
  const double t =
      controller_->currentValue().isValid() ? controller_->currentValue().toDouble() : 0;
  const double eased = cubic(0.42, 0, 0.58, 1).valueForProgress(t);
  const double fade = 1 - cubic(0, 0, 0.58, 1).valueForProgress(t);
  const int i = changedPosition(oldText_, newText_);
  const QString prefix = newText_.left(i);
  const int h = fm.height();
  // The old part leaves by one height, the new part arrives from one height.
  const double sign = slidesDownward(number_, oldNumber_) ? 1 : -1;
  const int x0 = (width() - sizeHint().width()) / 2;
  const int px = fm.horizontalAdvance(prefix);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(x0, fm.ascent(), prefix);
  p.drawText(QPointF(x0 + px, fm.ascent() + sign * (-1 + eased) * h), newText_.mid(i));
  p.setOpacity(fade);
  p.drawText(QPointF(x0 + px, fm.ascent() + sign * eased * h), oldText_.mid(i));
}

QelAnimatedSize::QelAnimatedSize(QWidget* child, QEasingCurve curve, Qt::Alignment alignment,
                                 QWidget* parent)
    : QWidget(parent),
      child_(child),
      curve_(std::move(curve)),
      alignment_(alignment),
      animation_(new QVariantAnimation(this)) {
  child_->setParent(this);
  child_->installEventFilter(this);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    shownHeight_ = v.toInt();
    updateGeometry();
  });
}

// The child's own hint within its minimum and maximum (a dialog may be wider
// than its content asks).
static QSize boundedHint(const QWidget* child) {
  return child->sizeHint().expandedTo(child->minimumSize()).boundedTo(child->maximumSize());
}

QSize QelAnimatedSize::sizeHint() const {
  if (!child_) return {};
  const QSize s = boundedHint(child_);
  return {s.width(), shownHeight_ < 0 ? s.height() : shownHeight_};
}

bool QelAnimatedSize::eventFilter(QObject* watched, QEvent* e) {
  if (watched == child_ && e->type() == QEvent::LayoutRequest) {
    const int target = boundedHint(child_).height();
    // The first height is where the animation starts from, not a change.
    if (shownHeight_ < 0) shownHeight_ = target;
    const int from = shownHeight_;
    if (from != target && animation_->endValue().toInt() != target) {
      animation_->stop();
      animation_->setStartValue(from);
      animation_->setEndValue(target);
      animation_->setDuration(durationMs_ >= 0 ? durationMs_ : animationOf(this).shortMs());
      animation_->setEasingCurve(curve_);
      animation_->start();
    }
    // A new width (a longer text) needs a new place even at the same height.
    updateGeometry();
    placeChild();
  }
  return QWidget::eventFilter(watched, e);
}

void QelAnimatedSize::resizeEvent(QResizeEvent*) { placeChild(); }

bool QelAnimatedSize::running() const { return animation_->state() == QAbstractAnimation::Running; }

void QelAnimatedSize::placeChild() {
  if (!child_) return;
  // The child keeps its own height; what does not fit is clipped.
  const int h = std::max(height(), boundedHint(child_).height());
  const int y = (alignment_ & Qt::AlignBottom) ? height() - h : 0;
  child_->setGeometry(0, y, width(), h);
}

namespace {
// The old look of a child that stays, drawn over it while it fades out.
class LookPicture : public QWidget {
 public:
  LookPicture(QPixmap picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  void setOpacity(double o) {
    opacity_ = o;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setOpacity(opacity_);
    p.drawPixmap(0, 0, picture_);
  }

 private:
  QPixmap picture_;
  double opacity_ = 1;
};

double opacityOf(const QWidget* w) {
  auto* e = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
  return e ? e->opacity() : 1.0;
}
}  // namespace

QelAnimatedSwitcher::QelAnimatedSwitcher(QWidget* child, int durationMs, QWidget* parent)
    : QWidget(parent), durationMs_(durationMs) {
  if (child) setChild(child, false);
}

int QelAnimatedSwitcher::durationMs() const {
  return std::max(1, durationMs_ >= 0 ? durationMs_ : animationOf(this).shortMs());
}

bool QelAnimatedSwitcher::fading() const {
  if (in_) return true;
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != current_ && !w->isHidden()) return true;
  return false;
}

// A child still fading out keeps its room until it has gone, as the new one
// may be smaller (or none at all).
QSize QelAnimatedSwitcher::sizeHint() const {
  QSize hint = current_ ? current_->sizeHint() : QSize();
  for (const QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w != current_ && !w->isHidden()) hint = hint.expandedTo(w->sizeHint());
  }
  return hint;
}

QSize QelAnimatedSwitcher::minimumSizeHint() const {
  return current_ ? current_->minimumSizeHint() : QSize();
}

bool QelAnimatedSwitcher::hasHeightForWidth() const {
  return current_ && current_->hasHeightForWidth();
}

int QelAnimatedSwitcher::heightForWidth(int w) const {
  return current_ ? current_->heightForWidth(w) : -1;
}

void QelAnimatedSwitcher::resizeEvent(QResizeEvent*) {
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setGeometry(rect());
}

bool QelAnimatedSwitcher::eventFilter(QObject* watched, QEvent* e) {
  if (watched == current_ && e->type() == QEvent::LayoutRequest) updateGeometry();
  return QWidget::eventFilter(watched, e);
}

void QelAnimatedSwitcher::startFadeIn() {
  auto* effect = new QGraphicsOpacityEffect(current_);
  effect->setOpacity(0);
  current_->setGraphicsEffect(effect);
  inEffect_ = effect;
  auto* a = new QVariantAnimation(this);
  a->setStartValue(0.0);
  a->setEndValue(1.0);
  a->setDuration(durationMs());
  a->setEasingCurve(cubic(0.42, 0, 1, 1));
  connect(a, &QVariantAnimation::valueChanged, effect,
          [effect](const QVariant& v) { effect->setOpacity(v.toDouble()); });
  // Faded in, the child is drawn directly again.
  connect(a, &QVariantAnimation::finished, this, [this, a] {
    if (in_ != a) return;
    endFadeIn();
  });
  in_ = a;
  a->start();
}

void QelAnimatedSwitcher::endFadeIn() {
  if (auto* a = std::exchange(in_, nullptr)) {
    a->stop();
    a->deleteLater();
  }
  if (current_ && inEffect_ && current_->graphicsEffect() == inEffect_)
    current_->setGraphicsEffect(nullptr);
  inEffect_ = nullptr;
}

void QelAnimatedSwitcher::fadeOut(QWidget* leaving, double from) {
  leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* picture = dynamic_cast<LookPicture*>(leaving);
  QGraphicsOpacityEffect* effect = nullptr;
  if (!picture) {
    effect = new QGraphicsOpacityEffect(leaving);
    effect->setOpacity(from);
    leaving->setGraphicsEffect(effect);
  }
  auto* a = new QVariantAnimation(leaving);
  a->setObjectName(QStringLiteral("qelSwitcherFadeOut"));
  a->setStartValue(from);
  a->setEndValue(0.0);
  a->setDuration(durationMs());
  a->setEasingCurve(cubic(0, 0, 0.58, 1));
  connect(a, &QVariantAnimation::valueChanged, leaving, [picture, effect](const QVariant& v) {
    if (picture) picture->setOpacity(v.toDouble());
    if (effect) effect->setOpacity(v.toDouble());
  });
  connect(a, &QVariantAnimation::finished, leaving, [this, leaving] {
    leaving->hide();
    leaving->deleteLater();
    updateGeometry();
  });
  a->start(QAbstractAnimation::DeleteWhenStopped);
}

void QelAnimatedSwitcher::finish() {
  endFadeIn();
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w == current_) continue;
    w->hide();
    w->deleteLater();
  }
}

void QelAnimatedSwitcher::setChild(QWidget* child, bool fade) {
  if (child == current_) return;
  QPointer<QWidget> old = current_;
  const double oldOpacity = old ? opacityOf(old) : 1.0;
  if (auto* a = std::exchange(in_, nullptr)) {
    a->stop();
    a->deleteLater();
  }
  inEffect_ = nullptr;
  if (old) old->removeEventFilter(this);
  current_ = child;
  if (child) {
    // A child still fading out comes back: its fade-out must not delete it.
    if (auto* out = child->findChild<QVariantAnimation*>(QStringLiteral("qelSwitcherFadeOut"),
                                                         Qt::FindDirectChildrenOnly)) {
      out->disconnect(child);
      out->stop();
      child->setGraphicsEffect(nullptr);
      child->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    child->setParent(this);
    child->setGeometry(rect());
    child->installEventFilter(this);
    child->show();
  }
  const bool animate = fade && isVisible() && !size().isEmpty();
  if (!animate) {
    finish();  // the old child goes with every other look
  } else {
    if (child) startFadeIn();
    if (old) fadeOut(old, oldOpacity);
  }
  updateGeometry();
}

void QelAnimatedSwitcher::crossFade(const std::function<void()>& change) {
  if (!current_ || !isVisible() || size().isEmpty()) {
    finish();
    change();
    return;
  }
  // What is on screen now, the child's fade-in and earlier looks included.
  const qreal dpr = devicePixelRatioF();
  QPixmap look((QSizeF(size()) * dpr).toSize());
  look.setDevicePixelRatio(dpr);
  look.fill(Qt::transparent);
  render(&look, QPoint(), QRegion(rect()), QWidget::DrawChildren);
  finish();
  change();
  auto* picture = new LookPicture(std::move(look), this);
  picture->setGeometry(rect());
  picture->show();
  picture->raise();
  startFadeIn();
  fadeOut(picture, 1.0);
}

}  // namespace qel
