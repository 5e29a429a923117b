#pragma once
// A horizontally swiping tab view: its pages side by side, placed by a tab
// controller's position, moved by a horizontal touchpad swipe or wheel, a
// left-button drag or a touch, and settled on a page with the controller's
// animation.

#include "platform/async/clock.h"
#include "platform/async/lifetime.h"
#include "qel/misc/tab_rules.h"
#include "qel/widgets/tab_bar.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QInputEvent;
class QMouseEvent;
class QTouchEvent;
class QWheelEvent;

namespace qel {

class VelkoTabViewScrollPhysics;

class VelkoTabView : public QWidget {
  Q_OBJECT
 public:
  explicit VelkoTabView(QWidget* parent = nullptr);
  ~VelkoTabView() override;

  // The pages become children of the view.
  void setPages(const QList<QWidget*>& pages);
  void setController(TabController* controller);
  // Ends a touchpad gesture that gives no end of its own; the process's
  // own clock when not set.
  void setClock(platform::Clock* clock) { clock_ = clock; }

  [[nodiscard]] const QList<QPointer<QWidget>>& pages() const { return pages_; }
  [[nodiscard]] TabController* controller() const { return controller_; }
  // Built with the window's width when a gesture starts.
  [[nodiscard]] VelkoTabViewScrollPhysics physics() const;
  // A pointer or touchpad swipe holds the pages.
  [[nodiscard]] bool swiping() const { return swipe_.has_value(); }

 signals:
  // A page came into view or left it entirely.
  void pageInViewChanged(int index, bool inView);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  enum class Source { none, pointer, touch, wheel };
  bool mine(QObject* watched) const;
  bool onPress(QWidget* target, QPointF global, std::uint64_t ms, bool synthesized, Source source);
  bool onMove(QPointF global, std::uint64_t ms);
  bool onRelease(std::uint64_t ms);
  bool onWheel(QWheelEvent* e);
  // Takes the pages from where they are for a swipe beginning at `x`.
  void beginSwipe(double x, std::uint64_t ms);
  void endSwipe(std::uint64_t ms);
  // A touchpad that tells no phases: its gesture ends once it falls quiet.
  void endWheelLater();
  void wheelQuietAfter(std::chrono::milliseconds delay);
  void wheelFellQuiet();
  void cancelPress();
  void place();

  QList<QPointer<QWidget>> pages_;
  QList<bool> inView_;
  QPointer<TabController> controller_;
  QMetaObject::Connection connection_;
  QMetaObject::Connection indexConnection_;
  int warpFrom_ = -1;  // the page a change of tab leaves
  platform::Clock* clock_ = nullptr;

  // The gesture under way.
  Source source_ = Source::none;
  SwipeAxis axis_ = SwipeAxis::undecided;
  QPointer<QWidget> pressTarget_;
  QPointF pressAt_;
  std::uint64_t pressMs_ = 0;
  bool keeps_ = false;
  std::optional<PageSwipe> swipe_;
  double wheelX_ = 0, wheelY_ = 0, notches_ = 0;
  std::uint64_t lastWheelMs_ = 0;
  bool cancelling_ = false;
  platform::TimerHandle wheelQuiet_;
  platform::Duration lastWheelAt_{0};  // on the clock, for the quiet rule
  platform::Lifetime lifetime_;
};

}  // namespace qel
