// The lazy list with thousands of items: only what lies within the cache
// extent exists, scrolling to an index lands on it, and a changed height
// keeps the reading position.
#include "qel/widgets/lazy_list.h"

#include "qel/misc/app_theme.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"
#include "widget_support.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

using namespace qel;
using namespace qel::test;

namespace {

// Items of a height that depends on their id (60 to 140), counted as they
// are built and destroyed; ids[i] is the item at index i.
struct Items {
  std::vector<int> ids;
  int built = 0;
  int alive = 0;
  std::set<int> everBuilt;
  std::map<int, int> heightOverride;

  static int naturalHeight(int i) { return 60 + (i * 37) % 81; }

  QWidget* build(int index) {
    const int i = ids[static_cast<size_t>(index)];
    ++built;
    ++alive;
    everBuilt.insert(i);
    auto* w = new QLabel(QString::number(i));
    const auto it = heightOverride.find(i);
    w->setFixedHeight(it != heightOverride.end() ? it->second : naturalHeight(i));
    QObject::connect(w, &QObject::destroyed, [this] { --alive; });
    return w;
  }
};

struct ListFixture : ::testing::Test {
  static constexpr int count = 10000;
  static constexpr int viewportHeight = 600;
  std::unique_ptr<QWidget> root = host(themeFor(freshSky()), {400, viewportHeight});
  LazyList* list = new LazyList(root.get());
  Items items;

  void SetUp() override {
    list->setGeometry(0, 0, 400, viewportHeight);
    list->setItemSpacing(16);
    list->setItemMargins({16, 16, 16, 16});
    for (int i = 0; i < count; ++i) items.ids.push_back(i);
    list->setBuilder([this](int i) { return items.build(i); });
    list->setItemCount(count);
    settle(root.get());
    list->layoutNow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Every built item lies within the cache extent around the viewport, and
  // every item within it is built.
  void expectOnlyCacheExtentBuilt() {
    const int lo = list->offset() - list->cacheExtent();
    const int hi = list->offset() + list->viewport()->height() + list->cacheExtent();
    for (int i = 0; i < count; ++i) {
      const QRect r = list->itemRect(i);
      const bool inRange = r.bottom() >= lo && r.top() < hi;
      EXPECT_EQ(list->itemWidget(i) != nullptr, inRange)
          << "item " << i << " at " << r.top() << ".." << r.bottom() << " range " << lo << ".."
          << hi;
      if (r.top() > hi + 2000) break;
    }
  }

  // Every item the viewport shows is built: no hole on screen.
  void expectViewportBuilt() {
    const int top = list->offset(), bottom = top + list->viewport()->height();
    for (int i = 0; i < count; ++i) {
      const QRect r = list->itemRect(i);
      if (r.top() >= bottom) break;
      if (r.bottom() >= top) {
        EXPECT_NE(list->itemWidget(i), nullptr) << "item " << i;
      }
    }
  }

  // Lets posted layout requests and zero timers run.
  static void drain() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // Lets the rest of the cache extent be built, one item per turn.
  void drainBuilds() {
    for (int i = 0; i < 100; ++i) QApplication::processEvents();
  }

  int screenTop(int index) const { return list->itemRect(index).top() - list->offset(); }
};

}  // namespace

TEST_F(ListFixture, BuildsOnlyTheViewportAndCacheExtent) {
  // 600 visible + 700 below: at most ~1300 / 76 items, nowhere near 10,000.
  EXPECT_LT(list->builtCount(), 25);
  EXPECT_GT(list->builtCount(), 8);
  expectOnlyCacheExtentBuilt();
  // Unmeasured items take the estimate, so the extent covers every item.
  EXPECT_GT(list->contentHeight(), count * 100);

  // Scrolling through a stretch builds the new ones and drops the old;
  // what comes into view is there at once.
  for (int step = 0; step < 40; ++step) {
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + 250);
    expectViewportBuilt();
  }
  drainBuilds();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_LT(list->builtCount(), 40);
  EXPECT_LT(items.alive, 40);
  EXPECT_LT(static_cast<int>(items.everBuilt.size()), 250);
  expectOnlyCacheExtentBuilt();
  const auto range = list->builtRange();
  ASSERT_TRUE(range);
  EXPECT_GT(range->first, 50);
}

