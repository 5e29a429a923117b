#pragma once
// Pull-to-refresh over a lazy list: the indicator comes down with the pull
// beyond the list's start, its arc growing toward the threshold; let go
// past it (or asked from elsewhere, a key or a button) it spins until the
// refresh ends.

#include "platform/async/lifetime.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace qel {

class ListGestures;

// A disc on the card colour with an arc in the primary colour.
class RefreshIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit RefreshIndicator(double strokeWidth, QWidget* parent = nullptr);
  [[nodiscard]] QSize sizeHint() const override { return {40, 40}; }
  [[nodiscard]] double strokeWidth() const { return strokeWidth_; }
  // The pull's share of the threshold (1: let go now, it refreshes).
  void setProgress(double fraction);
  [[nodiscard]] double progress() const { return progress_; }
  void setSpinning(bool on);
  [[nodiscard]] bool spinning() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double strokeWidth_;
  double progress_ = 0;
  double phase_ = 0;
  QVariantAnimation* spin_;
};

class PullToRefresh : public QObject {
  Q_OBJECT
 public:
  using Action = std::function<QCoro::Task<void>()>;
  // `host`: the widget over the list that shows the indicator, `edgeOffset`
  // below its top edge.
  PullToRefresh(ListGestures* gestures, QWidget* host, double strokeWidth, double edgeOffset,
                Action onRefresh);
  ~PullToRefresh() override;

  // Runs the action with the indicator spinning until it ends; while one
  // runs, another pull or call does nothing.
  QCoro::Task<void> refresh();
  [[nodiscard]] bool refreshing() const { return refreshing_; }
  [[nodiscard]] RefreshIndicator* indicator() const { return indicator_; }
  // Places the indicator again, after the host was resized.
  void place();

 private:
  void onPull(double displacement, double fraction);
  void onRelease(bool armed);

  ListGestures* gestures_;
  QWidget* host_;
  double edgeOffset_;
  Action onRefresh_;
  RefreshIndicator* indicator_;
  QVariantAnimation* settle_;
  double displacement_ = 0;
  bool refreshing_ = false;
  platform::Lifetime lifetime_;
};

}  // namespace qel
