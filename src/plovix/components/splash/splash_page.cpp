#include "plovix/components/splash/splash_page.h"

#include "platform/async/clock.h"
#include "plovix/components/application/application.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/scaffold.h"

#include <QGraphicsOpacityEffect>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace plovix {

SplashPage::SplashPage(Application& application, platform::Clock& clock,
                       std::optional<QString> redirect, QWidget* parent)
    : QWidget(parent), application_(application), clock_(clock), redirect_(std::move(redirect)) {
  auto* centre = new QWidget;
  auto* column = new QVBoxLayout(centre);
  auto* bar = new QProgressBar;
  bar->setRange(0, 0);  // busy
  bar->setTextVisible(false);
  bar->setFixedWidth(160);
  indicator_ = bar;
  opacity_ = new QGraphicsOpacityEffect(bar);
  opacity_->setOpacity(0);
  bar->setGraphicsEffect(opacity_);
  column->addStretch();
  column->addWidget(bar, 0, Qt::AlignCenter);
  column->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoBackground(centre));
}

void SplashPage::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (started_) return;
  started_ = true;
  // Started from the event loop, not from inside the navigation showing this page.
  QMetaObject::invokeMethod(
      this, [this] { application_.initialize(redirect_); }, Qt::QueuedConnection);
  clock_.singleShot(std::chrono::seconds(2), platform::guarded(lifetime_.ticket(), [this] {
                      if (!isVisible()) return;
                      showLoading_ = true;
                      auto* fade = new QVariantAnimation(this);
                      fade->setStartValue(0.0);
                      fade->setEndValue(1.0);
                      fade->setDuration(qel::animationOf(this).longMs());
                      fade->setEasingCurve(QEasingCurve::InOutCubic);
                      connect(fade, &QVariantAnimation::valueChanged, this,
                              [this](const QVariant& v) { opacity_->setOpacity(v.toDouble()); });
                      fade->start(QAbstractAnimation::DeleteWhenStopped);
                    }));
}

}  // namespace plovix