TEST_F(ListFixture, AScrollBuildsTheViewportAtOnceAndTheRestOfTheExtentAfterThePaint) {
  // The paints of the viewport and the builds, in the order they happen.
  std::vector<char> order;
  struct PaintLog : QObject {
    std::vector<char>* order;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) order->push_back('p');
      return false;
    }
  } paints;
  paints.order = &order;
  list->viewport()->installEventFilter(&paints);
  list->setBuilder([&](int i) {
    order.push_back('b');
    return items.build(i);
  });
  list->layoutNow();
  drainBuilds();
  const int before = items.built;

  // A jump far down: a viewport of new items, none of them built before.
  order.clear();
  list->verticalScrollBar()->setValue(list->offset() + 20000);
  expectViewportBuilt();
  const int inView = items.built - before;
  EXPECT_GT(inView, 3);
  EXPECT_EQ(static_cast<int>(order.size()), inView);
  // The nearest item of the extent comes first, after the viewport is painted.
  QApplication::processEvents();
  ASSERT_GT(order.size(), static_cast<size_t>(inView) + 1);
  EXPECT_EQ(order[static_cast<size_t>(inView)], 'p');
  EXPECT_EQ(items.built - before, inView + 1);
  const auto range = list->builtRange();
  ASSERT_TRUE(range);
  const int bottom = list->offset() + list->viewport()->height();
  EXPECT_LT(list->itemRect(range->second).top() - bottom, 100 + 16);
  // Then one per turn, until the extent is whole.
  drainBuilds();
  expectOnlyCacheExtentBuilt();
  EXPECT_GT(items.built - before, inView + 5);

  // Scrolling up into items not built yet: they are there at once, and
  // the item being read stays where it is while those above are measured.
  list->verticalScrollBar()->setValue(list->offset() - 3000);
  expectViewportBuilt();
  const auto reading = list->builtRange();
  ASSERT_TRUE(reading);
  int first = reading->first;
  while (list->itemRect(first).bottom() < list->offset()) ++first;
  const int top = screenTop(first);
  drainBuilds();
  EXPECT_EQ(screenTop(first), top);
  expectOnlyCacheExtentBuilt();
}

// Items far taller than the estimate: a jump among them builds what the
// viewport shows once each is measured, not what it would show were they
// as short as guessed.
TEST_F(ListFixture, ItemsTallerThanGuessedAreBuiltOnlyAsFarAsTheyShow) {
  for (int i = 100; i < 1000; ++i) items.heightOverride[i] = 400;
  std::vector<int> builtNow;
  list->setBuilder([&](int i) {
    builtNow.push_back(i);
    return items.build(i);
  });
  list->verticalScrollBar()->setValue(list->offset() + 40000);
  expectViewportBuilt();
  ASSERT_FALSE(builtNow.empty());
  const int bottom = list->offset() + list->viewport()->height();
  for (int i : builtNow) {
    EXPECT_GE(i, 100);
    EXPECT_LT(list->itemRect(i).top(), bottom) << "item " << i << " lies below the viewport";
  }
  EXPECT_LE(builtNow.size(), 3u);
}

TEST_F(ListFixture, ScrollToIndexLandsOnIt) {
  for (int target : {7000, 42, 9999, 5000}) {
    list->scrollToIndex(target);
    QApplication::processEvents();
    ASSERT_NE(list->itemWidget(target), nullptr) << target;
    if (target == 9999) {
      // The last item cannot reach the top: the list ends at the viewport's bottom.
      EXPECT_EQ(list->offset(), list->maxOffset());
      EXPECT_EQ(list->itemRect(target).bottom() + 1 + 16 - list->offset(), viewportHeight);
    } else {
      EXPECT_EQ(screenTop(target), 0) << target;
      EXPECT_EQ(list->itemWidget(target)->geometry().top(), 0) << target;
    }
    EXPECT_EQ(list->itemWidget(target)->height(), Items::naturalHeight(target));
    EXPECT_EQ(list->verticalScrollBar()->value(), list->offset());
    expectOnlyCacheExtentBuilt();
  }
}

