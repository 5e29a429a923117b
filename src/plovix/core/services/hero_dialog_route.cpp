#include "plovix/core/services/hero_dialog_route.h"

#include <QGraphicsOpacityEffect>
#include <QStyle>

namespace plovix {

HeroDialogRoute::HeroDialogRoute(Builder builder)
    : qel::PopupRoute(0x8A000000, false, 300), builder_(std::move(builder)) {}

QWidget* HeroDialogRoute::buildContent() {
  QWidget* page = builder_ ? builder_(navigator()) : nullptr;
  return page ? page : new QWidget();
}

void HeroDialogRoute::layoutContent(QWidget* content, const QRect& area) {
  // A page takes the whole route, as every page does (the galleries and the
  // fullscreen video place their media themselves); only a page that may not
  // grow that far keeps its size, in the centre.
  const QSize s = area.size()
                      .boundedTo(content->maximumSize())
                      .expandedTo(content->minimumSize())
                      .boundedTo(area.size());
  content->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, s, area));
}

void HeroDialogRoute::transitionContent(QWidget* content, double value, bool) {
  // In place, the page carries no effect: around a playing video, whose
  // controls fade through an effect of their own, Qt would paint nested
  // effects on every frame, which it cannot (a warning per frame).
  if (value >= 1.0) {
    content->setGraphicsEffect(nullptr);
    return;
  }
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(content->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(content);
    content->setGraphicsEffect(effect);
  }
  effect->setOpacity(value);
}

QEasingCurve HeroDialogRoute::curve(bool) const {
  // The standard ease-in-out.
  QEasingCurve c(QEasingCurve::BezierSpline);
  c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
  return c;
}

}  // namespace plovix
