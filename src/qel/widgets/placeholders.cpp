/*
 * Builds loading placeholders from simple shapes and runs a band of light across them. A
 * PlaceholderBox knows its shape and where that lies, and paints itself only when no shimmer is
 * among its ancestors. Inside a SliverLoadingShimmer it stays blank: the shimmer gathers the boxes
 * below it on each paint and fills them as one path with one gradient, so the band crosses the
 * whole list in step. One endless animation moves that gradient and a short one fades it in. The
 * row placeholders are composed of boxes and gaps, and the list classes at the end hand finished
 * rows to the shimmer's constructor.
 */
#include "qel/widgets/placeholders.h"

#include "qel/animations/curves.h"
#include "qel/misc/app_theme.h"
#include "qel/misc/neighbours.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/spacers.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace qel {

namespace {
constexpr int sweepMs = 1500;

// The search starts at the parent and runs on each paint, so a box that is moved into or out of a
// shimmer changes its behaviour at its next repaint. Subclasses of the shimmer count too.
bool insideShimmer(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const SliverLoadingShimmer*>(p)) return true;
  return false;
}

// A gap of a multiple of the base spacing.
class BaseGap : public Themed<QWidget> {
 public:
  BaseGap(double factor, Qt::Orientation axis) : factor_(factor), axis_(axis) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A virtual call from a constructor runs this class's own version, which needs factor_ and
    // axis_; both are initialised by now.
    applyTheme();
  }

 protected:
  void applyTheme() override {
    const int v = static_cast<int>(std::lround(spacingOf(this).base * factor_));
    if (axis_ == Qt::Vertical)
      setFixedHeight(v);
    else
      setFixedWidth(v);
  }

 private:
  double factor_;
  Qt::Orientation axis_;
};

QVBoxLayout* column(QWidget* host) {
  auto* l = new QVBoxLayout(host);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  // Spare height is left below the content instead of stretching the rows apart.
  l->setAlignment(Qt::AlignTop);
  return l;
}

QHBoxLayout* row(QWidget* host) {
  auto* l = new QHBoxLayout(host);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  return l;
}

// Bars with small gaps between them, in a column of their own.
QWidget* bars(std::initializer_list<double> factors) {
  auto* box = new QWidget;
  auto* l = column(box);
  bool first = true;
  for (double f : factors) {
    // The gap goes before each bar but the first, so three factors give three bars and two gaps.
    if (!first) l->addWidget(smallVerticalSpacer());
    first = false;
    l->addWidget(PlaceholderBox::bar(f));
  }
  return box;
}

// A list of `count` rows with twice the base spacing after each and at both sides.
QWidget* rowList(int count, const std::function<QWidget*()>& make, bool leadingGap,
                 double verticalPadding) {
  auto* box = new QWidget;
  auto* outer = column(box);
  if (leadingGap) outer->addWidget(verticalSpacer());
  auto* inner = new QWidget;
  auto* sides = row(inner);
  sides->addWidget(new BaseGap(2, Qt::Horizontal));
  auto* rows = new QWidget;
  auto* l = column(rows);
  // The padding is a factor of the base spacing, not pixels. With 1, there is one base gap above
  // the first row and three below the last: the two that follow every row, plus this one again.
  if (verticalPadding > 0) l->addWidget(new BaseGap(verticalPadding, Qt::Vertical));
  for (int i = 0; i < count; ++i) {
    l->addWidget(make());
    l->addWidget(new BaseGap(2, Qt::Vertical));
  }
  if (verticalPadding > 0) l->addWidget(new BaseGap(verticalPadding, Qt::Vertical));
  // The stretch gives the rows all the width the two fixed side gaps leave.
  sides->addWidget(rows, 1);
  sides->addWidget(new BaseGap(2, Qt::Horizontal));
  outer->addWidget(inner);
  return box;
}
QWidget* paddedInfoRow(const DisplayPreferencesSource* display) {
  auto* box = new QWidget;
  auto* outer = column(box);
  outer->addWidget(smallVerticalSpacer());
  auto* inner = new QWidget;
  auto* sides = row(inner);
  sides->addWidget(new BaseGap(2, Qt::Horizontal));
  sides->addWidget(new InfoRowPlaceholder(display), 1);
  sides->addWidget(new BaseGap(2, Qt::Horizontal));
  outer->addWidget(inner);
  outer->addWidget(smallVerticalSpacer());
  return box;
}
}  // namespace

