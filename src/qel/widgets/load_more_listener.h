#pragma once

#include "platform/async/lifetime.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;

namespace qel {

// Asks for the next page when the user scrolls near the end of `child`.
// One load at a time; the flag is cleared whether the load succeeds or
// fails, and a failed load is not retried until the next scroll.
class LoadMoreListener : public QWidget {
  Q_OBJECT
 public:
  using LoadMore = std::function<QCoro::Task<void>()>;
  LoadMoreListener(QAbstractScrollArea* child, LoadMore onLoadMore, bool listen,
                   QWidget* parent = nullptr);

  void setListen(bool listen) { listen_ = listen; }
  [[nodiscard]] bool listening() const { return listen_; }
  [[nodiscard]] bool loading() const { return loading_; }
  [[nodiscard]] QAbstractScrollArea* child() const { return child_; }
  // A scroll of `child` with these metrics (pixels).
  void onScrollMetrics(double extentAfter, double viewportExtent);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void onScrolled();
  QCoro::Task<void> load();

  QPointer<QAbstractScrollArea> child_;
  LoadMore onLoadMore_;
  bool listen_;
  bool loading_ = false;
  platform::Lifetime lifetime_;  // guards the load resumed later
};

}  // namespace qel
