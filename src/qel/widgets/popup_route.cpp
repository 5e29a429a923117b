/*
 * Shows dialogs, bottom sheets and other popups over a dimmed page. pushPopup() hands a route to
 * the navigator; the route's page paints the barrier, takes keys and outside taps, and holds the
 * content the subclass built. Each transition value goes through applyTransition(), which lets the
 * subclass move or fade its content and repaints the barrier. Closing by Escape or an outside tap
 * first asks interceptBack(), so a popup can answer for itself before a plain pop.
 */
#include "qel/widgets/popup_route.h"

#include "qel/animations/animations.h"
#include "qel/animations/curves.h"
#include "qel/widgets/elided_text.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qel {

namespace {
// The full-size layer of a popup route: barrier below, content above.
class PopupPage : public QWidget {
 public:
  explicit PopupPage(PopupRoute* route) : route_(route) { setFocusPolicy(Qt::StrongFocus); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!route_) return;
    QPainter p(this);
    p.fillRect(rect(), toQColor(route_->currentBarrierColor()));
  }
  void resizeEvent(QResizeEvent*) override { layoutContent(); }
  // Keys go to the popup, not to a field of the page below it.
  void showEvent(QShowEvent*) override {
    // Focus already inside the popup, such as a field that took it while being built, is left
    // where it is.
    if (QWidget* focused = QApplication::focusWidget(); !focused || !isAncestorOf(focused))
      setFocus(Qt::PopupFocusReason);
  }
  bool event(QEvent* e) override {
    // A popup whose size changes (an animated dialog) asks for a new place.
    if (e->type() == QEvent::LayoutRequest) layoutContent();
    return QWidget::event(e);
  }
  void layoutContent() {
    if (route_ && route_->content()) route_->layoutContent(route_->content(), rect());
  }
  // Esc and the back button reach the popup first: a route that answers
  // them itself keeps them from the navigator's plain pop.
  void keyPressEvent(QKeyEvent* e) override {
    // When the route does not deal with the key, it goes on to the base class, which leaves it to
    // the widgets above.
    if (e->key() == Qt::Key_Escape && route_ && route_->isCurrent() && route_->interceptBack()) {
      e->accept();
      return;
    }
    QWidget::keyPressEvent(e);
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Accepted whatever follows, so that a press on the barrier does not travel on to the parent
    // widgets.
    e->accept();
    if (e->button() == Qt::BackButton && route_ && route_->isCurrent() && route_->interceptBack())
      return;
    if (route_ && route_->content() && route_->content()->geometry().contains(e->pos()))
      return;  // inside the popup, just not on a control
    // interceptBack() may close the popup, so it comes last, once the barrier is known to be
    // dismissible and the route to be on top.
    if (route_ && route_->barrierDismissible() && route_->isCurrent() && !route_->interceptBack())
      route_->navigator()->pop();
  }

 private:
  QPointer<PopupRoute> route_;
};
}  // namespace

PopupRoute::PopupRoute(Argb barrierColor, bool barrierDismissible, int durationMs)
    : barrierColor_(barrierColor), dismissible_(barrierDismissible), durationMs_(durationMs) {}

Argb PopupRoute::currentBarrierColor() const {
  // Only the alpha follows the transition: 0x8A is 138, so halfway it is 69. A fully transparent
  // barrier stays so.
  return withAlpha(barrierColor_, static_cast<int>(alphaOf(barrierColor_) * value_));
}

QWidget* PopupRoute::createPage(Navigator*) {
  auto* page = new PopupPage(this);
  content_ = buildContent();
  content_->setParent(page);
  // setParent() hides a widget, so it has to be shown again.
  content_->show();
  return page;
}

void PopupRoute::applyTransition(double value, bool closing) {
  // Stored before the repaint below, because the barrier's colour is worked out from it.
  value_ = value;
  if (content_) transitionContent(content_, value, closing);
  if (page()) page()->update();
}

DialogRoute::DialogRoute(QWidget* dialog, bool barrierDismissible)
    : PopupRoute(0x8A000000, barrierDismissible, 150), dialog_(dialog) {}

