#include "qel/widgets/lazy_list.h"

#include "qel/misc/paint_bands.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/scroll_notification.h"
#include "qel/widgets/visibility.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace qel {

namespace {
constexpr int defaultEstimate = 100;
// Measuring can change heights, which can bring other items into range; a
// few rounds always settle, as each round only measures what it built.
constexpr int maxLayoutRounds = 8;

// Posted at low priority, behind the repaint the scroll asked for.
QEvent::Type buildEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// The part of `w` that visible widgets stacked above it (or above one of
// its ancestors) cover, as one rectangle in its own coordinates.
QRect coveredPart(const QWidget* w) {
  QRect covered;
  QPoint origin;  // of `w` in the coordinates of the current level's parent
  for (const QWidget* level = w; level && !level->isWindow(); level = level->parentWidget()) {
    origin += level->pos();
    const QRect area(origin, w->size());
    const QObjectList& siblings = level->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(level)) + 1; i < siblings.size();
         ++i) {
      const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
      if (sibling && sibling->isVisible() && !sibling->isWindow())
        covered |= (sibling->geometry() & area).translated(-origin);
    }
  }
  return covered;
}

VelkoBackground* pageBackgroundOf(const QWidget* w) {
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* background = qobject_cast<VelkoBackground*>(p)) return background;
  return nullptr;
}

bool isOpaque(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(row[x]) != 255) return false;
  }
  return true;
}

// The list's scroll bar, as tall as the list, is painted band by band: its
// groove would otherwise go to the painter's worker threads on every step.
// Every step moves the handle and so repaints the whole bar; the groove,
// the same at every value, is drawn once into a picture and copied.
class BandedScrollBarStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !painter || !bar) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    // A see-through bar draws its groove only while it is shown in full.
    const bool cached = (bar->subControls & SC_ScrollBarGroove) &&
                        !styleHint(SH_ScrollBar_Transient, option, widget);
    if (!cached) {
      markOpaque(widget, bar->rect, false);
      paintInBands(*painter, bar->rect, [&](const QRect&) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
      });
      return;
    }
    const QPixmap& groove = grooveOf(*bar, painter->device()->devicePixelRatioF(), widget);
    markOpaque(widget, bar->rect, !groove.hasAlphaChannel());
    const qreal dpr = groove.devicePixelRatio();
    paintInBands(*painter, bar->rect, [&](const QRect& band) {
      const QRect from = band.translated(-bar->rect.topLeft());
      painter->drawPixmap(
          band, groove,
          QRectF(from.x() * dpr, from.y() * dpr, from.width() * dpr, from.height() * dpr));
    });
    // Then the handle and the arrows, in the style's order; only a tall
    // handle needs bands.
    QStyleOptionSlider rest = *bar;
    rest.subControls &= ~SC_ScrollBarGroove;
    const QRect handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    if (std::max(handle.width(), handle.height()) > kPaintBandRows) {
      paintInBands(*painter, bar->rect, [&](const QRect&) {
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
      });
    } else {
      QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }
  }

 private:
  // A bar that covers itself whole with an opaque groove says so: else every
  // step, which moves its handle, paints each widget behind it too.
  static void markOpaque(const QWidget* widget, const QRect& drawn, bool opaque) {
    if (!widget || widget->testAttribute(Qt::WA_OpaquePaintEvent) == opaque) return;
    if (opaque && drawn != widget->rect()) return;
    auto* bar = const_cast<QWidget*>(widget);
    bar->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    // Painted as opaque over what lay behind: painted again on it.
    if (!opaque) bar->update();
  }

  // What the groove's look depends on: all of the option but the value.
  struct GrooveKey {
    QSize size;
    qreal dpr = 0;
    qint64 palette = 0;
    int state = 0, active = 0, orientation = 0, direction = 0;
    bool operator==(const GrooveKey&) const = default;
  };

  const QPixmap& grooveOf(const QStyleOptionSlider& bar, qreal dpr, const QWidget* widget) const {
    const GrooveKey key{bar.rect.size(),
                        dpr,
                        bar.palette.cacheKey(),
                        static_cast<int>(bar.state),
                        static_cast<int>(bar.activeSubControls),
                        static_cast<int>(bar.orientation),
                        static_cast<int>(bar.direction)};
    if (key == grooveKey_ && !groove_.isNull()) return groove_;
    grooveKey_ = key;
    QImage image((QSizeF(bar.rect.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QStyleOptionSlider only = bar;
    only.subControls = SC_ScrollBarGroove;
    {
      // Drawn whole: the groove replaces the painter's clip for one of its
      // lines, which band by band would be drawn once per band.
      QPainter p(&image);
      p.translate(-bar.rect.topLeft());
      QProxyStyle::drawComplexControl(CC_ScrollBar, &only, &p, widget);
    }
    // An opaque groove is copied, not blended.
    if (isOpaque(image)) image = image.convertToFormat(QImage::Format_RGB32);
    groove_ = QPixmap::fromImage(std::move(image));
    return groove_;
  }

  mutable GrooveKey grooveKey_;
  mutable QPixmap groove_;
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

void LazyList::setOnPageBackground(bool on) {
  onPageBackground_ = on;
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent, on);
  viewport()->update();
}

void LazyList::paintEvent(QPaintEvent* e) {
  if (!onPageBackground_) return;
  QPainter p(viewport());
  if (auto* background = pageBackgroundOf(this)) {
    const QPoint at = viewport()->mapTo(background, QPoint(0, 0));
    // A see-through background is laid over the window's colour.
    if (!background->isPlain()) p.fillRect(e->rect(), viewport()->palette().window());
    p.translate(-at);
    background->paintArea(p, e->rect().translated(at));
  } else {
    p.fillRect(e->rect(), viewport()->palette().window());
  }
}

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
  // Taken apart behind the repaint a scroll step asked for, not within the
  // step the user waits for. An item that scrolled out of the cache extent
  // lies off screen and moves with the content until then; one that may
  // still be seen, or holds the focus, is hidden now.
  if (w->geometry().intersects(viewport()->rect()) || w->isAncestorOf(QApplication::focusWidget()))
    w->hide();
  QCoreApplication::postEvent(w, new QDeferredDeleteEvent, Qt::LowEventPriority);
}

void LazyList::scheduleLayout() {
  if (layoutQueued_) return;
  layoutQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    if (layoutQueued_) relayout();
  });
}

