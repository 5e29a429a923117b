/*
 * Builds a card whose title row folds its body open and shut. A click on the row or its button
 * reaches toggle(), which flips collapsed_, keeps the present values as starting points and runs
 * one animation from 0 to 1. Each tick goes through apply(), which passes the height share to
 * ExpansionFold for clipping, opacity and scale to FadeScaleEffect for painting, and the turn to
 * the chevron. Calling apply(1.0) settles the card in the state collapsed_ names.
 */
#include "qel/widgets/expansion_card.h"

#include "qel/animations/curves.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/qel_icon.h"

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace qel {

// Shows a share of its child's height, the child laid out whole at its top:
// the rest is clipped while the card opens or closes.
class ExpansionFold : public QWidget {
 public:
  explicit ExpansionFold(QWidget* child) : child_(child) {
    child_->setParent(this);
    // Fixed makes the hinted height binding, so a layout with room to spare cannot stretch the
    // fold past its share.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  void setShare(double share) {
    share_ = share;
    updateGeometry();
  }
  [[nodiscard]] int fullHeight(int width) const {
    if (child_->hasHeightForWidth() && width > 0) return child_->heightForWidth(width);
    return child_->sizeHint().height();
  }
  [[nodiscard]] int shownHeight(int width) const {
    // Rounds to whole pixels: a child 201 high at a share of 0.5 gives 100.5, shown as 101.
    return static_cast<int>(std::lround(fullHeight(width) * share_));
  }
  [[nodiscard]] QSize sizeHint() const override {
    return {child_->sizeHint().width(), shownHeight(width())};
  }
  [[nodiscard]] QSize minimumSizeHint() const override {
    return {child_->minimumSizeHint().width(), shownHeight(width())};
  }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int w) const override { return shownHeight(w); }

 protected:
  bool event(QEvent* e) override {
    // The children changed their size: the card asks for room again.
    if (e->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(e);
  }
  void resizeEvent(QResizeEvent*) override {
    // The child keeps its full height however short the fold is, so its contents are not squeezed
    // during a run: at a share of 0.25, a child 200 high stays 200 in a fold of 50.
    child_->setGeometry(0, 0, width(), fullHeight(width()));
  }
  void childEvent(QChildEvent* e) override {
    if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved) updateGeometry();
    QWidget::childEvent(e);
  }

 private:
  QWidget* child_;
  double share_ = 1;
};

// Draws the body faded and scaled about its centre, as one picture.
class FadeScaleEffect : public QGraphicsEffect {
 public:
  using QGraphicsEffect::QGraphicsEffect;
  void set(double opacity, double scale) {
    opacity_ = opacity;
    scale_ = scale;
    // At full opacity and scale 1 the effect is switched off, so an open card at rest paints its
    // body directly instead of through a pixmap.
    setEnabled(opacity_ < 1 || scale_ != 1);
    update();
  }

 protected:
  void draw(QPainter* painter) override {
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
    if (picture.isNull()) return;
    const QRectF box = boundingRectFor(sourceBoundingRect(Qt::LogicalCoordinates));
    painter->save();
    painter->setOpacity(painter->opacity() * opacity_);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the centre to the origin, scales, and moves it back, so the body shrinks evenly: a box
    // from 0 to 100 at 0.95 spans 2.5 to 97.5.
    painter->translate(box.center());
    painter->scale(scale_, scale_);
    painter->translate(-box.center());
    painter->drawPixmap(offset, picture);
    painter->restore();
  }

 private:
  double opacity_ = 1;
  double scale_ = 1;
};

ExpansionCard::ExpansionCard(const QString& title, const QList<QWidget*>& children,
                             bool initiallyCollapsed, QWidget* parent)
    : Themed<QWidget>(parent), collapsed_(initiallyCollapsed) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  titleRow_ = new QWidget;
  titleRow_->installEventFilter(this);
  titleRow_->setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(titleRow_);
  row->setContentsMargins(0, 0, 0, 0);
  title_ = new ElidedText(title);
  // Lets clicks on the text land on the row itself, whose events the filter watches.
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(title_, 1);
  // The cast is unchecked, so expand() must return a QelIcon; apply() calls setTurns() on it.
  chevron_ = static_cast<QelIcon*>(iconDataOf(this).expand(this));
  button_ = QelButton::transparent(chevron_, nullptr, [this] { toggle(); });
  row->addWidget(button_, 0, Qt::AlignVCenter);
  column->addWidget(titleRow_);

  body_ = new QWidget;
  auto* inner = new QVBoxLayout(body_);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(0);
  for (QWidget* c : children) inner->addWidget(c);
  effect_ = new FadeScaleEffect(body_);
  body_->setGraphicsEffect(effect_);
  fold_ = new ExpansionFold(body_);
  column->addWidget(fold_);

  // One linear run; each part follows it along its own curve.
  animation_ = new QVariantAnimation(this);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  connect(animation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { apply(v.toDouble()); });
  connect(animation_, &QVariantAnimation::finished, this, [this] { apply(1.0); });
  // Start and current values both equal the target, so apply(1.0) below moves nothing; it only
  // passes them on and hides the body of a collapsed card. It needs the fold, effect and chevron
  // to exist already.
  height_ = heightFrom_ = collapsed_ ? 0.0 : 1.0;
  scale_ = scaleFrom_ = collapsed_ ? 0.95 : 1.0;
  turns_ = turnsFrom_ = collapsed_ ? 0.5 : 0.0;
  fade_ = fadeFrom_ = collapsed_ ? 1.0 : 0.0;
  apply(1.0);
  applyTheme();
}