DialogCloseStep* DialogRoute::closeStep() const {
  // A dialog opts in by also deriving from DialogCloseStep. A plain dialog, or one already
  // deleted, gives null.
  return dynamic_cast<DialogCloseStep*>(dialog_.data());
}

bool DialogRoute::interceptBack() {
  DialogCloseStep* step = closeStep();
  // While the step is closing the dialog, a call that comes back here gets false, so the step's
  // own pop is not caught and sent to it again.
  if (!step || asking_) return false;
  asking_ = true;
  step->requestClose();
  // Written after the step has run, so the route must still exist when requestClose() returns.
  asking_ = false;
  // True even when the dialog chose to stay: it has been asked, and the caller must not pop it.
  return true;
}

QVariant DialogRoute::dismissedResult() {
  DialogCloseStep* step = closeStep();
  return step ? step->answerOnDismiss() : QVariant();
}

QWidget* DialogRoute::buildContent() {
  // The dialog resizes smoothly when its content changes.
  return new QelAnimatedSize(dialog_, easeInOutCurve(), Qt::AlignTop | Qt::AlignHCenter);
}

void DialogRoute::layoutContent(QWidget* content, const QRect& area) {
  // Dialogs keep 40 pixels from the sides and 24 from top and bottom.
  const QRect room = area.adjusted(40, 24, -40, -24);
  QSize s = content->sizeHint().boundedTo(content->maximumSize()).boundedTo(room.size());
  // A dialog with wrapping text needs the height for the width it really got, which may be less
  // than its hint.
  if (content->hasHeightForWidth())
    s.setHeight(std::min(room.height(), content->heightForWidth(s.width())));
  content->setGeometry(QRect(room.center() - QPoint(s.width() / 2, s.height() / 2), s));
}

void DialogRoute::transitionContent(QWidget* content, double value, bool) {
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(content->graphicsEffect());
  // Made on the first transition value and reused for the later ones.
  if (!effect) {
    effect = new QGraphicsOpacityEffect(content);
    content->setGraphicsEffect(effect);
  }
  effect->setOpacity(value);
}

QFuture<QVariant> pushPopup(QWidget* context, const std::function<Route*()>& make,
                            const QList<QWidget*>& unused) {
  Navigator* n = Navigator::of(context);
  if (!n) {
    // `make` is never called on this path, so no route takes over the widgets and they are deleted
    // here.
    qDeleteAll(unused);
    QPromise<QVariant> none;
    // The future is finished before it is returned, so a caller waiting on it gets its empty
    // answer like after a dismissal.
    none.start();
    none.addResult(QVariant());
    none.finish();
    return none.future();
  }
  return n->push(make());
}

QFuture<QVariant> showQelDialog(QWidget* context, QWidget* dialog, bool barrierDismissible) {
  return pushPopup(context, [&] { return new DialogRoute(dialog, barrierDismissible); }, {dialog});
}

BottomSheetHandle::BottomSheetHandle(QWidget* parent) : Themed<QWidget>(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize BottomSheetHandle::sizeHint() const {
  const double small = spacingOf(this).small;
  // The 4 pixel bar with the small spacing above and below it; paintEvent() relies on this split.
  return {50, static_cast<int>(4 + 2 * small)};
}

void BottomSheetHandle::paintEvent(QPaintEvent*) {
  const ThemeData& t = themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF bar((width() - 50) / 2.0, t.spacing.small, 50, 4);
  QPainterPath path;
  // 2 is half the bar's height and gives round ends; a theme with a smaller radius gets squarer
  // ones.
  const double r = std::min(2.0, t.shape.borderRadius().topLeft);
  path.addRoundedRect(bar, r, r);
  p.fillPath(path, toQColor(withOpacity(t.colorScheme.onBackground, 0.2)));
}

BottomSheetHeader::BottomSheetHeader(const QString& title, QWidget* parent)
    : Themed<QWidget>(parent), title_(new ElidedText(title)) {
  auto* l = new QVBoxLayout(this);
  l->addWidget(title_);
  title_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Comes last, as it uses both the layout and the title.
  applyTheme();
}

void BottomSheetHeader::applyTheme() {
  const ThemeData& t = themeOf(this);
  layout()->setContentsMargins(toMargins(t.spacing.edgeInsets(), layoutDirection()));
  title_->setStyle(t.textTheme.styleOr(TextRole::titleMedium).withColor(t.colorScheme.primary));
}

namespace {
class SheetSurface : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    const ThemeData& t = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = t.shape.radius();
    QPainterPath path;
    // The shape reaches one radius below the widget, where the lower rounding is cut off.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, r), r, r);  // square bottom corners
    p.fillPath(path, toQColor(t.colorScheme.surface));
  }
};
}  // namespace

