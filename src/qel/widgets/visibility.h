#pragma once

#include "qel/misc/gesture_rules.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace qel {

class PausablePlayer;

// Tells the views below it when its content comes into view and when it
// leaves it (the widget's rectangle against every scroll viewport above
// it), and pauses the player when it leaves. Views register through
// VisibilityChange::of.
class VisibilityChangeListener : public QWidget {
  Q_OBJECT
 public:
  using Callback = std::function<void(bool visible)>;
  using CallbackId = int;

  VisibilityChangeListener(QWidget* child, std::shared_ptr<PausablePlayer> player,
                           QWidget* parent = nullptr);
  ~VisibilityChangeListener() override;

  [[nodiscard]] bool visible() const { return tracker_.visible(); }
  // The height of the part that shows in every scroll viewport above.
  [[nodiscard]] double visibleHeight() const;
  // A visibility report, as the detector gives them (also for tests).
  void report(double visibleHeight);

  CallbackId add(Callback callback);
  void remove(CallbackId id);

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void watchAncestors();
  void scheduleCheck();

  VisibilityTracker tracker_;
  std::shared_ptr<PausablePlayer> player_;
  QList<std::pair<CallbackId, Callback>> callbacks_;
  QList<QPointer<QObject>> watched_;
  CallbackId nextId_ = 1;
  bool checkQueued_ = false;
};

// Marks a widget that is being taken out of the view tree (its deletion is
// on its way): the listeners inside it no longer tell their callbacks.
void markLeavingTree(QWidget* widget);
bool isLeavingTree(const QWidget* widget);

// The registration side of the nearest VisibilityChangeListener.
class VisibilityChange {
 public:
  static VisibilityChangeListener* of(const QWidget* widget);
};

}  // namespace qel
