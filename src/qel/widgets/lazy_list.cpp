#include "qel/widgets/lazy_list.h"

#include "qel/misc/paint_bands.h"
#include "qel/widgets/scroll_notification.h"
#include "qel/widgets/visibility.h"

#include <QEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>

namespace qel {

namespace {
constexpr int defaultEstimate = 100;
// Measuring can change heights, which can bring other items into range; a
// few rounds always settle, as each round only measures what it built.
constexpr int maxLayoutRounds = 8;

// The list's scroll bar, as tall as the list, is painted band by band: its
// groove would otherwise go to the painter's worker threads on every step.
class BandedScrollBarStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    if (control != CC_ScrollBar || !painter) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    paintInBands(*painter, option->rect, [&](const QRect&) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
    });
  }
};
}  // namespace

LazyList::LazyList(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  // The viewport is see-through; with the scroll area's Base role its items
  // would draw their text in the Text colour instead of the window text
  // colour every themed control sets, dark on a dark theme.
  viewport()->setBackgroundRole(QPalette::NoRole);
  viewport()->installEventFilter(this);
  verticalScrollBar()->setSingleStep(40);
  auto* barStyle = new BandedScrollBarStyle(QStyleFactory::create(style()->name()));
  barStyle->setParent(this);
  verticalScrollBar()->setStyle(barStyle);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyList::onScrolled);
}

LazyList::~LazyList() = default;

void LazyList::adopt(QWidget* w) {
  w->setParent(viewport());
  // Showing polishes; a list not yet shown (maybe not yet under its
  // themed root) lets its children be shown, and polished, with it.
  if (viewport()->isVisible()) w->show();
}

void LazyList::setSegments(QList<QPointer<QWidget>>& list, const QList<QWidget*>& segments) {
  // A replaced segment is deleted later; it must not show meanwhile.
  for (const auto& w : list)
    if (w && !segments.contains(w.data())) {
      w->hide();
      w->deleteLater();
    }
  list.clear();
  for (QWidget* w : segments) {
    adopt(w);
    list.append(w);
  }
  if (header_) header_->raise();
  scheduleLayout();
}

void LazyList::setBeginSegments(const QList<QWidget*>& segments) { setSegments(begin_, segments); }
void LazyList::setEndSegments(const QList<QWidget*>& segments) { setSegments(end_, segments); }

void LazyList::setFloatingHeader(QWidget* header) {
  if (header_ && header_ != header) header_->deleteLater();
  header_ = header;
  if (header) {
    adopt(header);
    header->raise();
  }
  headerShown_ = 0;
  scheduleLayout();
}

void LazyList::setBuilder(Builder builder) {
  builder_ = std::move(builder);
  dropBuilt();
  scheduleLayout();
}

void LazyList::setEstimate(Estimate estimate) {
  estimate_ = std::move(estimate);
  scheduleLayout();
}

void LazyList::setItemSpacing(int spacing) {
  spacing_ = spacing;
  scheduleLayout();
}

void LazyList::setItemMargins(QMargins margins) {
  margins_ = margins;
  scheduleLayout();
}

void LazyList::setCacheExtent(int pixels) {
  cacheExtent_ = pixels;
  scheduleLayout();
}

void LazyList::setFrameSeparation(bool on) { frameSeparation_ = on; }

void LazyList::setItemCount(int count) {
  dropBuilt();
  heights_.assign(static_cast<size_t>(std::max(0, count)), -1);
  anchor_.reset();
  offset_ = 0;
  scheduleLayout();
}

void LazyList::insertItems(int at, int count) {
  at = std::clamp(at, 0, itemCount());
  if (count <= 0) return;
  captureAnchor();
  // Built items above the insertion keep their index: a page appended
  // at the end rebuilds nothing on screen.
  for (auto it = built_.lower_bound(at); it != built_.end(); it = built_.erase(it))
    if (it->second) retire(it->second);
  heights_.insert(heights_.begin() + at, static_cast<size_t>(count), -1);
  // Items added at or above the reading position push it down with them.
  if (anchor_ && anchor_->index >= at && offset_ > 0) anchor_->index += count;
  scheduleLayout();
}

void LazyList::removeItems(int at, int count) {
  at = std::clamp(at, 0, itemCount());
  count = std::clamp(count, 0, itemCount() - at);
  if (count == 0) return;
  captureAnchor();
  dropBuilt();
  heights_.erase(heights_.begin() + at, heights_.begin() + at + count);
  if (anchor_) {
    if (anchor_->index >= at + count)
      anchor_->index -= count;
    else if (anchor_->index >= at)
      anchor_ = Anchor{at, 0};
    if (anchor_->index >= itemCount()) anchor_.reset();
  }
  scheduleLayout();
}

void LazyList::rememberHeight(int index, int height) {
  if (index >= 0 && index < itemCount()) heights_[static_cast<size_t>(index)] = std::max(0, height);
  scheduleLayout();
}