TEST_F(ListFixture, ChangedHeightKeepsTheReadingPosition) {
  list->scrollToIndex(3000);
  drain();
  list->verticalScrollBar()->setValue(list->offset() + 30);  // read mid-item
  const int before = screenTop(3002);

  // An item above the reading position grows by 200.
  QWidget* above = list->itemWidget(2998);
  ASSERT_NE(above, nullptr);
  above->setFixedHeight(above->height() + 200);
  drain();
  EXPECT_EQ(screenTop(3002), before);
  EXPECT_EQ(list->itemWidget(3002)->geometry().top(), before);
  EXPECT_EQ(list->rememberedHeight(2998), Items::naturalHeight(2998) + 200);

  // An item below it grows: nothing on screen moves either.
  list->itemWidget(3004)->setFixedHeight(300);
  drain();
  EXPECT_EQ(screenTop(3002), before);

  // Items inserted above the reading position keep it too.
  items.ids.insert(items.ids.begin(), {100001, 100002, 100003, 100004, 100005});
  list->insertItems(0, 5);
  drain();
  EXPECT_EQ(screenTop(3007), before);
}

TEST_F(ListFixture, AppendingKeepsTheBuiltItemsAndInsertingRebuildsOnlyThoseAfter) {
  list->scrollToIndex(count - 3);
  drain();
  const auto range = list->builtRange();
  ASSERT_TRUE(range);
  QPointer<QWidget> first = list->itemWidget(range->first);
  QPointer<QWidget> last = list->itemWidget(count - 1);
  std::map<int, QWidget*> shown;
  for (int i = range->first; i <= range->second; ++i) shown[i] = list->itemWidget(i);
  const int before = screenTop(count - 3);
  for (int i = 0; i < 20; ++i) items.ids.push_back(count + i);
  list->insertItems(count, 20);
  drain();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A page appended at the end: nothing on screen moves or is built again.
  EXPECT_EQ(list->itemCount(), count + 20);
  EXPECT_EQ(screenTop(count - 3), before);
  EXPECT_EQ(list->itemWidget(range->first), first.data());
  EXPECT_EQ(list->itemWidget(count - 1), last.data());
  for (const auto& [i, w] : shown) {
    if (QWidget* now = list->itemWidget(i)) {
      EXPECT_EQ(now, w) << i;
    }
  }
  EXPECT_EQ(items.alive, list->builtCount());

  // Inserted within the built run: the items after it are new widgets of
  // the right item, those before it stay.
  const int at = count - 2;
  items.ids.insert(items.ids.begin() + at, 555555);
  list->insertItems(at, 1);
  drain();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(list->itemWidget(range->first), first.data());
  EXPECT_TRUE(last.isNull());
  for (int i : {at, at + 1, at + 2}) {
    auto* label = qobject_cast<QLabel*>(list->itemWidget(i));
    ASSERT_TRUE(label) << i;
    EXPECT_EQ(label->text(), QString::number(items.ids[static_cast<size_t>(i)])) << i;
  }
  EXPECT_EQ(items.alive, list->builtCount());
  expectOnlyCacheExtentBuilt();
}

TEST_F(ListFixture, RemembersMeasuredHeightsAndShowsThemAsPlaceholders) {
  list->scrollToIndex(100);
  QApplication::processEvents();
  const int measured = list->itemRect(100).height();
  EXPECT_EQ(measured, Items::naturalHeight(100));
  list->scrollToIndex(2000);
  QApplication::processEvents();
  ASSERT_EQ(list->itemWidget(100), nullptr);
  // Gone as a widget, but its height stays.
  EXPECT_EQ(list->rememberedHeight(100), measured);
  EXPECT_EQ(list->itemRect(100).height(), measured);
  EXPECT_EQ(list->rememberedHeight(5000), std::nullopt);
  EXPECT_EQ(list->itemRect(5000).height(), 100);

  // With frame separation an item is built one turn of the loop at a time,
  // standing in with its remembered height until then.
  list->setFrameSeparation(true);
  list->rememberHeight(6000, 333);
  items.heightOverride[6000] = 333;
  const int builtBefore = items.built;
  list->scrollToIndex(6000);
  EXPECT_EQ(items.built - builtBefore, 1);
  EXPECT_EQ(list->itemRect(6000).height(), 333);
  for (int i = 0; i < 40; ++i) QApplication::processEvents();
  EXPECT_GT(items.built - builtBefore, 5);
  EXPECT_EQ(screenTop(6000), 0);
}

