/*
 * Runs a stack of pages inside one widget. Pushing a route builds its page and animates it in;
 * popping takes the route off the stack, completes its result at once and lets the page animate
 * out before both are deleted. Each route owns an animation whose value places or fades its page
 * and may shift the page below. The navigator decides which pages are visible, tells observers,
 * and turns Esc, the mouse's back button and a sideways drag from the start edge into pops.
 */
#include "qel/widgets/navigator.h"

#include "qel/misc/scroll_rules.h"
#include "qel/widgets/drag_owner.h"
#include "qel/widgets/popup_route.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariantAnimation>

namespace qel {

Route::Route() : future_(promise_.future()) { promise_.start(); }

// Releases whoever still waits on the future with an empty value; after a pop the result is
// already set and this does nothing.
Route::~Route() { complete({}); }

void Route::complete(const QVariant& value) {
  if (completed_) return;
  // Set before finish, which may run continuations on the spot that lead back here; a promise must
  // not be finished twice.
  completed_ = true;
  promise_.addResult(value);
  promise_.finish();
}

// False for a popped route even while its page still animates out, because it has left the stack.
bool Route::isCurrent() const { return navigator_ && navigator_->currentRoute() == this; }

bool Route::isFirst() const {
  return navigator_ && !navigator_->routes().isEmpty() && navigator_->routes().first() == this;
}

bool Route::transitioning() const {
  return animation_ && animation_->state() == QAbstractAnimation::Running;
}

QEasingCurve Route::curve(bool) const { return QEasingCurve(QEasingCurve::Linear); }

void Route::install(Navigator* navigator) {
  navigator_ = navigator;
  page_ = createPage(navigator);
  page_->setParent(navigator);
  page_->setGeometry(navigator->rect());
  animation_ = new QVariantAnimation(this);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  const auto routes = navigator->routes();
  const auto i = routes.indexOf(this);
  // push appends the route before calling install, so the entry before it is the page it covers.
  // The first route has none and moves only its own page.
  if (i > 0) belowPage_ = routes[i - 1]->page();
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    const double value = v.toDouble();
    applyTransition(value, closing_);
    if (belowPage_) applySecondaryTransition(belowPage_, value);
  });
}

void Route::runIn() {
  closing_ = false;
  animation_->stop();
  // At least 1 ms: an animation of zero length would finish inside start, before push has
  // connected to its finished signal.
  animation_->setDuration(std::max(1, transitionMs()));
  animation_->setEasingCurve(curve(false));
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  // The page was laid out at its final place, so it is put in its starting state before it is
  // shown, or it would flash there.
  applyTransition(0.0, false);
  page_->show();
  animation_->start();
}

void Route::runOut(std::function<void()> done) {
  closing_ = true;
  const QVariant current = animation_->currentValue();
  // The exit starts from where the page stands and takes a matching share of the time: popped at
  // 0.5 of a 300 ms entry, it runs from 0.5 to 0 in 150 ms.
  const double from = current.isValid() ? current.toDouble() : 1.0;
  animation_->stop();
  animation_->setEasingCurve(curve(true));
  animation_->setStartValue(from);
  animation_->setEndValue(0.0);
  animation_->setDuration(std::max(1, static_cast<int>(transitionMs() * from)));
  connect(animation_, &QAbstractAnimation::finished, this, [done, alive = lifetime_.ticket()] {
    if (alive) done();
  });
  animation_->start();
}

void RouteObserver::subscribe(RouteAware* subscriber, Route* route) {
  // A subscriber has one route at a time; subscribing again replaces the earlier one.
  subscribers_.insert(subscriber, route);
}

void RouteObserver::unsubscribe(RouteAware* subscriber) { subscribers_.remove(subscriber); }

void RouteObserver::didPop(Route* route, Route* previous) {
  const auto entries = subscribers_;  // a subscriber may unsubscribe while told
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    // The copy can still name a subscriber that an earlier callback removed and destroyed;
    // contains compares the pointer without touching the object.
    if (!subscribers_.contains(it.key())) continue;
    if (it.value() == route)
      it.key()->didPop();
    else if (previous && it.value() == previous)
      it.key()->didPopNext();
  }
}

