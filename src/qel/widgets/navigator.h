#pragma once

#include "platform/async/lifetime.h"
#include "qel/widgets/kit_rules.h"
#include "qel/widgets/themed.h"

#include <QEasingCurve>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QPromise>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class QMouseEvent;
class QVariantAnimation;

namespace qel {

class Navigator;

// One entry of a navigator's stack. Its result completes when it is popped
// (empty when it is dismissed or destroyed without a value).
class Route : public QObject {
  Q_OBJECT
 public:
  Route();
  ~Route() override;

  [[nodiscard]] QFuture<QVariant> result() const { return future_; }
  [[nodiscard]] Navigator* navigator() const { return navigator_; }
  [[nodiscard]] QWidget* page() const { return page_; }
  [[nodiscard]] bool isCurrent() const;
  [[nodiscard]] bool isFirst() const;
  [[nodiscard]] bool transitioning() const;

  // An opaque route hides what lies below once it has come in.
  [[nodiscard]] virtual bool opaque() const { return true; }
  [[nodiscard]] virtual bool fullscreenDialog() const { return false; }
  // A tap outside, Esc or the back button closes it without a value.
  [[nodiscard]] virtual bool barrierDismissible() const { return false; }
  [[nodiscard]] virtual int transitionMs() const = 0;

 protected:
  // The route's widget, made when the route is pushed; it fills the navigator.
  virtual QWidget* createPage(Navigator* navigator) = 0;
  // Called with the transition's value (0 = out, 1 = in) on every step.
  virtual void applyTransition(double value, bool closing) = 0;
  // The route below while this one covers it, or none.
  virtual void applySecondaryTransition(QWidget* below, double value) {
    Q_UNUSED(below);
    Q_UNUSED(value);
  }
  virtual QEasingCurve curve(bool closing) const;
  QVariantAnimation* animation() const { return animation_; }

 private:
  friend class Navigator;
  void install(Navigator* navigator);
  void complete(const QVariant& value);
  void runIn();
  void runOut(std::function<void()> done);

  QPromise<QVariant> promise_;
  QFuture<QVariant> future_;
  bool completed_ = false;
  QPointer<Navigator> navigator_;
  QPointer<QWidget> page_;
  QPointer<QWidget> belowPage_;
  QVariantAnimation* animation_ = nullptr;
  bool closing_ = false;
  platform::Lifetime lifetime_;  // guards what runs when a transition ends
};

// Told about pushes and pops of a navigator.
class NavigatorObserver {
 public:
  virtual ~NavigatorObserver() = default;
  virtual void didPush(Route* route, Route* previous) {
    Q_UNUSED(route);
    Q_UNUSED(previous);
  }
  virtual void didPop(Route* route, Route* previous) {
    Q_UNUSED(route);
    Q_UNUSED(previous);
  }
};

// What subscribes to a route observer.
class RouteAware {
 public:
  virtual ~RouteAware() = default;
  // The route above this subscriber's route was popped: it is on top again.
  virtual void didPopNext() {}
  // This subscriber's own route was popped.
  virtual void didPop() {}
};

// The app's one route observer: subscribers hear when their route is on top
// again after the page above it was popped.
class RouteObserver : public NavigatorObserver {
 public:
  void subscribe(RouteAware* subscriber, Route* route);
  void unsubscribe(RouteAware* subscriber);
  void didPop(Route* route, Route* previous) override;

 private:
  QHash<RouteAware*, QPointer<Route>> subscribers_;
};

// A stack of routes drawn on top of each other, with an overlay layer above.
class Navigator : public Themed<QWidget> {
  Q_OBJECT
 public:
  explicit Navigator(QWidget* parent = nullptr);
  ~Navigator() override;

  // The navigator takes the route over.
  QFuture<QVariant> push(Route* route);
  [[nodiscard]] bool canPop() const;
  // Pops the top route with `result` when there is a route below it.
  void pop(const QVariant& result = {});
  // Pops when the top route may be closed by the back action; true if it did.
  bool maybePop();
  [[nodiscard]] Route* currentRoute() const;
  [[nodiscard]] QList<Route*> routes() const;
  // Ends running transitions at once.
  void completeTransitions();

  void addObserver(NavigatorObserver* observer);
  void removeObserver(NavigatorObserver* observer);

  // A widget drawn above every route until it is deleted.
  void insertOverlayEntry(QWidget* entry);

  // The nearest navigator above `widget` (the widget itself included).
  static Navigator* of(const QWidget* widget);

 protected:
  void resizeEvent(QResizeEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void updateStacking();
  void updateBackStrip();

  QList<Route*> routes_;
  QList<NavigatorObserver*> observers_;
  QList<QPointer<QWidget>> overlayEntries_;
  // Hands a mouse event on the back strip to the widget beneath it (the
  // back arrow): a click that did not drag, pressed then released, or
  // another button's press or release as it comes.
  void forwardClick(QMouseEvent* event, bool withPress);

  // Hands the held press on to what lies under the strip, then the rest of
  // a drag that is not sideways.
  void passDrag(QMouseEvent* event);

  QWidget* backStrip_ = nullptr;
  double dragStartX_ = -1;
  QPoint pressAt_;  // in the navigator, of the press on the strip
  bool dragging_ = false;
  QPointer<QWidget> passedTo_;  // a drag that is not sideways goes there
};

// The page description the app's router makes for every screen.
struct QelPage {
  QString key;
  std::function<QWidget*()> builder;
  bool maintainState = true;
  bool fullscreenDialog = false;
  PageRouteType type = PageRouteType::slide;

  // A swipe-back slide, or a fade for any other type; `shortMs` is the
  // theme's short duration.
  [[nodiscard]] Route* createRoute(int shortMs) const;
};

// A page that slides in from the end edge (up from the bottom for a
// full-screen dialog) and may be dragged back from a strip at the start edge.
class SwipeBackPageRoute : public Route {
  Q_OBJECT
 public:
  SwipeBackPageRoute(std::function<QWidget*()> builder, bool fullscreenDialog, int durationMs,
                     QString name = {});
  [[nodiscard]] bool fullscreenDialog() const override { return fullscreenDialog_; }
  [[nodiscard]] int transitionMs() const override { return durationMs_; }
  [[nodiscard]] const QString& name() const { return name_; }
  // Whether a back drag may start now.
  [[nodiscard]] bool backDragAllowed() const;
  // Moves the page with a drag, 0..1 of the width toward the end edge.
  void dragTo(double fraction);
  void endDrag(double fraction);

 protected:
  QWidget* createPage(Navigator* navigator) override;
  void applyTransition(double value, bool closing) override;
  void applySecondaryTransition(QWidget* below, double value) override;

 private:
  std::function<QWidget*()> builder_;
  bool fullscreenDialog_;
  int durationMs_;
  QString name_;
  bool dragging_ = false;
};

// A page that fades in and out (ease-out); the page below stays still.
class FadePageRoute : public Route {
  Q_OBJECT
 public:
  FadePageRoute(std::function<QWidget*()> builder, int durationMs, bool fullscreenDialog,
                QString name = {});
  [[nodiscard]] bool fullscreenDialog() const override { return fullscreenDialog_; }
  [[nodiscard]] int transitionMs() const override { return durationMs_; }
  [[nodiscard]] const QString& name() const { return name_; }

 protected:
  QWidget* createPage(Navigator* navigator) override;
  void applyTransition(double value, bool closing) override;
  QEasingCurve curve(bool closing) const override;

 private:
  std::function<QWidget*()> builder_;
  int durationMs_;
  bool fullscreenDialog_;
  QString name_;
};

}  // namespace qel
