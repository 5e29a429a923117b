/*
 * Wraps a scroll area and starts an asynchronous load when a scroll leaves little content below
 * the view; scroll bar changes and wheel turns both end in onScrollMetrics, which ignores them
 * while not listening or already loading.
 */
#include "qel/widgets/load_more_listener.h"

#include "qel/widgets/kit_rules.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qel {

LoadMoreListener::LoadMoreListener(QAbstractScrollArea* child, LoadMore onLoadMore, bool listen,
                                   QWidget* parent)
    : QWidget(parent), child_(child), onLoadMore_(std::move(onLoadMore)), listen_(listen) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(child);
  connect(child->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &LoadMoreListener::onScrolled);
  // A wheel turn over content that cannot scroll still counts as a scroll.
  child->viewport()->installEventFilter(this);
}

bool LoadMoreListener::eventFilter(QObject* watched, QEvent* e) {
  if (child_ && watched == child_->viewport() && e->type() == QEvent::Wheel) onScrolled();
  return QWidget::eventFilter(watched, e);
}

void LoadMoreListener::onScrolled() {
  if (!child_) return;
  const QScrollBar* bar = child_->verticalScrollBar();
  // What is left below the view: with maximum 1000 and value 700 it is 300 pixels, and with
  // nothing to scroll it is 0.
  onScrollMetrics(bar->maximum() - bar->value(), child_->viewport()->height());
}

void LoadMoreListener::onScrollMetrics(double extentAfter, double viewportExtent) {
  if (!listen_ || loading_ || !shouldLoadMore(extentAfter, viewportExtent)) return;
  load();
}

QCoro::Task<void> LoadMoreListener::load() {
  // Kept in the coroutine's frame, so after the await it can tell whether the listener still
  // exists before loading_ is written.
  const platform::Lifetime::Ticket alive = lifetime_.ticket();
  loading_ = true;
  try {
    co_await onLoadMore_();
  } catch (...) {
    // The caller records its own failure; the listener only stays usable.
  }
  if (alive) loading_ = false;
}

}  // namespace qel