namespace {
// The strip along the start edge that a back drag starts on.
class BackDragStrip : public QWidget, public SidewaysDragStrip {
 public:
  explicit BackDragStrip(Navigator* navigator) : QWidget(navigator), navigator_(navigator) {}
  // Searches the page and not the navigator, where the strip itself would be found on top. A spot
  // with no child yields the page.
  QWidget* widgetBelow(QPoint global) const override {
    Route* route = navigator_->currentRoute();
    QWidget* page = route ? route->page() : nullptr;
    if (!page) return nullptr;
    const QPoint at = page->mapFromGlobal(global);
    QWidget* hit = page->childAt(at);
    return hit ? hit : page;
  }

 private:
  Navigator* navigator_;
};
}  // namespace

Navigator::Navigator(QWidget* parent) : Themed<QWidget>(parent) {
  setFocusPolicy(Qt::StrongFocus);
  backStrip_ = new BackDragStrip(this);
  backStrip_->setObjectName(QStringLiteral("backDragStrip"));
  backStrip_->installEventFilter(this);
  backStrip_->hide();
}

Navigator::~Navigator() {
  // Routes complete (empty) as they go; nobody is told of pops now.
  observers_.clear();
  // The member is emptied first, so code woken by a completing route finds an empty stack and not
  // deleted routes. Popped routes that still animate are not in the list; they go with the
  // navigator as its children.
  const auto routes = routes_;
  routes_.clear();
  for (Route* r : routes) delete r;
}

QFuture<QVariant> Navigator::push(Route* route) {
  Route* previous = currentRoute();
  route->setParent(this);
  routes_.append(route);
  route->install(this);
  updateStacking();
  route->runIn();
  // The same animation later runs the exit, so this fires then too, and closing_ keeps a leaving
  // route from restacking. The strip is updated here because backDragAllowed refuses while the
  // transition is running.
  connect(route->animation_, &QAbstractAnimation::finished, this,
          [this, route, alive = route->lifetime_.ticket()] {
            if (alive && !route->closing_) updateStacking();
            updateBackStrip();
          });
  for (NavigatorObserver* o : observers_) o->didPush(route, previous);
  updateBackStrip();
  return route->result();
}

bool Navigator::canPop() const { return routes_.size() > 1; }

void Navigator::pop(const QVariant& result) {
  if (!canPop()) return;
  // Off the stack before its result completes, so code woken by the result already sees the route
  // below as current.
  Route* route = routes_.takeLast();
  Route* previous = currentRoute();
  // Focus inside the leaving page comes back here, so keys (Esc) still reach
  // the back handling once the page is gone.
  if (QWidget* focused = QApplication::focusWidget();
      focused && route->page() && route->page()->isAncestorOf(focused))
    setFocus(Qt::OtherFocusReason);
  // A popup taken away without an answer still gives its own (a dialog's
  // close step).
  auto* popup = qobject_cast<PopupRoute*>(route);
  // A valid result goes through as it is. An invalid QVariant counts as no answer: a popup then
  // supplies its own, and any other route completes empty.
  route->complete(result.isValid() || !popup ? result : popup->dismissedResult());
  updateStacking();
  // updateStacking has just raised the remaining pages, so the leaving one is put back on top to
  // be seen going out.
  if (route->page()) route->page()->raise();
  // The page is a child of the navigator, not of the route, so it needs its own deletion. Both are
  // deferred because this runs inside a signal of the animation that the route owns.
  route->runOut([route, alive = route->lifetime_.ticket()] {
    if (!alive) return;
    if (route->page()) route->page()->deleteLater();
    route->deleteLater();
  });
  for (NavigatorObserver* o : observers_) o->didPop(route, previous);
  updateBackStrip();
}

bool Navigator::maybePop() {
  Route* top = currentRoute();
  if (!top || !canPop()) return false;
  // True means the back action was used up, even when the popup dealt with it itself and nothing
  // was popped.
  if (auto* popup = qobject_cast<PopupRoute*>(top); popup && popup->interceptBack()) return true;
  pop();
  return true;
}

Route* Navigator::currentRoute() const { return routes_.isEmpty() ? nullptr : routes_.last(); }

QList<Route*> Navigator::routes() const { return routes_; }

// Jumping to the end time makes an animation emit finished, which a plain stop midway does not, so
// popped routes are deleted and the stacking refreshed as after a normal run.
void Navigator::completeTransitions() {
  // Routes being popped are no longer in the stack but still animate out.
  for (Route* r : findChildren<Route*>(Qt::FindDirectChildrenOnly))
    if (r->animation_ && r->animation_->state() == QAbstractAnimation::Running)
      r->animation_->setCurrentTime(r->animation_->duration());
}