// The turn the chevron rests at or is heading for; turns_ holds the one shown during a run.
double ExpansionCard::chevronTurns() const { return collapsed_ ? 0.5 : 0.0; }

void ExpansionCard::toggle() {
  collapsed_ = !collapsed_;
  animation_->stop();
  // A run cut short continues from where it stands: reversed while opening at a height of 0.4, the
  // card closes from 0.4 without a jump, over the full duration again.
  heightFrom_ = height_;
  scaleFrom_ = scale_;
  turnsFrom_ = turns_;
  fadeFrom_ = fade_;
  animation_->setDuration(animationOf(this).shortMs());
  // A settled collapsed card has its body hidden, so it must be shown before it can unfold.
  body_->setVisible(true);
  animation_->start();
}

// Targets are read from collapsed_, so toggle() flips it before starting the run. Closing from a
// height of 0.4, a curve value of 0.5 gives 0.4 + (0 - 0.4) * 0.5 = 0.2.
void ExpansionCard::apply(double t) {
  const double heightTo = collapsed_ ? 0.0 : 1.0;
  const double scaleTo = collapsed_ ? 0.95 : 1.0;
  const double turnsTo = collapsed_ ? 0.5 : 0.0;
  const double fadeTo = collapsed_ ? 1.0 : 0.0;
  static const QEasingCurve easeOut = easeOutCurve();
  static const QEasingCurve easeInOut = easeInOutCurve();
  static const QEasingCurve easeOutCubic = easeOutCubicCurve();
  // The size and the scale move toward their new value along their curves;
  // the cross-fade runs its own value back and forth linearly and shows the
  // body at 1 - easeOut(fade).
  height_ = heightFrom_ + (heightTo - heightFrom_) * easeOutCubic.valueForProgress(t);
  scale_ = scaleFrom_ + (scaleTo - scaleFrom_) * easeInOut.valueForProgress(t);
  turns_ = turnsFrom_ + (turnsTo - turnsFrom_) * easeOut.valueForProgress(t);
  fade_ = fadeFrom_ + (fadeTo - fadeFrom_) * t;
  fold_->setShare(height_);
  // The layouts above cache this card's height: it changes with the fold's.
  updateGeometry();
  effect_->set(bodyOpacity(), scale_);
  chevron_->setTurns(turns_);
  // Hiding waits for the end so that a closing body stays in view; once hidden, its controls
  // cannot take keyboard focus.
  if (t >= 1.0) body_->setVisible(!collapsed_);
}

// isVisible() also depends on the parents, so an open card that is not on screen reports 0.
int ExpansionCard::bodyHeight() const { return fold_->isVisible() ? fold_->height() : 0; }

double ExpansionCard::bodyOpacity() const { return 1.0 - easeOutCurve().valueForProgress(fade_); }

double ExpansionCard::bodyScale() const { return scale_; }

bool ExpansionCard::animating() const { return animation_->state() == QAbstractAnimation::Running; }

void ExpansionCard::setAnimationTime(int ms) {
  // Setting the time emits valueChanged and so drives apply(); a time at or past the duration
  // finishes the run.
  if (animating()) animation_->setCurrentTime(ms);
}

void ExpansionCard::applyTheme() {
  // The title and button used below are built after the row, in the constructor.
  if (!titleRow_) return;
  const ThemeData& t = themeOf(this);
  const double base = t.spacing.base;
  title_->setStyle(t.textTheme.styleOr(TextRole::titleSmall).withColor(t.colorScheme.onBackground));
  title_->setContentsMargins(toMargins(t.spacing.edgeInsets(), layoutDirection()));
  button_->setPadding(EdgeInsets{1.5 * base, base, 1.5 * base, base});
}

void ExpansionCard::paintEvent(QPaintEvent*) {
  const ThemeData& t = themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const BorderRadius r = t.cardTheme.shape.value_or(t.shape.shape()).borderRadius;
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), r.topLeft, r.topLeft);
  p.fillPath(path, toQColor(t.cardTheme.color.value_or(t.colorScheme.surface)));
}

bool ExpansionCard::eventFilter(QObject* watched, QEvent* e) {
  if (watched == titleRow_ && e->type() == QEvent::MouseButtonRelease) {
    auto* m = static_cast<QMouseEvent*>(e);
    // The row gets the release even when the pointer has left it after the press, so the position
    // is checked: dragging off the row cancels the click.
    if (m->button() == Qt::LeftButton && titleRow_->rect().contains(m->position().toPoint())) {
      toggle();
      return true;
    }
  }
  return Themed<QWidget>::eventFilter(watched, e);
}

}  // namespace qel
