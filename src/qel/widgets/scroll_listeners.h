#pragma once

#include "platform/async/lifetime.h"
#include "qel/misc/scroll_rules.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/scroll_notification.h"
#include "qel/widgets/themed.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractScrollArea;
class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace platform {
class Clock;
}

namespace qel {

class ScrollDirectionListener;

// The published user scroll direction, found by the views below a
// ScrollDirectionListener; `directionChanged` fires only on a change.
class UserScrollDirection : public QObject {
  Q_OBJECT
 public:
  explicit UserScrollDirection(QObject* parent = nullptr) : QObject(parent) {}
  [[nodiscard]] ScrollDirection direction() const { return direction_; }
  void resetToIdle() { publish(ScrollDirection::idle); }
  void resetToForward() { publish(ScrollDirection::forward); }
  void publish(ScrollDirection d);

  // The nearest scope above `widget`, or none.
  static UserScrollDirection* of(const QWidget* widget);
  static std::optional<ScrollDirection> scrollDirectionOf(const QWidget* widget);

 signals:
  void directionChanged(qel::ScrollDirection direction);

 private:
  ScrollDirection direction_ = ScrollDirection::idle;
};

// Turns the scroll reports of the scroll views below into a steady user
// scroll direction. With `depth`, only reports of that depth count. With a
// route observer it publishes forward when its page is on top again.
class ScrollDirectionListener : public QWidget,
                                public ScrollNotificationListener,
                                public RouteAware {
  Q_OBJECT
 public:
  ScrollDirectionListener(QWidget* child, std::optional<int> depth = std::nullopt,
                          RouteObserver* routeObserver = nullptr, QWidget* parent = nullptr);
  ~ScrollDirectionListener() override;

  [[nodiscard]] UserScrollDirection* scope() const { return scope_; }
  // The observer known only once the app's providers are reachable; held
  // until the listener goes. Ignored when it already has one.
  void setRouteObserver(std::shared_ptr<RouteObserver> observer);
  void onScrollNotification(const ScrollMetrics& metrics) override;
  void didPopNext() override;

 protected:
  bool event(QEvent* e) override;

 private:
  void trySubscribe();

  UserScrollDirection* scope_;
  std::optional<int> depth_;
  ScrollDirectionTracker tracker_;
  RouteObserver* observer_;
  std::shared_ptr<RouteObserver> heldObserver_;
  bool subscribed_ = false;
};

// Overlays a button that brings the list back to its start; it shows past
// one window height while the user scrolls toward the start.
class ScrollToTop : public Themed<QWidget> {
  Q_OBJECT
 public:
  // `controller`: the scroll view to watch; else the first one inside `child`.
  ScrollToTop(QWidget* child, QWidget* content = nullptr,
              std::optional<double> bottomPadding = std::nullopt,
              QAbstractScrollArea* controller = nullptr, QWidget* parent = nullptr);

  [[nodiscard]] bool shown() const { return show_; }
  [[nodiscard]] QWidget* button() const { return button_; }
  [[nodiscard]] QAbstractScrollArea* controller() const { return controller_; }
  // The tap: a jump or an animation to offset 0.
  void scrollToTop();
  // The running scroll animation, if any (for tests and callers that wait).
  [[nodiscard]] QVariantAnimation* scrollAnimation() const { return scroll_; }

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent*) override;
  void applyTheme() override;

 private:
  void resolveController();
  void onScroll();
  void placeButton();

  QWidget* child_;
  QWidget* button_;
  QWidget* buttonContent_;
  std::optional<double> bottomPadding_;
  QPointer<QAbstractScrollArea> controller_;
  bool listening_ = false;
  bool show_ = false;
  double shownValue_ = 0;
  QVariantAnimation* showAnimation_;
  QGraphicsOpacityEffect* opacity_;
  QVariantAnimation* scroll_ = nullptr;
};

// Asks for the next page when the user nears the end of `controller`, one
// request at a time; after a successful load it checks again, so a list
// that is still short goes on loading. A failed load clears the flag and
// waits for the next scroll instead of retrying in a loop.
//
// A lazy list measures what lies below the viewport after the frame: items
// shorter than their estimate bring the end nearer with no scroll left to
// ask with, so a shrinking scroll range checks again too, unless the last
// load failed.
class LoadMoreHandler : public QWidget, public ScrollNotificationListener {
  Q_OBJECT
 public:
  using LoadMore = std::function<QCoro::Task<void>()>;
  LoadMoreHandler(QWidget* child, QAbstractScrollArea* controller, LoadMore onLoadMore, bool listen,
                  QWidget* parent = nullptr);

  void setListen(bool listen);
  [[nodiscard]] bool loading() const { return loading_; }
  void onScrollNotification(const ScrollMetrics& metrics) override;
  // The scroll check: loads when the end is within half a viewport.
  void check();
  // The footer's retry: loads now, as the scroll would, so that its outcome
  // is the last load's and a success checks again.
  void retry() { load(); }

 private:
  QCoro::Task<void> load();
  void recheckMeasured();

  QPointer<QAbstractScrollArea> controller_;
  LoadMore onLoadMore_;
  bool listen_;
  bool loading_ = false;
  bool loadQueued_ = false;
  bool lastFailed_ = false;
  bool recheckQueued_ = false;
  int maximum_ = 0;              // the controller's scroll range at the last change
  platform::Lifetime lifetime_;  // guards queued checks and loads resumed later
};

// A horizontal page view's drag threshold: a drag moves it only after a
// tenth of the window width.
class VelkoTabViewScrollPhysics {
 public:
  explicit VelkoTabViewScrollPhysics(double width,
                                     std::shared_ptr<const VelkoTabViewScrollPhysics> parent = {})
      : width_(width), parent_(std::move(parent)) {}
  [[nodiscard]] double width() const { return width_; }
  [[nodiscard]] double dragStartDistanceThreshold() const { return width_ * 0.1; }
  [[nodiscard]] const std::shared_ptr<const VelkoTabViewScrollPhysics>& parent() const {
    return parent_;
  }
  [[nodiscard]] VelkoTabViewScrollPhysics applyTo(
      std::shared_ptr<const VelkoTabViewScrollPhysics> ancestor) const {
    return VelkoTabViewScrollPhysics(width_, std::move(ancestor));
  }

 private:
  double width_;
  std::shared_ptr<const VelkoTabViewScrollPhysics> parent_;
};

// The drag handle of a reorderable list: a press starts the reorder at once.
class VelkoReorderableDragStartListener : public QWidget {
  Q_OBJECT
 public:
  VelkoReorderableDragStartListener(QWidget* child, int index, bool enabled,
                                    std::function<void(int index)> onDragStart,
                                    QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  int index_;
  bool enabled_;
  std::function<void(int)> onDragStart_;
};

}  // namespace qel