PlaceholderBox::PlaceholderBox(Options options, QWidget* parent)
    : Themed<QWidget>(parent), options_(options) {
  // A width factor wins over a width: such a box expands with its layout, and shapeRect() then
  // fills only a part of it.
  const bool fixedWidth = options_.width && !options_.widthFactor;
  setSizePolicy(fixedWidth ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(static_cast<int>(std::lround(options_.height)));
  if (fixedWidth) setFixedWidth(static_cast<int>(std::lround(*options_.width)));
}

PlaceholderBox* PlaceholderBox::bar(double widthFactor) {
  Options o;
  o.widthFactor = widthFactor;
  // Leading, not left, so that the bars start at the right edge in a right-to-left layout.
  o.alignment = Qt::AlignLeading | Qt::AlignVCenter;
  return new PlaceholderBox(o);
}

PlaceholderBox* PlaceholderBox::circle(double size) {
  Options o;
  o.width = size;
  o.height = size;
  o.shape = Shape::circle;
  return new PlaceholderBox(o);
}

QSize PlaceholderBox::sizeHint() const {
  return {static_cast<int>(options_.width.value_or(0)), static_cast<int>(options_.height)};
}

// The painted part of the widget, in its own coordinates; both paint paths use it, so a box looks
// the same size inside a shimmer and outside. A bar of 0.75 in a widget 200 wide is 150 wide, at x
// 0 left to right and at x 50 right to left.
QRectF PlaceholderBox::shapeRect() const {
  const double avail = width();
  const double w =
      options_.widthFactor ? avail * *options_.widthFactor : options_.width.value_or(avail);
  const double h = options_.height;
  const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), options_.alignment);
  // Centred unless the alignment names a side.
  double x = (avail - w) / 2;
  if (a & Qt::AlignLeft)
    x = 0;
  else if (a & Qt::AlignRight)
    x = avail - w;
  return {x, (height() - h) / 2, w, h};
}

void PlaceholderBox::paintEvent(QPaintEvent*) {
  // Inside a shimmer the shimmer paints the shapes.
  if (insideShimmer(this)) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(toQColor(cardColorOf(this)));
  const QRectF r = shapeRect();
  if (options_.shape == Shape::circle) {
    p.drawEllipse(r);
  } else {
    const double radius = shapeOf(this).radius();
    p.drawRoundedRect(r, radius, radius);
  }
}

SliverLoadingShimmer::SliverLoadingShimmer(QWidget* child, QWidget* parent)
    : Themed<QWidget>(parent),
      child_(child),
      sweep_(new QVariantAnimation(this)),
      fade_(new QVariantAnimation(this)) {
  // The layout makes the child a descendant of this widget, which paintEvent() relies on to find
  // the boxes.
  column(this)->addWidget(child);
  sweep_->setStartValue(0.0);
  sweep_->setEndValue(1.0);
  sweep_->setDuration(sweepMs);
  sweep_->setLoopCount(-1);
  connect(sweep_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { setPhase(v.toDouble()); });
  sweep_->start();
  fade_->setStartValue(0.0);
  fade_->setEndValue(1.0);
  fade_->setDuration(defaultTheme()->animation.shortMs());
  fade_->setEasingCurve(easeInOutCurve());
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    opacity_ = v.toDouble();
    update();
  });
  fade_->start();
}

namespace {

// Where a sweep at `phase` is not plain card colour: the gradient's middle
// half (its two outer quarters and the pad beyond are the card colour), a
// pixel wider each side for the shapes' smoothed edges.
QRect bandAt(double phase, QSize size) {
  // x0 must match the gradient's start in paintEvent(), or the repainted strip misses the band. At
  // width 400 and phase 0.5, x0 is 0 and the band runs from 100 to 300, widened to 99 and 301. At
  // phases 0 and 1 it lies wholly outside, so the jump at the loop's end does not show.
  const double w = size.width(), x0 = (phase * 2 - 1) * w;
  const int left = static_cast<int>(std::floor(x0 + 0.25 * w)) - 1;
  const int right = static_cast<int>(std::ceil(x0 + 0.75 * w)) + 1;
  return QRect(left, 0, right - left, size.height()).intersected(QRect(QPoint(0, 0), size));
}

}  // namespace

void SliverLoadingShimmer::setPhase(double phase) {
  // Taken before phase_ changes, since the old band has to be erased as well.
  const QRect was = bandAt(phase_, size());
  phase_ = phase;
  // A step repaints where the band was and is, not the whole list of
  // shapes: filling them with the gradient costs a few milliseconds a
  // frame at a window's size. While fading in, all of it changes.
  if (opacity_ < 1) {
    update();
    return;
  }
  update(QRegion(was).united(bandAt(phase_, size())));
}