std::optional<int> LazyList::rememberedHeight(int index) const {
  if (index < 0 || index >= itemCount() || heights_[static_cast<size_t>(index)] < 0)
    return std::nullopt;
  return heights_[static_cast<size_t>(index)];
}

void LazyList::scrollToIndex(int index) {
  if (index < 0 || index >= itemCount()) return;
  computeGeometry();
  anchor_ = Anchor{index, 0};
  layoutNow();
}

int LazyList::maxOffset() const { return std::max(0, total_ - viewport()->height()); }

QWidget* LazyList::itemWidget(int index) const {
  const auto it = built_.find(index);
  return it == built_.end() ? nullptr : it->second.data();
}

std::optional<std::pair<int, int>> LazyList::builtRange() const {
  if (built_.empty()) return std::nullopt;
  return std::make_pair(built_.begin()->first, built_.rbegin()->first);
}

QRect LazyList::itemRect(int index) const {
  if (index < 0 || index >= static_cast<int>(tops_.size())) return {};
  return {margins_.left(), tops_[static_cast<size_t>(index)], contentWidth(), heightOf(index)};
}

int LazyList::heightOf(int index) const {
  const int h = heights_[static_cast<size_t>(index)];
  if (h >= 0) return h;
  return estimate_ ? std::max(0, estimate_(index)) : defaultEstimate;
}

int LazyList::contentWidth() const {
  return std::max(0, viewport()->width() - margins_.left() - margins_.right());
}

int LazyList::measure(QWidget* w, int width) const {
  const int h = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
  return std::clamp(h, w->minimumHeight(), w->maximumHeight());
}

void LazyList::dropBuilt() {
  for (auto& [index, w] : built_)
    if (w) retire(w);
  built_.clear();
}

void LazyList::retire(QWidget* w) {
  markLeavingTree(w);
  w->hide();
  w->deleteLater();
}

void LazyList::scheduleLayout() {
  if (layoutQueued_) return;
  layoutQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    if (layoutQueued_) relayout();
  });
}

void LazyList::layoutNow() { relayout(); }

void LazyList::computeGeometry() {
  const int width = viewport()->width();
  const int vh = viewport()->height();
  headerHeight_ = header_ ? measure(header_, width) : 0;
  int y = headerHeight_;
  beginHeights_.clear();
  int fills = 0;
  for (const auto& w : begin_) {
    const int h = w ? measure(w, width) : 0;
    beginHeights_.push_back(h);
    y += h;
    fills += qobject_cast<FillSegment*>(w.data()) != nullptr;
  }
  const int n = itemCount();
  tops_.resize(static_cast<size_t>(n));
  itemsTop_ = y;
  if (n > 0) {
    y += margins_.top();
    for (int i = 0; i < n; ++i) {
      tops_[static_cast<size_t>(i)] = y;
      y += heightOf(i) + (i + 1 < n ? spacing_ : 0);
    }
    y += margins_.bottom();
  }
  itemsBottom_ = y;
  endHeights_.clear();
  for (const auto& w : end_) {
    const int h = w ? measure(w, width) : 0;
    endHeights_.push_back(h);
    y += h;
    fills += qobject_cast<FillSegment*>(w.data()) != nullptr;
  }
  // Fill segments share what the viewport has left.
  if (fills > 0 && y < vh) {
    const int extra = (vh - y) / fills;
    auto grow = [&](const QList<QPointer<QWidget>>& list, std::vector<int>& heights) {
      for (qsizetype i = 0; i < list.size(); ++i)
        if (qobject_cast<FillSegment*>(list[i].data())) {
          heights[static_cast<size_t>(i)] += extra;
          y += extra;
          if (&list == &begin_) {
            itemsTop_ += extra;
            itemsBottom_ += extra;
            for (auto& t : tops_) t += extra;
          }
        }
    };
    grow(begin_, beginHeights_);
    grow(end_, endHeights_);
  }
  total_ = y;
}

bool LazyList::buildRange(bool& builtOne) {
  if (!builder_ || itemCount() == 0) return false;
  const int lo = offset_ - cacheExtent_;
  const int hi = offset_ + viewport()->height() + cacheExtent_;
  // The first item whose bottom lies below `lo`, and the last whose top lies above `hi`.
  const auto firstIt = std::upper_bound(tops_.begin(), tops_.end(), lo);
  int first = std::max(0, static_cast<int>(firstIt - tops_.begin()) - 1);
  if (tops_[static_cast<size_t>(first)] + heightOf(first) <= lo && first + 1 < itemCount()) ++first;
  const auto lastIt = std::lower_bound(tops_.begin(), tops_.end(), hi);
  const int last = std::max(first, static_cast<int>(lastIt - tops_.begin()) - 1);

  for (auto it = built_.begin(); it != built_.end();) {
    if (it->first < first || it->first > last || !it->second) {
      if (it->second) retire(it->second);
      it = built_.erase(it);
    } else {
      ++it;
    }
  }
  bool changed = false;
  for (int i = first; i <= last; ++i) {
    if (built_.count(i)) continue;
    if (frameSeparation_ && builtOne) {
      scheduleLayout();
      break;
    }
    QWidget* w = builder_(i);
    if (!w) continue;
    adopt(w);
    built_[i] = w;
    builtOne = true;
    changed = true;
  }
  if (header_) header_->raise();
  return changed;
}

