#include "qel/widgets/expansion_card.h"

#include "qel/widgets/elided_text.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/qel_icon.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace qel {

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
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(title_, 1);
  chevron_ = static_cast<QelIcon*>(iconDataOf(this).expand(this));
  button_ = QelButton::transparent(chevron_, nullptr, [this] { toggle(); });
  row->addWidget(button_, 0, Qt::AlignVCenter);
  column->addWidget(titleRow_);

  body_ = new QWidget;
  auto* inner = new QVBoxLayout(body_);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(0);
  for (QWidget* c : children) inner->addWidget(c);
  body_->setGraphicsEffect(new QGraphicsOpacityEffect(body_));
  column->addWidget(body_);

  // One run drives the fade and the chevron's turn.
  animation_ = new QVariantAnimation(this);
  QEasingCurve easeOut(QEasingCurve::BezierSpline);
  easeOut.addCubicBezierSegment({0, 0}, {0.58, 1}, {1, 1});
  animation_->setEasingCurve(easeOut);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    const double expanded = v.toDouble();
    static_cast<QGraphicsOpacityEffect*>(body_->graphicsEffect())->setOpacity(expanded);
    chevron_->setTurns(0.5 * (1 - expanded));
  });
  connect(animation_, &QVariantAnimation::finished, this,
          [this] { body_->setVisible(!collapsed_); });
  body_->setVisible(!collapsed_);
  static_cast<QGraphicsOpacityEffect*>(body_->graphicsEffect())->setOpacity(collapsed_ ? 0 : 1);
  chevron_->setTurns(collapsed_ ? 0.5 : 0);
  applyTheme();
}

double ExpansionCard::chevronTurns() const { return collapsed_ ? 0.5 : 0.0; }

void ExpansionCard::toggle() {
  collapsed_ = !collapsed_;
  const double from = animation_->state() == QAbstractAnimation::Running
                          ? animation_->currentValue().toDouble()
                          : (collapsed_ ? 1.0 : 0.0);
  animation_->stop();
  animation_->setDuration(animationOf(this).shortMs());
  animation_->setStartValue(from);
  animation_->setEndValue(collapsed_ ? 0.0 : 1.0);
  if (!collapsed_) body_->setVisible(true);
  animation_->start();
}

void ExpansionCard::applyTheme() {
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
    if (m->button() == Qt::LeftButton && titleRow_->rect().contains(m->position().toPoint())) {
      toggle();
      return true;
    }
  }
  return Themed<QWidget>::eventFilter(watched, e);
}

}  // namespace qel