void LazyList::scheduleBuild() {
  if (buildQueued_) return;
  buildQueued_ = true;
  QCoreApplication::postEvent(this, new QEvent(buildEventType()), Qt::LowEventPriority);
}

void LazyList::layoutNow() { relayout(INT_MAX); }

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

int LazyList::firstItemBelow(int y) const {
  const auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
  int i = std::max(0, static_cast<int>(it - tops_.begin()) - 1);
  if (tops_[static_cast<size_t>(i)] + heightOf(i) <= y) ++i;
  return i;
}

QWidget* LazyList::build(int index) {
  QWidget* w = builder_(index);
  if (!w) return nullptr;
  w->setParent(viewport());
  // Put where it belongs before it shows: shown anywhere else first, it
  // would be painted there too.
  w->setGeometry(margins_.left(), tops_[static_cast<size_t>(index)] - offset_, contentWidth(),
                 heightOf(index));
  if (viewport()->isVisible()) w->show();
  built_[index] = w;
  return w;
}

bool LazyList::buildRange(bool& builtOne, int& offViewport) {
  if (!builder_ || itemCount() == 0) return false;
  const int n = itemCount();
  const int top = offset_, bottom = offset_ + viewport()->height();
  // The cache extent, at least one item.
  const int first = std::min(firstItemBelow(top - cacheExtent_), n - 1);
  const auto lastBelow = [&](int from) {
    const auto it = std::lower_bound(tops_.begin(), tops_.end(), bottom + cacheExtent_);
    return std::max(from, static_cast<int>(it - tops_.begin()) - 1);
  };
  int last = lastBelow(first);

  for (auto it = built_.begin(); it != built_.end();) {
    if (it->first < first || it->first > last || !it->second) {
      if (it->second) retire(it->second);
      it = built_.erase(it);
    } else {
      ++it;
    }
  }
  bool changed = false;
  const auto raiseHeader = [&] {
    if (header_) header_->raise();
    return changed;
  };
  // What the viewport shows is built now: the user never sees a hole. Each
  // item is measured as it is built and the ones below move to where they
  // will be, so nothing below the viewport is built on a guessed height.
  // Items shorter than assumed leave room for more, built in the next
  // round: a run of empty items is never built whole in one pass.
  const int shownFirst = firstItemBelow(top);
  const int assumedLast =
      static_cast<int>(std::lower_bound(tops_.begin(), tops_.end(), bottom) - tops_.begin()) - 1;
  int shownLast = shownFirst - 1;
  for (int i = std::max(first, shownFirst);
       i <= assumedLast && i < n && tops_[static_cast<size_t>(i)] < bottom; ++i) {
    shownLast = i;
    if (built_.count(i)) continue;
    if (frameSeparation_ && builtOne) {
      scheduleLayout();
      return raiseHeader();
    }
    if (QWidget* w = build(i)) {
      builtOne = changed = true;
      settleHeight(i, w);
    }
  }
  // The rest of the extent, the item nearest the viewport first, where the
  // items measured above left it.
  if (changed) last = lastBelow(std::max(first, shownLast));
  int below = std::max(first, shownLast + 1), above = std::min(last, shownFirst - 1);
  for (;;) {
    while (below <= last && built_.count(below)) ++below;
    while (above >= first && built_.count(above)) --above;
    if (below > last && above < first) break;
    if (frameSeparation_ ? builtOne : offViewport <= 0) {
      if (frameSeparation_)
        scheduleLayout();
      else
        scheduleBuild();
      break;
    }
    const int gapBelow = below <= last ? tops_[static_cast<size_t>(below)] - bottom : INT_MAX;
    const int gapAbove =
        above >= first ? top - tops_[static_cast<size_t>(above)] - heightOf(above) : INT_MAX;
    const bool down = gapBelow <= gapAbove;
    const int i = down ? below : above;
    if (build(i)) {
      builtOne = changed = true;
      --offViewport;
    } else if (down) {
      ++below;
    } else {
      --above;
    }
  }
  return raiseHeader();
}