TEST_F(ListFixture, ReportsLaidOutRangeAndPlacesSegments) {
  std::pair<int, int> reported{-1, -1};
  QObject::connect(list, &LazyList::layoutFinished, [&](int first, int last) {
    reported = {first, last};
  });
  auto* head = new QLabel(QStringLiteral("head"));
  head->setFixedHeight(50);
  list->setBeginSegments({head});
  list->setEndSegments({new SliverLoadingIndicator});
  list->layoutNow();
  EXPECT_EQ(reported, *list->builtRange());
  EXPECT_EQ(reported.first, 0);
  EXPECT_EQ(list->itemRect(0).top(), 50 + 16);
  EXPECT_EQ(head->geometry().top(), 0);
  // An empty list keeps its segments; a fill segment takes the rest.
  list->setItemCount(0);
  auto* fill = new SliverFillLoadingIndicator;
  list->setEndSegments({fill});
  list->layoutNow();
  EXPECT_EQ(list->builtCount(), 0);
  EXPECT_EQ(fill->geometry().top(), 50);
  EXPECT_EQ(fill->height(), viewportHeight - 50);
  // A replaced segment is hidden at once, though deleted only later.
  QPointer<QWidget> replaced = fill;
  list->setEndSegments({new SliverLoadingIndicator});
  ASSERT_TRUE(replaced);
  EXPECT_TRUE(replaced->isHidden());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(replaced);
}

TEST(LazyListTheme, ItemsDrawTextInTheThemeTheyAreShownUnder) {
  const ThemePtr dark = themeFor(darkOcean()), light = themeFor(freshSky());
  auto root = host(dark, {400, 300});
  auto* list = new LazyList(root.get());
  list->setGeometry(0, 0, 400, 300);
  // One item is built, polished and measured outside any theme before the
  // list takes it over; the others are measured by the list before they are
  // shown.
  QPointer<QLabel> early = new QLabel(QStringLiteral("Built early"));
  early->ensurePolished();
  early->adjustSize();
  list->setBuilder([early](int i) -> QWidget* {
    if (i == 0) return early.data();
    return new QLabel(QStringLiteral("Item %1").arg(i));
  });
  list->setItemCount(3);
  settle(root.get());
  list->layoutNow();
  for (const auto& theme : {dark, light}) {
    setTheme(root.get(), theme);
    const bool isDark = theme == dark;
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(list->itemWidget(i), nullptr);
      const Ink ink = inkOf(root.get(), list->itemWidget(i));
      if (isDark)
        EXPECT_GT(ink.ink, ink.background + 100) << "item " << i << " drawn dark on dark";
      else
        EXPECT_LT(ink.ink, ink.background - 100) << "item " << i << " drawn light on light";
    }
  }
}

namespace {

// An item that lets what lies behind it show through.
class SeeThroughItem : public QWidget {
 public:
  explicit SeeThroughItem(int index) : index_(index) { setFixedHeight(50 + index % 4 * 17); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(200, 40, 40, 90));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 8, 8);
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, QString::number(index_));
  }

 private:
  int index_;
};

// What the window shows: its backing store, copied pixels and all.
QImage onScreen(QWidget* window) { return window->screen()->grabWindow(window->winId()).toImage(); }

}  // namespace