void SliverLoadingShimmer::paintEvent(QPaintEvent*) {
  QPainterPath shapes;
  const double radius = shapeOf(this).radius();
  // The search covers every depth and is repeated on each paint, so boxes added or removed later
  // need no registration.
  for (const PlaceholderBox* box : findChildren<PlaceholderBox*>()) {
    if (!box->isVisibleTo(this)) continue;
    // Into the shimmer's coordinates, as the one gradient spans its full width.
    const QRectF r = box->shapeRect().translated(box->mapTo(this, QPoint(0, 0)));
    if (box->options().shape == PlaceholderBox::Shape::circle)
      shapes.addEllipse(r);
    else
      shapes.addRoundedRect(r, radius, radius);
  }
  const Argb card = withOpacity(cardColorOf(this), 0.3);
  const Argb band = themeOf(this).colorScheme.secondary;
  const double w = width();
  const double x0 = (phase_ * 2 - 1) * w;
  // The gradient is as wide as the widget and travels from one width left of it to one width
  // right. Beyond its ends the default pad spread continues the card colour, so shapes the band
  // has not reached are still filled.
  QLinearGradient g(x0, 0, x0 + w, 0);
  const Argb stops[] = {card, card, band, card, card};
  for (int i = 0; i < 5; ++i) g.setColorAt(i / 4.0, toQColor(stops[i]));
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity_);
  p.fillPath(shapes, g);
}

TweetPlaceholder::TweetPlaceholder(QWidget* parent) : QWidget(parent) {
  auto* l = column(this);
  auto* head = new QWidget;
  auto* h = row(head);
  h->addWidget(PlaceholderBox::circle(42), 0, Qt::AlignTop);
  h->addWidget(horizontalSpacer());
  h->addWidget(bars({0.75, 0.5}), 1, Qt::AlignTop);
  l->addWidget(head);
  l->addWidget(verticalSpacer());
  l->addWidget(bars({0.6, 1.0, 0.8}));
}

UserPlaceholder::UserPlaceholder(QWidget* parent) : QWidget(parent) {
  auto* h = row(this);
  h->setAlignment(Qt::AlignTop);
  h->addWidget(PlaceholderBox::circle(42), 0, Qt::AlignTop);
  h->addWidget(horizontalSpacer());
  h->addWidget(bars({0.75, 0.3, 1.0}), 1, Qt::AlignTop);
}

TrendsPlaceholder::TrendsPlaceholder(QWidget* parent) : QWidget(parent) {
  auto* h = row(this);
  h->addWidget(PlaceholderBox::circle(28));
  h->addWidget(horizontalSpacer());
  h->addWidget(horizontalSpacer());
  h->addWidget(bars({0.75, 0.3}), 1);
}

InfoRowPlaceholder::InfoRowPlaceholder(const DisplayPreferencesSource* display, QWidget* parent)
    : QWidget(parent), display_(display), leading_(new QWidget) {
  auto* h = row(this);
  auto* centre = new QHBoxLayout(leading_);
  centre->setContentsMargins(0, 0, 0, 0);
  centre->addWidget(PlaceholderBox::circle(28), 0, Qt::AlignCenter);
  h->addWidget(leading_);
  h->addWidget(horizontalSpacer());
  h->addWidget(PlaceholderBox::bar(0.3), 1, Qt::AlignVCenter);
  // With this as context, the connection ends when the row is destroyed.
  if (display) connect(display, &DisplayPreferencesSource::changed, this, [this] { applyDelta(); });
  applyDelta();
}

void InfoRowPlaceholder::applyDelta() {
  const double delta = display_ ? display_->fontSizeDelta() : 0;
  // Only the column widens with the font, not the circle centred in it: a delta of 0 gives 40
  // pixels, or 6 each side of the 28 pixel circle, and a delta of 2 gives 44, or 8 each side.
  // Without a display source the delta is 0.
  leading_->setFixedWidth(static_cast<int>(std::lround(2 * (20 + delta))));
}

// The rows are built before the base constructor runs, so they have no parent until the shimmer's
// layout adopts them.
TweetListLoadingSliver::TweetListLoadingSliver(QWidget* parent)
    : SliverLoadingShimmer(rowList(
                               15, [] { return new TweetPlaceholder; }, true, 0),
                           parent) {}

UserListLoadingSliver::UserListLoadingSliver(QWidget* parent)
    : SliverLoadingShimmer(rowList(
                               25, [] { return new UserPlaceholder; }, false, 0),
                           parent) {}

TrendsListLoadingSliver::TrendsListLoadingSliver(QWidget* parent)
    : SliverLoadingShimmer(rowList(
                               25, [] { return new TrendsPlaceholder; }, false, 1),
                           parent) {}

TweetListInfoMessageLoadingShimmer::TweetListInfoMessageLoadingShimmer(
    const DisplayPreferencesSource* display, QWidget* parent)
    : SliverLoadingShimmer(paddedInfoRow(display), parent) {}

}  // namespace qel