void LazyList::settleHeight(int index, QWidget* w) {
  // A builder that changed the items meanwhile: the next layout measures.
  if (index >= static_cast<int>(heights_.size()) || index >= static_cast<int>(tops_.size())) return;
  const int h = measure(w, contentWidth());
  const int delta = h - heightOf(index);
  heights_[static_cast<size_t>(index)] = h;
  if (delta == 0) return;
  for (size_t j = static_cast<size_t>(index) + 1; j < tops_.size(); ++j) tops_[j] += delta;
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
  const int n = std::min(static_cast<int>(tops_.size()), itemCount());
  if (offset_ <= 0 || n == 0) return;
  int i = firstItemBelow(offset_);
  if (i >= n) return;
  // An item not yet measured may still change its height: the first
  // measured one in view holds the reading position.
  const int bottom = offset_ + viewport()->height();
  for (int j = i; j < n && tops_[static_cast<size_t>(j)] < bottom; ++j)
    if (heights_[static_cast<size_t>(j)] >= 0) {
      i = j;
      break;
    }
  anchor_ = Anchor{i, tops_[static_cast<size_t>(i)] - offset_};
}

void LazyList::relayout(int offViewport) {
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
    const bool built = buildRange(builtOne, offViewport);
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
  // Told with the report the value change makes: the user did not move.
  layoutShift_ = offset_ - bar->value();
  bar->setValue(offset_);
  layoutShift_ = 0;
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
    scrollViewport(-delta);
    captureAnchor();
    relayout();
  }
  dispatchScrollNotification(this, !inLayout_, layoutShift_);
}

void LazyList::scrollViewport(int dy) {
  QWidget* vp = viewport();
  const auto* background = onPageBackground_ ? pageBackgroundOf(this) : nullptr;
  if (!background || !background->isPlain()) {
    // Moved children are painted again anyway; a background that is not the
    // same everywhere must not move with them.
    vp->scroll(0, dy);
    if (onPageBackground_) vp->update();
    return;
  }
  // What is on screen moves with the content: copied, only the band that
  // comes into view painted. Qt copies nothing while another widget lies
  // over the viewport (a floating tab bar, a message), so then the
  // children are moved without a repaint and the parts the overlay leaves
  // free are copied each on its own: the columns beside it whole, and its
  // own column above and below it. Only the overlay's rectangle is painted
  // beyond the band; a band as wide as the viewport under a narrow bar
  // was painted on every step.
  const QRect covered = coveredPart(vp);
  if (covered.isEmpty() || !vp->updatesEnabled()) {
    vp->scroll(0, dy);
    return;
  }
  const QRect all = vp->rect();
  const QRect parts[] = {
      {0, 0, covered.left(), all.height()},
      {covered.right() + 1, 0, all.width() - covered.right() - 1, all.height()},
      {covered.left(), 0, covered.width(), covered.top()},
      {covered.left(), covered.bottom() + 1, covered.width(), all.height() - covered.bottom() - 1},
  };
  vp->setAttribute(Qt::WA_UpdatesDisabled, true);
  vp->scroll(0, dy);
  vp->setAttribute(Qt::WA_UpdatesDisabled, false);
  QRegion copied;
  for (const QRect& part : parts)
    if (!part.isEmpty()) {
      vp->scroll(0, dy, part);
      copied += part;
    }
  vp->update(QRegion(all) - copied);
}

void LazyList::scrollContentsBy(int, int) {
  // Placement follows the offset in relayout(); nothing to scroll by hand.
}

void LazyList::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  captureAnchor();
  relayout();
}

bool LazyList::event(QEvent* e) {
  if (e->type() == buildEventType()) {
    buildQueued_ = false;
    relayout(1);
    return true;
  }
  return QAbstractScrollArea::event(e);
}

bool LazyList::eventFilter(QObject* watched, QEvent* e) {
  // A child whose size hint changed asks its parent, the viewport, to lay out.
  if (watched == viewport() && e->type() == QEvent::LayoutRequest && !inLayout_) scheduleLayout();
  return QAbstractScrollArea::eventFilter(watched, e);
}

}  // namespace qel