BottomSheetRoute::BottomSheetRoute(QList<QWidget*> children)
    : PopupRoute(withOpacity(0xFF000000, 0.35), true, 400), children_(std::move(children)) {}

QWidget* BottomSheetRoute::buildContent() {
  auto* surface = new SheetSurface;
  auto* outer = new QVBoxLayout(surface);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  auto* column = new QWidget;
  auto* l = new QVBoxLayout(column);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  handle_ = new BottomSheetHandle;
  l->addWidget(handle_);
  for (QWidget* c : children_) l->addWidget(c);
  l->addStretch(0);
  scroll_->setWidget(column);
  outer->addWidget(scroll_);
  // A downward drag that starts at the top of the content drags the sheet.
  handle_->installEventFilter(this);
  // Presses that no control in the column takes travel up to the viewport, so the filter sees them
  // there.
  scroll_->viewport()->installEventFilter(this);
  return surface;
}

void BottomSheetRoute::layoutContent(QWidget* content, const QRect& area) {
  area_ = area;
  // Asks the column, not the scroll area, whose own hint is capped and would cut a long sheet
  // short.
  const int wanted = scroll_->widget()->sizeHint().height();
  const int h = std::min(area.height(), wanted);
  // bottom() is the last row inside the area, hence the + 1. With an area 800 high from 0, a sheet
  // of 300 at value 0.5 has its top at 650; a drag adds to that.
  const int y = area.bottom() + 1 - static_cast<int>(h * value_) + dragOffset_;
  content->setGeometry(area.left(), y, area.width(), h);
}

void BottomSheetRoute::transitionContent(QWidget* content, double value, bool) {
  // The base class keeps its value private, so the sheet holds a copy for layoutContent(), which
  // drags and resizes also call.
  value_ = value;
  // Until the page has been laid out once there is no area to place the sheet in.
  if (!area_.isNull()) layoutContent(content, area_);
}

bool BottomSheetRoute::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    // With the content scrolled down, a drag belongs to the content and dragStartY_ stays at -1,
    // which turns off the branches below.
    if (m->button() == Qt::LeftButton && scroll_->verticalScrollBar()->value() == 0)
      dragStartY_ = static_cast<int>(m->globalPosition().y());
  } else if (e->type() == QEvent::MouseMove && dragStartY_ >= 0) {
    auto* m = static_cast<QMouseEvent*>(e);
    // Never negative, so pulling up cannot lift the sheet off the bottom edge.
    dragOffset_ = std::max(0, static_cast<int>(m->globalPosition().y()) - dragStartY_);
    if (content()) layoutContent(content(), area_);
    // Swallowed only while the sheet is really displaced; other moves go on to the widget.
    return dragOffset_ > 0;
  } else if (e->type() == QEvent::MouseButtonRelease && dragStartY_ >= 0) {
    dragStartY_ = -1;
    const int h = content() ? content()->height() : 0;
    // A 300 high sheet closes when dragged more than 100 pixels and springs back at 100 or less.
    const bool dismiss = dragOffset_ > h / 3;
    const bool dragged = dragOffset_ > 0;
    // Cleared before the pop or the new layout, since layoutContent() adds it to the sheet's
    // position.
    dragOffset_ = 0;
    if (dismiss && isCurrent()) {
      navigator()->pop();
    } else if (content()) {
      layoutContent(content(), area_);
    }
    // The release that ends a drag is swallowed; one without movement is passed on as part of a
    // plain click.
    return dragged;
  }
  return PopupRoute::eventFilter(watched, e);
}

QFuture<QVariant> showQelBottomSheet(QWidget* context, const QList<QWidget*>& children) {
  return pushPopup(
      context, [&] { return new BottomSheetRoute(children); }, children);
}

}  // namespace qel
