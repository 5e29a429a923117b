/*
 * Reacts to scrolling in three ways: tracking the user's direction, overlaying a back-to-start
 * button and asking for more content. Scroll reports climb from a scroll view to
 * ScrollDirectionListener, whose tracker decides when a new direction goes out through
 * UserScrollDirection. ScrollToTop finds that direction by walking up its own parents, and works
 * with idle when no listener is above it. LoadMoreHandler takes both scroll bar signals and
 * climbing reports, and leads them into one load() that runs one request at a time. Its deferred
 * checks wait one turn of the event loop and test a lifetime ticket before touching any member.
 */
#include "qel/widgets/scroll_listeners.h"

#include "qel/animations/curves.h"
#include "qel/misc/app_theme.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/kit_rules.h"
#include "qel/widgets/qel_icon.h"
#include "qel/widgets/spacers.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace qel {

void UserScrollDirection::publish(ScrollDirection d) {
  if (d == direction_) return;
  // Stored before the signal, so a slot that asks direction() already gets the new value.
  direction_ = d;
  emit directionChanged(d);
}

UserScrollDirection* UserScrollDirection::of(const QWidget* widget) {
  // The walk starts at the widget itself, so a listener passed in finds its own scope.
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* l = qobject_cast<const ScrollDirectionListener*>(w)) return l->scope();
  return nullptr;
}

// An empty result means no listener above, which a caller can tell apart from a published idle.
std::optional<ScrollDirection> UserScrollDirection::scrollDirectionOf(const QWidget* widget) {
  if (const UserScrollDirection* s = of(widget)) return s->direction();
  return std::nullopt;
}

ScrollDirectionListener::ScrollDirectionListener(QWidget* child, std::optional<int> depth,
                                                 RouteObserver* routeObserver, QWidget* parent)
    : QWidget(parent),
      scope_(new UserScrollDirection(this)),
      depth_(depth),
      observer_(routeObserver) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(child);
}

ScrollDirectionListener::~ScrollDirectionListener() {
  // An observer handed to the constructor is not owned and must outlive a subscribed listener; one
  // set later is still held by heldObserver_ here.
  if (subscribed_ && observer_) observer_->unsubscribe(this);
}

void ScrollDirectionListener::setRouteObserver(std::shared_ptr<RouteObserver> observer) {
  if (observer_ || !observer) return;
  heldObserver_ = std::move(observer);
  observer_ = heldObserver_.get();
  // The widget may already be on screen, with no further Show event to trigger the subscription.
  trySubscribe();
}

void ScrollDirectionListener::onScrollNotification(const ScrollMetrics& m) {
  // Depth counts the scroll areas between source and listener, so a depth_ of 0 takes only reports
  // that passed through none.
  if (depth_ && *depth_ != m.depth) return;
  // Content moved by the list itself is told to the tracker as a shift and publishes nothing, so
  // the direction stays the user's.
  if (!m.byUser) {
    tracker_.movedByLayout(m.layoutShift);
    return;
  }
  // The reset callbacks publish past the tracker; keep it in step.
  tracker_.published(scope_->direction());
  if (const auto d = tracker_.onScroll(m.offset, m.maxScrollExtent)) scope_->publish(*d);
}

void ScrollDirectionListener::didPopNext() { scope_->resetToForward(); }

bool ScrollDirectionListener::event(QEvent* e) {
  // Navigator and route are found through the parents, which may not be in place at construction;
  // each show or reparenting tries again until one attempt succeeds.
  if (e->type() == QEvent::Show || e->type() == QEvent::ParentChange) trySubscribe();
  return QWidget::event(e);
}

void ScrollDirectionListener::trySubscribe() {
  if (subscribed_ || !observer_) return;
  Navigator* nav = Navigator::of(this);
  if (!nav) return;
  // Subscribes to the route whose page contains this widget. With no match subscribed_ stays false
  // and a later event can retry.
  for (Route* r : nav->routes())
    if (r->page() && r->page()->isAncestorOf(this)) {
      observer_->subscribe(this, r);
      subscribed_ = true;
      return;
    }
}

namespace {
// The button's surface: alternate card colour, rounded, clickable.
class ScrollToTopButton : public Themed<QWidget> {
 public:
  ScrollToTopButton(QWidget* content, std::function<void()> onTap) : onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    auto* arrow = new QelIcon(IconGlyph::chevronDown);
    // Half a turn makes the down chevron point up.
    arrow->setTurns(0.5);
    row->addWidget(arrow);
    if (content) {
      row->addWidget(smallHorizontalSpacer());
      row->addWidget(content);
    }
    applyTheme();
  }