// A list on the page background scrolls by copying what is on screen; what
// a scroll leaves there is what a fresh paint draws: nothing smears, and a
// gradient stays put behind the moving items, with a widget lying over the
// list or without, and the floating header is where it belongs.
TEST(LazyListOnPage, AScrolledScreenIsWhatAFreshPaintDraws) {
  using Colors = std::vector<std::int64_t>;
  for (const Colors& colors : {Colors{0xFFF0F0F0}, Colors{0xFF203040, 0xFFA0C0E0}})
    for (const bool covered : {false, true}) {
      SCOPED_TRACE(testing::Message() << colors.size() << " colours, covered " << covered);
      auto root = host(themeFor(freshSky()), {300, 400});
      VelkoThemeData d = freshSky();
      setVelkoTheme(root.get(),
                    std::make_shared<const VelkoTheme>(
                        VelkoThemeData(d.name(), colors, d.primaryColor(), d.secondaryColor(),
                                       d.cardColor(), d.statusBarColor(), d.navBarColor()),
                        0, false, QString(), QString()));
      auto* list = new LazyList;
      list->setOnPageBackground(true);
      list->setItemSpacing(6);
      list->setBuilder([](int i) { return new SeeThroughItem(i); });
      list->setItemCount(500);
      // A see-through bar that scrolls away and floats back.
      auto* header = new QLabel(QStringLiteral("header"));
      header->setFixedHeight(40);
      header->setStyleSheet(QStringLiteral("background: rgba(0, 120, 0, 90);"));
      list->setFloatingHeader(header);
      auto* column = new QVBoxLayout(root.get());
      column->setContentsMargins(0, 0, 0, 0);
      column->addWidget(new VelkoScaffold(list, false));
      if (covered) {
        auto* over = new QLabel(QStringLiteral("over the list"), root.get());
        over->setGeometry(40, 330, 200, 40);
        over->show();
      }
      settle(root.get());
      list->layoutNow();
      QApplication::processEvents();
      for (const int step : {700, 37, 120, 120, 5, -60, 240, -120, -25}) {
        list->verticalScrollBar()->setValue(list->offset() + step);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
      }
      // Against the same tree drawn afresh.
      const QImage scrolled = onScreen(root.get());
      const QImage fresh = root->grab().toImage().convertToFormat(scrolled.format());
      EXPECT_EQ(scrolled, fresh);
      EXPECT_GT(header->geometry().bottom(), 0);  // floated back in part
    }
}

namespace {

// An item that notes where it was painted, in global coordinates.
class PaintNotingItem : public QWidget {
 public:
  PaintNotingItem(QRegion& painted, int index) : painted_(painted) {
    setFixedHeight(50 + index % 3 * 20);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    painted_ += e->region().translated(mapToGlobal(QPoint(0, 0)));
    QPainter(this).fillRect(rect(), QColor(200, 220, 240));
  }

 private:
  QRegion& painted_;
};

// Two hundred labels in a list as large as the host `root`, laid out.
QScrollBar* barOfLabels(LazyList* list, QWidget* root) {
  list->setGeometry(0, 0, 300, 400);
  list->setBuilder([](int i) {
    auto* label = new QLabel(QString::number(i));
    label->setFixedHeight(50);
    return label;
  });
  list->setItemCount(200);
  settle(root);
  list->layoutNow();
  return list->verticalScrollBar();
}

}  // namespace

