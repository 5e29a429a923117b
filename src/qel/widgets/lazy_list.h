#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QMargins>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace qel {

// A segment that stretches to fill what the viewport has left below the
// segments and items before it (a loading indicator, an error message).
class FillSegment : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
};

// The app's one vertical scroll view: segments before, a lazily built run of
// items, segments after, and an optional floating header. Only the items
// within the cache extent around the viewport exist as widgets; the heights
// measured once are remembered, so an item that comes back (or is still
// waiting to be built) takes the room it had. A page without items uses it
// as a plain scroll view of segments.
//
// A layout builds the items the viewport shows at once; the rest of the
// cache extent is built one item at a time after the frame is painted, so
// a wheel step pays for what comes into view, not for what may come next.
class LazyList : public QAbstractScrollArea {
  Q_OBJECT
 public:
  using Builder = std::function<QWidget*(int index)>;
  using Estimate = std::function<int(int index)>;

  explicit LazyList(QWidget* parent = nullptr);
  ~LazyList() override;

  // The list takes the widgets over; replacing segments hides the old ones
  // at once and deletes them later.
  void setBeginSegments(const QList<QWidget*>& segments);
  void setEndSegments(const QList<QWidget*>& segments);
  [[nodiscard]] const QList<QPointer<QWidget>>& beginSegments() const { return begin_; }
  [[nodiscard]] const QList<QPointer<QWidget>>& endSegments() const { return end_; }
  // A bar above the content that scrolls away with it and floats back in
  // as soon as the user scrolls toward the start.
  void setFloatingHeader(QWidget* header);
  [[nodiscard]] QWidget* floatingHeader() const { return header_; }

  void setBuilder(Builder builder);
  // The height assumed for an item never measured (the default is 100).
  void setEstimate(Estimate estimate);
  void setItemSpacing(int spacing);
  void setItemMargins(QMargins margins);
  void setCacheExtent(int pixels);
  [[nodiscard]] int cacheExtent() const { return cacheExtent_; }
  // Builds one item per turn of the event loop, showing the remembered
  // height until it is there.
  void setFrameSeparation(bool on);
  // The list stands right on the page background (nothing painted between
  // them): it paints that background itself, so a scroll step copies what
  // is on screen and paints only the band that comes into view.
  void setOnPageBackground(bool on);

  // A new set of items: built items and remembered heights are dropped.
  void setItemCount(int count);
  // Items added or removed keep the remembered heights of the others and
  // the reading position; items built before an insertion stay built.
  void insertItems(int at, int count);
  void removeItems(int at, int count);
  [[nodiscard]] int itemCount() const { return static_cast<int>(heights_.size()); }
  // A height known from elsewhere (a cache of card heights).
  void rememberHeight(int index, int height);
  [[nodiscard]] std::optional<int> rememberedHeight(int index) const;

  // Brings item `index` to the top of the viewport (as far as the content
  // allows) and keeps it there while the items around it are measured.
  void scrollToIndex(int index);
  [[nodiscard]] int offset() const { return offset_; }
  [[nodiscard]] int contentHeight() const { return total_; }
  [[nodiscard]] int maxOffset() const;
  [[nodiscard]] QWidget* itemWidget(int index) const;
  [[nodiscard]] int builtCount() const { return static_cast<int>(built_.size()); }
  // First and last built item, or nothing.
  [[nodiscard]] std::optional<std::pair<int, int>> builtRange() const;
  // The item's place in content coordinates (0 = the top of the content).
  [[nodiscard]] QRect itemRect(int index) const;
  // Lays out now, the whole cache extent built, instead of on the next
  // turn of the event loop.
  void layoutNow();

 signals:
  // After each layout: the first and last item that exist as widgets.
  void layoutFinished(int first, int last);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Anchor {
    int index;
    int delta;  // item top minus offset
  };
  void scheduleLayout();
  // Asks for one more item of the cache extent once the frame is painted.
  void scheduleBuild();
  // Builds the viewport's items and up to `offViewport` of the rest of the
  // cache extent (the nearest first); what is left waits for scheduleBuild().
  void relayout(int offViewport = 0);
  void computeGeometry();
  bool buildRange(bool& builtOne, int& offViewport);
  [[nodiscard]] int firstItemBelow(int y) const;
  QWidget* build(int index);
  bool measureBuilt();
  void placeWidgets();
  void captureAnchor();
  void dropBuilt();
  // Takes an item out: hidden now, deleted after the repaint already asked for.
  void retire(QWidget* w);
  void onScrolled(int value);
  void scrollViewport(int dy);
  [[nodiscard]] int heightOf(int index) const;
  // Measures a newly built item and moves the tops of the items below it
  // by what its height differs from the one assumed.
  void settleHeight(int index, QWidget* w);
  [[nodiscard]] int measure(QWidget* w, int width) const;
  [[nodiscard]] int contentWidth() const;
  void adopt(QWidget* w);
  void setSegments(QList<QPointer<QWidget>>& list, const QList<QWidget*>& segments);

  QList<QPointer<QWidget>> begin_, end_;
  QPointer<QWidget> header_;
  Builder builder_;
  Estimate estimate_;
  int spacing_ = 0;
  QMargins margins_;
  int cacheExtent_ = 700;
  bool frameSeparation_ = false;
  bool onPageBackground_ = false;

  std::vector<int> heights_;  // -1: never measured
  std::vector<int> tops_;     // content y of each item
  std::map<int, QPointer<QWidget>> built_;
  std::vector<int> beginHeights_, endHeights_;
  int headerHeight_ = 0;
  double headerShown_ = 0;
  int itemsTop_ = 0, itemsBottom_ = 0, total_ = 0;
  int offset_ = 0;
  int layoutShift_ = 0;  // while a layout moves the bar
  std::optional<Anchor> anchor_;
  bool inLayout_ = false;
  bool layoutQueued_ = false;
  bool buildQueued_ = false;
};

}  // namespace qel