 protected:
  void applyTheme() override {
    const int base = static_cast<int>(spacingOf(this).base);
    layout()->setContentsMargins(base, base, base, base);
    // Radius and colour are read while painting, so a theme change needs a repaint as well as new
    // margins.
    update();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const double r = shapeOf(this).radius();
    path.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(path, toQColor(alternateCardColorOf(this)));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A release outside the button does nothing, so a press can be cancelled by dragging off.
    if (rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};
}  // namespace

ScrollToTop::ScrollToTop(QWidget* child, QWidget* content, std::optional<double> bottomPadding,
                         QAbstractScrollArea* controller, QWidget* parent)
    : Themed<QWidget>(parent),
      child_(child),
      bottomPadding_(bottomPadding),
      controller_(controller),
      showAnimation_(new QVariantAnimation(this)),
      opacity_(new QGraphicsOpacityEffect(this)) {
  child_->setParent(this);
  buttonContent_ = new ScrollToTopButton(content, [this] { scrollToTop(); });
  // The wrapper carries the outer margins and the opacity effect, so spacing, fade and slide apply
  // to the button as a whole.
  button_ = new QWidget(this);
  auto* outer = new QVBoxLayout(button_);
  outer->addWidget(buttonContent_);
  opacity_->setOpacity(0);
  button_->setGraphicsEffect(opacity_);
  showAnimation_->setEasingCurve(easeInOutCurve());
  connect(showAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    shownValue_ = v.toDouble();
    opacity_->setOpacity(shownValue_);
    placeButton();
  });
  button_->hide();
  resolveController();
  // Needs the wrapper's layout, so it comes after the button is built.
  applyTheme();
}

bool ScrollToTop::event(QEvent* e) {
  if (e->type() == QEvent::Show || e->type() == QEvent::ParentChange) resolveController();
  return Themed<QWidget>::event(e);
}

// Called again on show and reparenting, since the scroll view may be added to the child later. The
// listening_ flag prevents a second connection, which would run onScroll twice per move.
void ScrollToTop::resolveController() {
  // Held once it listens, whether given or found.
  if (listening_) return;
  // Else the primary scroll view: the child itself or the first one inside it.
  if (!controller_) controller_ = qobject_cast<QAbstractScrollArea*>(child_);
  if (!controller_) controller_ = child_->findChild<QAbstractScrollArea*>();
  if (!controller_) return;
  connect(controller_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &ScrollToTop::onScroll);
  listening_ = true;
}

void ScrollToTop::onScroll() {
  if (!controller_) return;
  const auto direction = UserScrollDirection::scrollDirectionOf(this);
  const bool shown = scrollToTopShown(controller_->verticalScrollBar()->value(), window()->height(),
                                      direction.value_or(ScrollDirection::idle));
  if (shown == show_) return;
  show_ = shown;
  button_->setVisible(true);
  showAnimation_->stop();
  showAnimation_->setDuration(animationOf(this).shortMs());
  // Starting from the current value lets a reversal go on from where it is: hidden at 0.4, the
  // button fades from 0.4 to 0 without jumping to 1 first.
  showAnimation_->setStartValue(shownValue_);
  showAnimation_->setEndValue(shown ? 1.0 : 0.0);
  showAnimation_->start();
}

void ScrollToTop::scrollToTop() {
  if (!controller_) return;
  QScrollBar* bar = controller_->verticalScrollBar();
  const auto duration = scrollToTopDuration(bar->value(), window()->height());
  // No duration means a jump straight to the start instead of an animation.
  if (!duration) {
    bar->setValue(0);
    return;
  }
  if (!scroll_) {
    scroll_ = new QVariantAnimation(this);
    connect(scroll_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      // The scroll view can be destroyed while the animation runs; the QPointer is then null.
      if (controller_) controller_->verticalScrollBar()->setValue(v.toInt());
    });
  }
  // A second tap during the animation restarts it from the bar's present position, with the
  // duration worked out from there.
  scroll_->stop();
  scroll_->setEasingCurve(easeOutCurve());
  scroll_->setStartValue(bar->value());
  scroll_->setEndValue(0);
  // Divides by 1000 to get the milliseconds setDuration takes, adding 500 first to round to the
  // nearest: a count of 250600 gives 251, not 250.
  scroll_->setDuration(static_cast<int>((duration->count() + 500) / 1000));
  scroll_->start();
}

void ScrollToTop::resizeEvent(QResizeEvent*) {
  // No layout manages the child or the button, so both are placed by hand at each resize.
  child_->setGeometry(rect());
  placeButton();
}

void ScrollToTop::applyTheme() {
  const int base = static_cast<int>(spacingOf(this).base);
  // A given padding replaces both the base spacing and the window inset: with base 16 and inset 34
  // the margin is 50, but a padding of 20 gives just 20.
  const int bottom =
      bottomPadding_ ? static_cast<int>(*bottomPadding_) : base + windowInsetsOf(this).bottom();
  button_->layout()->setContentsMargins(base, base, base, bottom);
  placeButton();
}