void Navigator::addObserver(NavigatorObserver* observer) { observers_.append(observer); }

void Navigator::removeObserver(NavigatorObserver* observer) { observers_.removeAll(observer); }

void Navigator::insertOverlayEntry(QWidget* entry) {
  entry->setParent(this);
  // Held as a guarded pointer: an entry deleted elsewhere turns null and updateStacking passes
  // over it.
  overlayEntries_.append(entry);
  entry->show();
  entry->raise();
}

Navigator* Navigator::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* n = qobject_cast<Navigator*>(const_cast<QWidget*>(w))) return n;
  return nullptr;
}

void Navigator::updateStacking() {
  // Everything from the topmost opaque route up is shown, the rest hidden.
  qsizetype firstShown = 0;
  // With opaque A and B under a non-opaque C, the search stops at B, so A is hidden and B and C
  // are shown. While B is in transition it does not count as covering, and A is shown too. If
  // nothing qualifies, all pages are shown.
  for (qsizetype i = routes_.size() - 1; i >= 0; --i) {
    Route* r = routes_[i];
    if (r->opaque() && !r->transitioning()) {
      firstShown = i;
      break;
    }
  }
  for (qsizetype i = 0; i < routes_.size(); ++i) {
    if (QWidget* p = routes_[i]->page()) {
      p->setVisible(i >= firstShown);
      // Raising from the bottom up leaves the pages in stack order; overlay entries follow so that
      // they stay above them.
      p->raise();
    }
  }
  for (const auto& e : overlayEntries_)
    if (e) e->raise();
}

void Navigator::updateBackStrip() {
  auto* slide = qobject_cast<SwipeBackPageRoute*>(currentRoute());
  const bool show = slide && slide->backDragAllowed();
  backStrip_->setVisible(show);
  if (!show) return;
  const int w = static_cast<int>(backDragStripWidth(0));
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // The start edge is the right one in a right-to-left layout: a strip 20 wide in a navigator of
  // 400 then begins at 380.
  backStrip_->setGeometry(rtl ? width() - w : 0, 0, w, height());
  // Restacking raises pages over the strip, so this has to run after updateStacking.
  backStrip_->raise();
}

void Navigator::resizeEvent(QResizeEvent*) {
  // Covers just the routes in the stack; a page already on its way out keeps its size.
  for (Route* r : routes_)
    if (r->page()) r->page()->setGeometry(rect());
  updateBackStrip();
}

void Navigator::keyPressEvent(QKeyEvent* e) {
  // With nothing to pop, the key goes on to the base class, which leaves it for the parent widget.
  if (e->key() == Qt::Key_Escape && maybePop()) {
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

void Navigator::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::BackButton && maybePop()) {
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

bool Navigator::eventFilter(QObject* watched, QEvent* e) {
  if (watched != backStrip_) return QWidget::eventFilter(watched, e);
  auto* slide = qobject_cast<SwipeBackPageRoute*>(currentRoute());
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // Share of the width moved toward the end edge. At width 400, a drag from 10 to 210 gives 0.5,
  // as does one from 390 to 190 in a right-to-left layout; moving back past the start gives 0.
  auto fraction = [&](QMouseEvent* m) {
    const double x = backStrip_->mapTo(this, m->position().toPoint()).x();
    const double moved = rtl ? dragStartX_ - x : x - dragStartX_;
    return std::clamp(moved / std::max(1, width()), 0.0, 1.0);
  };
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a quick pair as a double click in place of a press, so both
    // must reset the state.
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(e);
      pressAt_ = backStrip_->mapTo(this, m->position().toPoint());
      dragging_ = false;
      passedTo_ = nullptr;
      // A negative start means that no back drag can grow out of this press.
      dragStartX_ = -1;
      if (slide && slide->backDragAllowed() && m->button() == Qt::LeftButton)
        dragStartX_ = pressAt_.x();
      // Other buttons (the mouse's back button) are the page's, at once.
      if (m->button() != Qt::LeftButton) forwardClick(m, false);
      return true;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (passedTo_) {
        passDrag(m);
        return true;
      }
      const QPoint at = backStrip_->mapTo(this, m->position().toPoint());
      // Once the pointer has moved as far as a drag must, a sideways drag is
      // the back drag; any other belongs to the page under the strip (a
      // list scrolls), which gets the press and all that follows.
      if (slide && dragStartX_ >= 0 && !dragging_) {
        const QPoint d = at - pressAt_;
        switch (gestureAxis(d.x(), d.y(), QApplication::startDragDistance())) {
          // Still within the threshold: the press stays held and the page has heard nothing of it.
          case GestureAxis::undecided:
            break;
          case GestureAxis::horizontal:
            dragging_ = true;
            break;
          case GestureAxis::vertical:
            dragStartX_ = -1;
            passDrag(m);
            return true;
        }
      }
      if (slide && dragging_) slide->dragTo(fraction(m));
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() != Qt::LeftButton) {
        forwardClick(m, false);
        return true;
      }
      if (passedTo_) {
        passDrag(m);
        passedTo_ = nullptr;
        return true;
      }
      if (dragging_) {
        // Measured before dragStartX_ is reset, since fraction counts from it.
        const double f = fraction(m);
        dragStartX_ = -1;
        dragging_ = false;
        if (slide) slide->endDrag(f);
        return true;
      }
      dragStartX_ = -1;
      // Held back until it was clear no drag was starting: the click, whole.
      forwardClick(m, true);
      return true;
    }
    default:
      return QWidget::eventFilter(watched, e);
  }
}