// Under a narrow widget lying over the list, a step copies what lies
// beside it: only the band that comes into view and the overlay's own
// rectangle are painted again, not a band as wide as the list.
TEST(LazyListOnPage, AStepUnderANarrowOverlayPaintsOnlyTheBandAndTheOverlaysPart) {
  for (const int step : {20, -20}) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    auto root = host(themeFor(freshSky()), {300, 400});
    QRegion painted;
    auto* list = new LazyList;
    list->setOnPageBackground(true);
    list->setItemSpacing(6);
    list->setBuilder([&painted](int i) { return new PaintNotingItem(painted, i); });
    list->setItemCount(300);
    auto* column = new QVBoxLayout(root.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new VelkoScaffold(list, false));
    auto* over = new QLabel(QStringLiteral("over the list"), root.get());
    over->setGeometry(100, 300, 80, 40);
    over->show();
    settle(root.get());
    list->layoutNow();
    list->verticalScrollBar()->setValue(1000);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    painted = QRegion();
    list->verticalScrollBar()->setValue(list->offset() + step);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QWidget* vp = list->viewport();
    const QRect view(vp->mapToGlobal(QPoint(0, 0)), vp->size());
    const QRect band = step > 0 ? view.adjusted(0, view.height() - step, 0, 0)
                                : view.adjusted(0, 0, 0, -step - view.height());
    // With what moves out from under it, which no copy has.
    const QRect overlay = QRect(over->mapToGlobal(QPoint(0, 0)), over->size())
                              .adjusted(0, std::min(0, -step), 0, std::max(0, -step));
    EXPECT_FALSE(painted.isEmpty());
    const QRect beyond = (painted - band - overlay).boundingRect();
    EXPECT_TRUE(beyond.isEmpty()) << "painted beyond the band and the overlay at " << beyond.x()
                                  << "," << beyond.y();
  }
}

// A step moves the bar's handle: the bar paints itself again, and nothing
// behind it does, its groove covering it whole.
TEST(LazyListScrollBar, AStepPaintsTheBarNotWhatLiesBehindIt) {
  auto root = host(themeFor(freshSky()), {300, 400});
  QRegion behind;
  auto* back = new PaintNotingItem(behind, 0);
  back->setParent(root.get());
  back->setMinimumHeight(0);
  back->setMaximumHeight(QWIDGETSIZE_MAX);
  back->setGeometry(0, 0, 300, 400);
  QScrollBar* bar = barOfLabels(new LazyList(back), root.get());
  ASSERT_TRUE(bar->isVisible());
  bar->setValue(500);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  behind = QRegion();
  bar->setValue(540);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  const QRect strip(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  EXPECT_FALSE(behind.intersects(strip))
      << "painted behind the bar: " << (behind & strip).boundingRect().height() << " rows";
}

// The list's scroll bar keeps its groove as a picture between steps: at
// every value, enabled or not, it shows what the plain style draws.
TEST(LazyListScrollBar, LooksAsThePlainStyleDrawsItAtEveryValue) {
  auto root = host(themeFor(freshSky()), {300, 400});
  auto* list = new LazyList(root.get());
  QScrollBar* bar = barOfLabels(list, root.get());
  ASSERT_TRUE(bar->isVisible());
  std::unique_ptr<QStyle> plain(QStyleFactory::create(bar->style()->name()));
  for (const bool enabled : {true, false}) {
    list->setEnabled(enabled);
    for (const int value : {0, 37, bar->maximum() / 2, bar->maximum() - 1, bar->maximum()}) {
      SCOPED_TRACE(testing::Message() << "enabled " << enabled << ", value " << value);
      bar->setValue(value);
      QApplication::processEvents();
      const QImage cached = bar->grab().toImage();
      QStyle* own = bar->style();
      bar->setStyle(plain.get());
      const QImage drawn = bar->grab().toImage();
      bar->setStyle(own);
      // A bar that knows itself opaque is grabbed without alpha.
      EXPECT_EQ(cached.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
  }
}

// Items that measure 0 with no spacing between them all stand at one place:
// a layout builds a few rounds of them, never the whole run at once.
TEST(LazyListEmptyItems, ARunOfEmptyItemsIsNotBuiltWholeInOneLayout) {
  auto root = host(themeFor(freshSky()), {400, 600});
  auto* list = new LazyList(root.get());
  list->setGeometry(0, 0, 400, 600);
  int built = 0;
  list->setBuilder([&built](int) {
    ++built;
    auto* w = new QWidget;
    w->setFixedHeight(0);
    return w;
  });
  settle(root.get());
  for (const bool now : {false, true}) {
    SCOPED_TRACE(now ? "laid out now" : "on the next turn");
    list->setItemCount(5000);
    built = 0;
    if (now)
      list->layoutNow();
    else
      QApplication::processEvents();
    EXPECT_GT(built, 0);
    EXPECT_LT(built, 500);
  }
}
