#include "plovix/components/splash/splash_page.h"

#include "platform/async/clock.h"
#include "plovix/components/application/application.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/scaffold.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace plovix {

// Painted with its own opacity: a graphics effect here would nest inside the
// fade transition's and break painting.
BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
  setFixedSize(40, 40);
  spin_ = new QVariantAnimation(this);
  spin_->setStartValue(0.0);
  spin_->setEndValue(360.0);
  spin_->setDuration(1000);
  spin_->setLoopCount(-1);
  connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    angle_ = v.toDouble();
    if (opacity_ > 0) update();
  });
  spin_->start();
}

void BusyIndicator::setOpacity(double opacity) {
  opacity_ = opacity;
  update();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
  if (opacity_ <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity_);
  QPen pen(qel::toQColor(qel::themeOf(this).colorScheme.primary), 4);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.drawArc(rect().adjusted(4, 4, -4, -4), static_cast<int>(-angle_ * 16), 270 * 16);
}

SplashPage::SplashPage(Application& application, platform::Clock& clock,
                       std::optional<QString> redirect, QWidget* parent)
    : QWidget(parent), application_(application), clock_(clock), redirect_(std::move(redirect)) {
  auto* centre = new QWidget;
  auto* column = new QVBoxLayout(centre);
  indicator_ = new BusyIndicator;
  column->addStretch();
  column->addWidget(indicator_, 0, Qt::AlignCenter);
  column->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoBackground(centre));
  // Started with the page, so the session restore runs while the window is
  // shown and its first frame painted; initialize() leaves this page on a
  // later turn of the event loop. At the program's start the composition
  // root has started it already, with the "null" this page gets then: the
  // call finds it under way.
  application_.initialize(redirect_);
}

void SplashPage::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (started_) return;
  started_ = true;
  clock_.singleShot(std::chrono::seconds(2), platform::guarded(lifetime_.ticket(), [this] {
                      if (!isVisible()) return;
                      showLoading_ = true;
                      auto* fade = new QVariantAnimation(this);
                      fade->setStartValue(0.0);
                      fade->setEndValue(1.0);
                      fade->setDuration(qel::animationOf(this).longMs());
                      fade->setEasingCurve(QEasingCurve::InOutCubic);
                      connect(fade, &QVariantAnimation::valueChanged, this,
                              [this](const QVariant& v) { indicator_->setOpacity(v.toDouble()); });
                      fade->start(QAbstractAnimation::DeleteWhenStopped);
                    }));
}

}  // namespace plovix