void Navigator::forwardClick(QMouseEvent* event, bool withPress) {
  Route* route = currentRoute();
  QWidget* page = route ? route->page() : nullptr;
  if (!page) return;
  // Press and release both go to where the press landed, so a pointer that drifted a little still
  // gives one widget a whole click.
  const QPoint inPage = page->mapFrom(this, pressAt_);
  QPointer<QWidget> target = page->childAt(inPage);
  if (!target) target = page;
  const QPointF local = target->mapFrom(page, inPage);
  const QPointF global = target->mapToGlobal(local);
  const Qt::MouseButton button = event->button();
  if (withPress) {
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, event->modifiers());
    QApplication::sendEvent(target, &press);
  }
  if (!target) return;  // the press closed the page
  QMouseEvent forwarded(event->type(), local, global, button, event->buttons(), event->modifiers());
  QApplication::sendEvent(target, &forwarded);
}

void Navigator::passDrag(QMouseEvent* event) {
  if (!passedTo_) {
    auto* strip = static_cast<BackDragStrip*>(backStrip_);
    QWidget* target = strip->widgetBelow(mapToGlobal(pressAt_));
    if (!target) return;
    // Recorded before the press is sent, so the guarded pointer turns null if handling the press
    // destroys the target.
    passedTo_ = target;
    const QPointF local = target->mapFrom(this, QPointF(pressAt_));
    // The press is replayed at its original place and the current event then follows at its real
    // one, so the target sees the whole distance moved.
    QMouseEvent press(QEvent::MouseButtonPress, local, target->mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, event->modifiers());
    QApplication::sendEvent(target, &press);
    if (!passedTo_) return;  // the press closed the page
  }
  QWidget* target = passedTo_;
  const QPointF local = target->mapFromGlobal(event->globalPosition());
  QMouseEvent forwarded(event->type(), local, event->globalPosition(), event->button(),
                        event->buttons(), event->modifiers());
  QApplication::sendEvent(target, &forwarded);
}

Route* QelPage::createRoute(int shortMs) const {
  if (type == PageRouteType::slide)
    return new SwipeBackPageRoute(builder, fullscreenDialog, shortMs, key);
  return new FadePageRoute(builder, shortMs, fullscreenDialog, key);
}

SwipeBackPageRoute::SwipeBackPageRoute(std::function<QWidget*()> builder, bool fullscreenDialog,
                                       int durationMs, QString name)
    : builder_(std::move(builder)),
      fullscreenDialog_(fullscreenDialog),
      durationMs_(durationMs),
      name_(std::move(name)) {}

QWidget* SwipeBackPageRoute::createPage(Navigator*) {
  QWidget* page = builder_();
  // A child widget does not fill its background by default, and the page below would show through
  // while this one slides over it.
  page->setAutoFillBackground(true);
  return page;
}

