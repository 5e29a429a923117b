/*
 * Pairs a disc that paints its own progress or spinning arc with a controller that moves it over
 * the list. The controller turns the pull signals into displacement_, and place() turns that into
 * a position. A release short of the threshold lets settle_ run displacement_ back to 0, while an
 * armed one starts the refresh() coroutine. refreshing_ is set for as long as the action runs and
 * makes the pull handlers and further calls return at once.
 */
#include "qel/widgets/refresh_indicator.h"

#include "qel/animations/curves.h"
#include "qel/misc/app_theme.h"
#include "qel/misc/scroll_rules.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/list_gestures.h"
#include "qel/widgets/segments.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace qel {

namespace {
// Where the spinning indicator rests: its bottom this far below the edge.
constexpr double restDisplacement = 56;
constexpr int springBackMs = 200;
}  // namespace

// phase_ is declared before spin_, so its initial 0 is in place before its address is handed on.
RefreshIndicator::RefreshIndicator(double strokeWidth, QWidget* parent)
    : QWidget(parent), strokeWidth_(strokeWidth), spin_(spinnerTurn(this, &phase_)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RefreshIndicator::setProgress(double fraction) {
  // Values above 1 are kept: the arc stops growing there but goes on turning with the pull.
  progress_ = std::max(0.0, fraction);
  update();
}

void RefreshIndicator::setSpinning(bool on) {
  if (on == spinning()) return;
  if (on)
    spin_->start();
  else
    spin_->stop();
  update();
}

// Read from the animation itself, so no separate flag can fall out of step with it.
bool RefreshIndicator::spinning() const { return spin_->state() == QAbstractAnimation::Running; }

void RefreshIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // In the 40 by 40 widget the disc is 36 across; the 2 pixels around it leave room for the rim.
  const QRectF disc = QRectF(rect()).adjusted(2, 2, -2, -2);
  // A soft rim lifts the disc off the list below it.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 40));
  p.drawEllipse(disc.adjusted(-1.5, -0.5, 1.5, 2));
  // The card colour may be see-through: laid over the window's colour, the
  // list never shows through the disc.
  p.setBrush(palette().color(QPalette::Window));
  p.drawEllipse(disc);
  p.setBrush(toQColor(cardColorOf(this)));
  p.drawEllipse(disc);

  QColor color = toQColor(themeOf(this).colorScheme.primary);
  double start = 0, span = 0;
  if (spinning()) {
    // Qt counts angles counter-clockwise, so the minus makes the arc turn clockwise.
    start = -phase_ * 360;
    span = 270;
  } else {
    // Grows with the pull, turning a little; faint until it would refresh.
    const double share = std::min(progress_, 1.0);
    // At progress 0.5 the arc starts at 20 degrees, spans 145 and has alpha 0.625. At 1 it spans
    // 270, the same as when spinning, so its length does not jump as the refresh starts.
    start = 90 - progress_ * 140;
    span = 20 + share * 250;
    if (progress_ < 1) color.setAlphaF(0.45 + 0.35 * share);
  }
  QPen pen(color, strokeWidth_);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const double inset = 11;
  // drawArc takes sixteenths of a degree, and a negative span runs clockwise.
  p.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), static_cast<int>(start * 16),
            static_cast<int>(-span * 16));
}

PullToRefresh::PullToRefresh(ListGestures* gestures, QWidget* host, double strokeWidth,
                             double edgeOffset, Action onRefresh)
    : QObject(host),
      gestures_(gestures),
      host_(host),
      edgeOffset_(edgeOffset),
      onRefresh_(std::move(onRefresh)),
      indicator_(new RefreshIndicator(strokeWidth, host)),
      settle_(new QVariantAnimation(this)) {
  indicator_->hide();
  gestures_->setPullEnabled(true);
  connect(gestures_, &ListGestures::pullChanged, this, &PullToRefresh::onPull);
  connect(gestures_, &ListGestures::pullReleased, this, &PullToRefresh::onRelease);
  settle_->setDuration(springBackMs);
  settle_->setEasingCurve(easeOutCurve());
  connect(settle_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    displacement_ = v.toDouble();
    place();
  });
  connect(settle_, &QVariantAnimation::finished, this, [this] {
    // A refresh that has begun keeps the indicator in view.
    if (!refreshing_) indicator_->hide();
  });
}

// Tells a refresh() still waiting on its action that this object is gone.
PullToRefresh::~PullToRefresh() { lifetime_.end(); }

QCoro::Task<void> PullToRefresh::refresh() {
  if (refreshing_) co_return;
  // Held in the coroutine's own frame, so it can still be asked after the object is destroyed.
  auto alive = lifetime_.ticket();
  refreshing_ = true;
  gestures_->setPullEnabled(false);
  // A slide back still running would overwrite the resting displacement set next.
  settle_->stop();
  displacement_ = restDisplacement;
  indicator_->setSpinning(true);
  indicator_->show();
  indicator_->raise();
  place();
  try {
    auto task = onRefresh_();
    co_await std::move(task);
  } catch (...) {
    // The action tells the user about its own failure; the indicator stops.
  }
  // Must come before any member is touched: the object may have been destroyed during the wait.
  if (!alive) co_return;
  refreshing_ = false;
  indicator_->setSpinning(false);
  indicator_->hide();
  displacement_ = 0;
  gestures_->setPullEnabled(true);
}

void PullToRefresh::onPull(double displacement, double fraction) {
  if (refreshing_) return;
  // A new pull takes over from a slide back still under way.
  settle_->stop();
  displacement_ = displacement;
  if (displacement <= 0) {
    indicator_->hide();
    return;
  }
  indicator_->setProgress(fraction);
  if (!indicator_->isVisible()) {
    indicator_->show();
    indicator_->raise();
  }
  place();
}

void PullToRefresh::onRelease(bool armed) {
  if (refreshing_) return;
  if (armed) {
    // QCoro tasks start at the call and run on when the returned task is dropped.
    refresh();
    return;
  }
  settle_->stop();
  // Starts from where the pull left the disc, so it does not jump.
  settle_->setStartValue(displacement_);
  settle_->setEndValue(0.0);
  settle_->start();
}

void PullToRefresh::place() {
  const QSize size = indicator_->sizeHint();
  const double shown = std::min(displacement_, PullDistance::maximum);
  // Displacement measures to the disc's bottom: at 0 the 40 pixel disc sits just above the edge
  // offset.
  const int top = static_cast<int>(edgeOffset_ + shown - size.height());
  indicator_->setGeometry((host_->width() - size.width()) / 2, top, size.width(), size.height());
}

}  // namespace qel