bool LazyList::measureBuilt() {
  const int width = contentWidth();
  bool changed = false;
  for (auto& [index, w] : built_) {
    if (!w) continue;
    const int h = measure(w, width);
    int& remembered = heights_[static_cast<size_t>(index)];
    if (remembered != h) {
      remembered = h;
      changed = true;
    }
  }
  return changed;
}

void LazyList::captureAnchor() {
  anchor_.reset();
  if (offset_ <= 0 || tops_.empty()) return;
  for (int i = 0; i < static_cast<int>(tops_.size()); ++i) {
    const int top = tops_[static_cast<size_t>(i)];
    if (top + heightOf(i) > offset_) {
      anchor_ = Anchor{i, top - offset_};
      return;
    }
  }
}

void LazyList::relayout() {
  if (inLayout_) {
    scheduleLayout();
    return;
  }
  inLayout_ = true;
  layoutQueued_ = false;
  bool builtOne = false;
  for (int round = 0; round < maxLayoutRounds; ++round) {
    computeGeometry();
    if (anchor_ && anchor_->index < itemCount())
      offset_ = tops_[static_cast<size_t>(anchor_->index)] - anchor_->delta;
    offset_ = std::clamp(offset_, 0, maxOffset());
    const bool built = buildRange(builtOne);
    const bool measured = measureBuilt();
    if (!built && !measured) break;
  }
  computeGeometry();
  if (anchor_ && anchor_->index < itemCount())
    offset_ = tops_[static_cast<size_t>(anchor_->index)] - anchor_->delta;
  offset_ = std::clamp(offset_, 0, maxOffset());
  headerShown_ = std::max(headerShown_, static_cast<double>(headerHeight_ - offset_));
  headerShown_ = std::clamp(headerShown_, 0.0, static_cast<double>(headerHeight_));

  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(viewport()->height());
  bar->setRange(0, maxOffset());
  bar->setValue(offset_);
  placeWidgets();
  captureAnchor();
  inLayout_ = false;
  if (const auto range = builtRange()) emit layoutFinished(range->first, range->second);
}

void LazyList::placeWidgets() {
  const int width = viewport()->width();
  int y = headerHeight_;
  // A scroll listener may change the segments or items while the list lays
  // out: only what was measured is placed now, the rest on the layout that
  // change scheduled.
  const auto measured = [](const auto& list, const std::vector<int>& heights) {
    return std::min(static_cast<size_t>(list.size()), heights.size());
  };
  for (size_t i = 0; i < measured(begin_, beginHeights_); ++i) {
    const int h = beginHeights_[i];
    if (begin_[static_cast<qsizetype>(i)])
      begin_[static_cast<qsizetype>(i)]->setGeometry(0, y - offset_, width, h);
    y += h;
  }
  for (auto& [index, w] : built_)
    if (w && static_cast<size_t>(index) < tops_.size())
      w->setGeometry(margins_.left(), tops_[static_cast<size_t>(index)] - offset_, contentWidth(),
                     heightOf(index));
  y = itemsBottom_;
  for (size_t i = 0; i < measured(end_, endHeights_); ++i) {
    const int h = endHeights_[i];
    if (end_[static_cast<qsizetype>(i)])
      end_[static_cast<qsizetype>(i)]->setGeometry(0, y - offset_, width, h);
    y += h;
  }
  if (header_)
    header_->setGeometry(0, static_cast<int>(headerShown_) - headerHeight_, width, headerHeight_);
}

void LazyList::onScrolled(int value) {
  if (!inLayout_ && value != offset_) {
    const int delta = value - offset_;
    offset_ = value;
    headerShown_ = std::clamp(headerShown_ - delta, 0.0, static_cast<double>(headerHeight_));
    captureAnchor();
    relayout();
  }
  dispatchScrollNotification(this);
}

void LazyList::scrollContentsBy(int, int) {
  // Placement follows the offset in relayout(); nothing to scroll by hand.
}

void LazyList::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  captureAnchor();
  relayout();
}

bool LazyList::eventFilter(QObject* watched, QEvent* e) {
  // A child whose size hint changed asks its parent, the viewport, to lay out.
  if (watched == viewport() && e->type() == QEvent::LayoutRequest && !inLayout_) scheduleLayout();
  return QAbstractScrollArea::eventFilter(watched, e);
}

}  // namespace qel