bool SwipeBackPageRoute::backDragAllowed() const {
  // The first route has nothing to go back to, and a full-screen dialog leaves downward, so
  // neither can be dragged sideways.
  return navigator() && !isFirst() && isCurrent() && !fullscreenDialog_ && !transitioning() &&
         !dragging_;
}

void SwipeBackPageRoute::applyTransition(double value, bool) {
  QWidget* p = page();
  Navigator* n = navigator();
  if (!p || !n) return;
  if (fullscreenDialog_) {
    p->move(0, static_cast<int>((1 - value) * n->height()));
    return;
  }
  const bool rtl = n->layoutDirection() == Qt::RightToLeft;
  // At width 400 and value 0.25 the page stands 300 pixels toward the end edge, which is -300 in a
  // right-to-left layout; at 1 it is in place.
  const int dx = static_cast<int>((1 - value) * n->width());
  p->move(rtl ? -dx : dx, 0);
}

// At width 300 the lower page stands at -100 when fully covered and is back at 0 when value
// reaches 0.
void SwipeBackPageRoute::applySecondaryTransition(QWidget* below, double value) {
  Navigator* n = navigator();
  if (!n || fullscreenDialog_) return;
  const bool rtl = n->layoutDirection() == Qt::RightToLeft;
  // The page below shifts a third of the way toward the start edge.
  const int dx = static_cast<int>(value * n->width() / 3);
  below->move(rtl ? dx : -dx, 0);
}

void SwipeBackPageRoute::dragTo(double fraction) {
  // updateStacking hid the page below once this one had settled, so the first step of a drag shows
  // it again.
  if (!dragging_) {
    dragging_ = true;
    if (Navigator* n = navigator()) {
      const auto routes = n->routes();
      const auto i = routes.indexOf(this);
      if (i > 0 && routes[i - 1]->page()) routes[i - 1]->page()->show();
    }
  }
  // The drag moves the pages directly, without the animation, and counts the other way: a fraction
  // of 0.25 is a transition value of 0.75.
  applyTransition(1 - fraction, false);
  if (Navigator* n = navigator()) {
    const auto routes = n->routes();
    const auto i = routes.indexOf(this);
    if (i > 0 && routes[i - 1]->page())
      applySecondaryTransition(routes[i - 1]->page(), 1 - fraction);
  }
}

void SwipeBackPageRoute::endDrag(double fraction) {
  dragging_ = false;
  Navigator* n = navigator();
  if (!n) return;
  if (fraction > 0.5) {
    // The animation still stands at its end, so it is set to where the drag let go and runOut
    // continues from there. Released at 0.75 of the width with 400 ms, its time becomes 100, its
    // value 0.25, and the exit takes 100 ms.
    animation()->setCurrentTime(static_cast<int>((1 - fraction) * animation()->duration()));
    n->pop();
    return;
  }
  // Half the width or less snaps back without animation, and the page below returns to its covered
  // place and is hidden again.
  applyTransition(1, false);
  const auto routes = n->routes();
  const auto i = routes.indexOf(this);
  if (i > 0 && routes[i - 1]->page()) {
    applySecondaryTransition(routes[i - 1]->page(), 1);
    routes[i - 1]->page()->hide();
  }
}

FadePageRoute::FadePageRoute(std::function<QWidget*()> builder, int durationMs,
                             bool fullscreenDialog, QString name)
    : builder_(std::move(builder)),
      durationMs_(durationMs),
      fullscreenDialog_(fullscreenDialog),
      name_(std::move(name)) {}

QWidget* FadePageRoute::createPage(Navigator*) {
  QWidget* page = builder_();
  page->setAutoFillBackground(true);
  // The fade works through this effect alone. A widget holds one graphics effect, so if the page
  // sets another later, this one is deleted and applyTransition changes nothing.
  page->setGraphicsEffect(new QGraphicsOpacityEffect(page));
  return page;
}

void FadePageRoute::applyTransition(double value, bool) {
  if (QWidget* p = page())
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(p->graphicsEffect()))
      effect->setOpacity(value);
}

QEasingCurve FadePageRoute::curve(bool) const {
  QEasingCurve c(QEasingCurve::BezierSpline);
  // The curve shapes progress over time in both directions, so the fade out also starts fast and
  // ends slowly.
  c.addCubicBezierSegment({0, 0}, {0.58, 1}, {1, 1});
  return c;
}

}  // namespace qel
