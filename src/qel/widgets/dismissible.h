#pragma once

#include "qel/misc/gesture_rules.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace qel {

// Lets the user drag its child up or down to close it: released beyond 5%
// of its height it calls `onDismissed`, else the child springs back. The
// mouse events still reach the child (a picture in a gallery keeps working).
class VelkoDismissible : public QWidget {
  Q_OBJECT
 public:
  VelkoDismissible(QWidget* child, std::function<void()> onDismissed, QWidget* parent = nullptr);
  ~VelkoDismissible() override;

  [[nodiscard]] const DismissTracker& tracker() const { return tracker_; }
  [[nodiscard]] QWidget* child() const { return child_; }
  [[nodiscard]] QVariantAnimation* springBack() const { return springBack_; }
  // Asked when a drag would start; false leaves the move to the child (a
  // zoomed picture pans instead).
  void setCanStart(std::function<bool()> canStart) { canStart_ = std::move(canStart); }

  // The drag, as the detector reports it (also for tests).
  void dragStart();
  void dragUpdate(double dy);
  void dragEnd();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void place();

  QWidget* child_;
  std::function<void()> onDismissed_;
  std::function<bool()> canStart_;
  DismissTracker tracker_;
  QVariantAnimation* springBack_;
  std::optional<QPointF> pressAt_;
  double lastY_ = 0;
  bool tracking_ = false;
};

}  // namespace qel