void ScrollToTop::placeButton() {
  const QSize s = button_->sizeHint();
  // Slides the button up from below the edge as it fades in. At height 600 and button height 80, a
  // shownValue_ of 0 gives y 600, 0.25 gives 580 and 1 gives 520.
  const int y = height() - s.height() + static_cast<int>((1 - shownValue_) * s.height());
  button_->setGeometry((width() - s.width()) / 2, y, s.width(), s.height());
  button_->setVisible(shownValue_ > 0);
  // The child is a sibling filling the same area, so the button has to stay above it in the stack.
  button_->raise();
}

LoadMoreHandler::LoadMoreHandler(QWidget* child, QAbstractScrollArea* controller,
                                 LoadMore onLoadMore, bool listen, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      onLoadMore_(std::move(onLoadMore)),
      listen_(listen) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(child);
  // Without a controller check() has nothing to measure and returns, so loads come only from
  // scroll reports and retry().
  if (!controller) return;
  QScrollBar* bar = controller->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this, &LoadMoreHandler::check);
  maximum_ = bar->maximum();
  connect(bar, &QScrollBar::rangeChanged, this, [this](int, int maximum) {
    // Only a shrinking range brings the end closer: 5000 to 4200 rechecks, 4200 to 9000 just
    // updates maximum_.
    const bool nearer = maximum < maximum_;
    maximum_ = maximum;
    if (nearer) recheckMeasured();
  });
}

void LoadMoreHandler::recheckMeasured() {
  // A load under way checks again itself once it succeeds.
  if (loading_ || lastFailed_ || recheckQueued_) return;
  recheckQueued_ = true;
  // Asked in the middle of a layout: checked once it is done.
  QTimer::singleShot(0, this, [this, alive = lifetime_.ticket()] {
    if (!alive) return;
    recheckQueued_ = false;
    // Tested again because a load may have failed between queueing and now.
    if (!lastFailed_) check();
  });
}

void LoadMoreHandler::setListen(bool listen) {
  // Scrolls made while listening was off were ignored, so turning it on checks the current
  // position; repeating the same value does nothing.
  const bool turnedOn = listen && !listen_;
  listen_ = listen;
  if (turnedOn) {
    QTimer::singleShot(0, this, [this, alive = lifetime_.ticket()] {
      if (alive) check();
    });
  }
}

bool LoadMoreHandler::nearEnd(const ScrollMetrics& m) const {
  return lead_ ? m.extentAfter <= m.viewportExtent * *lead_
               : shouldLoadMore(m.extentAfter, m.viewportExtent);
}

void LoadMoreHandler::check() {
  // lastFailed_ does not block here, so a scroll after a failure can load again while a range
  // change cannot.
  if (loading_ || !listen_ || !controller_) return;
  // The returned task is dropped on purpose of design in QCoro: a task starts at once and runs on
  // without its handle.
  if (nearEnd(scrollMetricsOf(controller_))) load();
}

void LoadMoreHandler::onScrollNotification(const ScrollMetrics& m) {
  // Reports of any depth count, so the metrics may belong to a view other than controller_. They
  // only decide whether to queue; with a controller, check() measures again when the timer fires.
  if (!listen_ || loading_ || loadQueued_ || !nearEnd(m)) return;
  // Several reports in one turn of the loop collapse into one load.
  loadQueued_ = true;
  QTimer::singleShot(0, this, [this, alive = lifetime_.ticket()] {
    if (!alive) return;
    loadQueued_ = false;
    if (controller_)
      check();
    else
      load();
  });
}

QCoro::Task<void> LoadMoreHandler::load() {
  if (loading_) co_return;
  // Taken before the first suspension, because this object may be gone when the coroutine resumes.
  const platform::Lifetime::Ticket alive = lifetime_.ticket();
  loading_ = true;
  bool ok = true;
  bool answeredAtOnce = false;
  try {
    // Called inside the try, so a callback that throws before returning a task counts as a failed
    // load too.
    auto task = onLoadMore_();
    // A load refused at once (a throttle, nothing to fetch) changed nothing:
    // checking again now would ask again and again on one stack.
    answeredAtOnce = task.isReady();
    co_await std::move(task);
  } catch (...) {
    // The caller reports its own failure; paging must stay usable.
    ok = false;
  }
  // After the await no member may be touched until the ticket confirms the object still exists.
  if (!alive) co_return;
  // Cleared before check(), which would otherwise return at once and end the chain of loads for a
  // list that is still short.
  loading_ = false;
  lastFailed_ = !ok;
  if (ok && !answeredAtOnce) check();
}

VelkoReorderableDragStartListener::VelkoReorderableDragStartListener(
    QWidget* child, int index, bool enabled, std::function<void(int)> onDragStart, QWidget* parent)
    : QWidget(parent), index_(index), enabled_(enabled), onDragStart_(std::move(onDragStart)) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(child);
  // Lets the press fall through the child to this widget, which is the one that handles it.
  child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VelkoReorderableDragStartListener::mousePressEvent(QMouseEvent* e) {
  if (enabled_ && e->button() == Qt::LeftButton && onDragStart_) {
    onDragStart_(index_);
    // Accepting stops the press from travelling on to the parents; presses not used here take the
    // default path.
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

}  // namespace qel
