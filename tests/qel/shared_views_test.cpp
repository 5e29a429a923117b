// The shared views under the offscreen platform: app bar and background,
// segments, placeholders, scroll listeners, tab bar, visibility, dismissal
// and the clearable field.
#include "platform/async/clock.h"
#include "platform/async/run_task.h"
#include "qel/misc/app_theme.h"
#include "qel/misc/emoji_font.h"
#include "qel/misc/neighbours.h"
#include "qel/widgets/clearable_text_field.h"
#include "qel/widgets/connection_count.h"
#include "qel/widgets/dismissible.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/placeholders.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/qel_icon.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"
#include "qel/widgets/tab_bar.h"
#include "qel/widgets/tab_view.h"
#include "qel/widgets/visibility.h"
#include "swipe_input.h"
#include "widget_support.h"

#include <QCoro/QCoroFuture>
#include <QGlyphRun>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPromise>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <gtest/gtest.h>

#include <set>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;

namespace {

VelkoThemePtr appTheme(std::vector<std::int64_t> backgrounds) {
  VelkoThemeData d = freshSky();
  d = VelkoThemeData(d.name(), std::move(backgrounds), d.primaryColor(), d.secondaryColor(),
                     d.cardColor(), d.statusBarColor(), d.navBarColor());
  return std::make_shared<const VelkoTheme>(d, 0, false, QString(), QString());
}

void drain() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A list of tall items inside a listener, like a page.
struct ScrollPage {
  std::unique_ptr<QWidget> root = host(themeFor(freshSky()), {400, 800});
  LazyList* list = new LazyList;
  ScrollDirectionListener* listener;

  explicit ScrollPage(std::optional<int> depth = std::nullopt) {
    list->setBuilder([](int) {
      auto* w = new QWidget;
      w->setFixedHeight(200);
      return w;
    });
    list->setItemCount(100);
    listener = new ScrollDirectionListener(list, depth);
    auto* l = new QVBoxLayout(root.get());
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(listener);
    settle(root.get());
    list->layoutNow();
  }
  void scrollTo(int y) { list->verticalScrollBar()->setValue(y); }
  ScrollDirection direction() const { return listener->scope()->direction(); }
};

}  // namespace

TEST(AppBar, GeometryGradientAndLeadingButton) {
  auto root = host(themeFor(freshSky()), {400, 1000});
  setVelkoTheme(root.get(), appTheme({0xFF000000, 0xFF6400C8, 0xFFFFFFFF}));
  setWindowInsets(root.get(), {0, 24, 0, 10});
  auto* nav = new Navigator(root.get());
  nav->setGeometry(root->rect());
  VelkoSliverAppBar* bars[3] = {};
  for (int i = 0; i < 3; ++i) {
    QelPage page{QString::number(i),
                 [&bars, i] {
                   bars[i] = new VelkoSliverAppBar(new QLabel(QStringLiteral("Title")), {}, true);
                   return static_cast<QWidget*>(new VelkoScaffold(bars[i], false));
                 },
                 true, i == 2};
    nav->push(page.createRoute(250));
    nav->completeTransitions();
  }
  settle(root.get());
  // Bar height = top inset + 2 x base spacing + the title's font size (22).
  const double fontSize = themeOf(bars[0]).textTheme.styleOr(TextRole::titleLarge).fontSize.value();
  EXPECT_DOUBLE_EQ(bars[0]->barHeight(), 24 + 2 * 16 + fontSize);
  EXPECT_EQ(bars[0]->sizeHint().height(), static_cast<int>(std::lround(24 + 32 + fontSize)));
  // The lower colour: colour 0 toward colour 1 at bar height / window height x 2.
  const auto g = bars[1]->gradient();
  EXPECT_EQ(g.first, 0xCC000000u);
  const double t = bars[1]->barHeight() / 1000 * 2;
  EXPECT_EQ(g.second, withAlpha(lerpColor(0xFF000000, 0xFF6400C8, t), 204));
  // First page: no button; pushed page: back; full-screen dialog: close.
  EXPECT_EQ(bars[0]->leadingButton(), nullptr);
  ASSERT_NE(bars[1]->leadingButton(), nullptr);
  ASSERT_NE(bars[2]->leadingButton(), nullptr);
  EXPECT_NE(bars[1]->leadingButton()->iconWidget()->metaObject()->className(), QByteArray());
  click(bars[2]->leadingButton());
  nav->completeTransitions();
  EXPECT_EQ(nav->routes().size(), 2);
  // The title stays centred in the bar without leading and actions.
  const QRect title = bars[0]->title()->geometry();
  EXPECT_NEAR(title.center().x(), bars[0]->width() / 2, 1);
}

TEST(Scaffold, SafeAreaAndBackground) {
  auto root = host(themeFor(freshSky()), {300, 500});
  setVelkoTheme(root.get(), appTheme({0xFF112233}));
  setWindowInsets(root.get(), {5, 20, 7, 30});
  auto* withArea = new VelkoScaffold(new QLabel("a"), true);
  auto* without = new VelkoScaffold(new QLabel("b"), false);
  auto* l = new QHBoxLayout(root.get());
  l->addWidget(withArea);
  l->addWidget(without);
  settle(root.get());
  EXPECT_EQ(withArea->body()->layout()->contentsMargins(), QMargins(5, 20, 7, 30));
  EXPECT_EQ(without->body()->layout()->contentsMargins(), QMargins(5, 0, 7, 0));
  EXPECT_EQ(withArea->background()->colors(), std::vector<Argb>{0xFF112233});
  const QImage shot = withArea->grab().toImage();
  EXPECT_EQ(shot.pixel(2, shot.height() - 2), 0xFF112233u);
  // A theme change reaches the background.
  setVelkoTheme(root.get(), appTheme({0xFF445566, 0xFF778899}));
  EXPECT_EQ(withArea->background()->colors(), (std::vector<Argb>{0xFF445566, 0xFF778899}));
}

// Inside a page, a click must not take the back actions away: Esc goes to
// whatever holds the focus after the click (the window when nothing does),
// the mouse's back button to the widget under it.
TEST(Scaffold, BackActionsStillWorkAfterAClickInsideThePage) {
  auto root = host(themeFor(freshSky()), {400, 600});
  auto* nav = new Navigator(root.get());
  nav->setGeometry(root->rect());
  QLabel* label = nullptr;
  auto pushPage = [&] {
    nav->push(QelPage{
        QStringLiteral("page"), [&] {
          auto* list = new LazyList;
          label = new QLabel(QStringLiteral("a tweet"));
          list->setEndSegments({label});
          auto* bar = new VelkoSliverAppBar(new QLabel(QStringLiteral("Tweet")), {}, false);
          list->setFloatingHeader(bar);
          return static_cast<QWidget*>(new VelkoScaffold(list, true));
        }}.createRoute(250));
    nav->completeTransitions();
    settle(root.get());
  };
  nav->push(QelPage{
      QStringLiteral("home"), [] {
        return new QLabel(QStringLiteral("home"));
      }}.createRoute(250));
  nav->completeTransitions();
  QApplication::setActiveWindow(root.get());

  pushPage();
  click(label, label->rect().center());
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : root.get();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(target, &esc);
  nav->completeTransitions();
  EXPECT_EQ(nav->routes().size(), 1);

  pushPage();
  click(label, label->rect().center());
  click(label, label->rect().center(), Qt::BackButton);
  nav->completeTransitions();
  EXPECT_EQ(nav->routes().size(), 1);

  // The mouse's back button over the back-drag strip at the start edge.
  pushPage();
  {
    QWidget* top = root->childAt(10, 300);
    ASSERT_NE(top, nullptr);
    click(top, top->mapFrom(root.get(), QPoint(10, 300)), Qt::BackButton);
  }
  nav->completeTransitions();
  EXPECT_EQ(nav->routes().size(), 1);

  // The app bar's back arrow, which lies under that strip: a click where the
  // user sees it reaches it.
  pushPage();
  QApplication::processEvents();
  auto* bar = nav->currentRoute()->page()->findChild<VelkoSliverAppBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->leadingButton(), nullptr);
  clickAt(root.get(),
          bar->leadingButton()->mapTo(root.get(), bar->leadingButton()->rect().center()));
  nav->completeTransitions();
  EXPECT_EQ(nav->routes().size(), 1);
}

TEST(Segments, MessagesAndErrorsInOrder) {
  auto root = host(themeFor(freshSky()));
  auto* l = new QVBoxLayout(root.get());
  auto* onlySecondary = new InfoMessage(nullptr, QStringLiteral("no tweets found"));
  auto* both =
      new InfoMessage(new ThemedText("advanced query", TextRole::titleLarge), QStringLiteral("x"));
  auto* bare = new LoadingError(QStringLiteral("Error loading"), {}, {});
  int retries = 0, filters = 0;
  auto* full = new LoadingError(
      QStringLiteral("Error loading"), [&] { ++retries; }, [&] { ++filters; });
  for (QWidget* w : {static_cast<QWidget*>(onlySecondary), static_cast<QWidget*>(both),
                     static_cast<QWidget*>(bare), static_cast<QWidget*>(full)})
    l->addWidget(w);
  settle(root.get());
  EXPECT_TRUE(onlySecondary->column()->findChildren<Spacer*>().isEmpty());
  EXPECT_EQ(both->column()->findChildren<Spacer*>().size(), 1);
  EXPECT_EQ(bare->retryButton(), nullptr);
  EXPECT_EQ(bare->changeFilterButton(), nullptr);
  auto* layout = full->column()->layout();
  ASSERT_EQ(layout->count(), 5);  // message, gap, retry, gap, change filter
  EXPECT_EQ(layout->itemAt(2)->widget(), full->retryButton());
  EXPECT_EQ(layout->itemAt(4)->widget(), full->changeFilterButton());
  EXPECT_EQ(layout->contentsMargins(), QMargins(16, 16, 16, 16));
  click(full->retryButton());
  click(full->changeFilterButton());
  EXPECT_EQ(retries, 1);
  EXPECT_EQ(filters, 1);
}

TEST(Segments, RetryResetsTheScrollDirectionFirst) {
  ScrollPage page;
  for (int y = 100; y <= 1000; y += 100) page.scrollTo(y);
  ASSERT_EQ(page.direction(), ScrollDirection::reverse);
  ScrollDirection seen = ScrollDirection::reverse;
  auto* error = new SliverFillLoadingError(QStringLiteral("Error loading"),
                                           [&] { seen = page.direction(); }, {});
  page.list->setEndSegments({error});
  page.list->layoutNow();
  click(error->error()->retryButton());
  EXPECT_EQ(seen, ScrollDirection::idle);
}

TEST(Placeholders, RowCountsAndGeometry) {
  auto root = host(themeFor(freshSky()), {432, 800});
  FakeDisplayPreferences display;
  auto* tweets = new TweetListLoadingSliver;
  auto* users = new UserListLoadingSliver;
  auto* trends = new TrendsListLoadingSliver;
  auto* info = new TweetListInfoMessageLoadingShimmer(&display);
  auto* l = new QVBoxLayout(root.get());
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  for (QWidget* w : {static_cast<QWidget*>(tweets), static_cast<QWidget*>(users),
                     static_cast<QWidget*>(trends), static_cast<QWidget*>(info)})
    l->addWidget(w);
  settle(root.get());
  EXPECT_EQ(tweets->findChildren<TweetPlaceholder*>().size(), 15);
  EXPECT_EQ(users->findChildren<UserPlaceholder*>().size(), 25);
  EXPECT_EQ(trends->findChildren<TrendsPlaceholder*>().size(), 25);

  // Rows are inset by twice the base spacing; a full bar spans the rest.
  auto* first = tweets->findChildren<TweetPlaceholder*>().first();
  const QPoint at = first->mapTo(tweets, QPoint(0, 0));
  EXPECT_EQ(at.x(), 32);
  EXPECT_EQ(at.y(), 16);  // after the first gap
  EXPECT_EQ(first->width(), 432 - 64);
  QList<PlaceholderBox*> boxes = first->findChildren<PlaceholderBox*>();
  ASSERT_EQ(boxes.size(), 6);
  // The 0.75 bar beside the avatar takes three quarters of what is left there.
  const double beside = 432 - 64 - 42 - 16;
  EXPECT_NEAR(boxes[1]->shapeRect().width(), 0.75 * beside, 1);
  EXPECT_NEAR(boxes[4]->shapeRect().width(), 432 - 64, 1);  // the full bar
  EXPECT_EQ(boxes[0]->shapeRect().size(), QSizeF(42, 42));
  // Each row is followed by a gap of 32.
  auto rows = tweets->findChildren<TweetPlaceholder*>();
  EXPECT_EQ(rows[1]->mapTo(tweets, QPoint()).y() - rows[0]->mapTo(tweets, QPoint()).y(),
            rows[0]->height() + 32);

  // The info row's leading box follows the font-size delta.
  auto* row = info->findChild<InfoRowPlaceholder*>();
  EXPECT_EQ(row->leadingBox()->width(), 40);
  display.setFontSizeDelta(4);
  EXPECT_EQ(row->leadingBox()->width(), 48);
  display.setFontSizeDelta(-4);
  EXPECT_EQ(row->leadingBox()->width(), 32);
  EXPECT_EQ(row->leadingBox()->findChild<PlaceholderBox*>()->width(), 28);
}

namespace {

int largestChannelDifference(const QImage& a, const QImage& b) {
  const QImage other = b.convertToFormat(a.format());
  if (other.size() != a.size()) return 255;
  int most = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = other.pixel(x, y);
      most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                       std::abs(qBlue(p) - qBlue(q))});
    }
  return most;
}

}  // namespace

// A sweep step of the loading shimmer paints again only where its band was
// and is; what the window then shows is what a fresh paint draws.
TEST(Placeholders, ShimmerStepsRepaintTheBandAndLeaveNoTrace) {
  auto root = host(themeFor(freshSky()), {400, 600});
  auto* shimmer = new TweetListLoadingSliver;
  auto* l = new QVBoxLayout(root.get());
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(shimmer);
  settle(root.get());
  // Faded in, and held still: the test moves the sweep.
  for (auto* a : shimmer->findChildren<QVariantAnimation*>()) {
    if (a->loopCount() == 1) a->setCurrentTime(a->duration());
    a->stop();
  }
  ASSERT_EQ(shimmer->fadeOpacity(), 1.0);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  struct PaintSpy : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  } spy;
  shimmer->installEventFilter(&spy);
  QRegion& painted = spy.painted;
  const int w = shimmer->width();
  for (const double phase : {0.3, 0.31, 0.5, 0.52, 0.7, 0.95, 0.05, 0.45, 0.46}) {
    SCOPED_TRACE(phase);
    painted = QRegion();
    shimmer->setPhase(phase);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_LT(painted.boundingRect().width(), w) << "the whole shimmer painted for a step";
    const QImage shown = root->screen()->grabWindow(root->winId()).toImage();
    // A band painted clipped may round a channel by one; one left behind
    // differs by far more.
    EXPECT_LE(largestChannelDifference(shown, root->grab().toImage()), 1);
  }
}

TEST(ScrollDirectionListenerWidget, DepthAndPublishing) {
  ScrollPage page;
  EXPECT_EQ(page.direction(), ScrollDirection::idle);
  int changes = 0;
  QObject::connect(page.listener->scope(), &UserScrollDirection::directionChanged,
                   [&] { ++changes; });
  for (int y = 10; y <= 300; y += 10) page.scrollTo(y);
  EXPECT_EQ(page.direction(), ScrollDirection::reverse);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(UserScrollDirection::scrollDirectionOf(page.list), ScrollDirection::reverse);

  // A listener for depth 1 ignores the list itself (depth 0).
  ScrollPage deep(1);
  for (int y = 10; y <= 300; y += 10) deep.scrollTo(y);
  EXPECT_EQ(deep.direction(), ScrollDirection::idle);
}

TEST(ScrollDirectionListenerWidget, TheListKeepingItsPlaceIsNoUserScroll) {
  // Items arriving above the reading position move the offset down without
  // the user: the bars stay as the user left them.
  ScrollPage page;
  for (int y = 100; y <= 2000; y += 100) page.scrollTo(y);
  for (int y = 1980; y >= 1900; y -= 20) page.scrollTo(y);
  ASSERT_EQ(page.direction(), ScrollDirection::forward);
  const int before = page.list->verticalScrollBar()->value();
  for (int i = 0; i < 3; ++i) {
    page.list->insertItems(0, 1);
    page.list->layoutNow();
  }
  const int now = page.list->verticalScrollBar()->value();
  ASSERT_GT(now, before + 100);
  EXPECT_EQ(page.direction(), ScrollDirection::forward);
  // The user's next steps count from where the list now stands.
  page.scrollTo(now - 20);
  page.scrollTo(now - 40);
  EXPECT_EQ(page.direction(), ScrollDirection::forward);
  for (int y = now; y <= now + 100; y += 20) page.scrollTo(y);
  EXPECT_EQ(page.direction(), ScrollDirection::reverse);
}

TEST(ScrollDirectionListenerWidget, StepsUpIntoItemsNotYetMeasuredCountWhole) {
  // Items three times their estimate: each step up builds some above the
  // view, and the list moves its content down within the user's step.
  ScrollPage page;
  page.list->setEstimate([](int) { return 100; });
  page.list->setBuilder([](int) {
    auto* w = new QWidget;
    w->setFixedHeight(300);
    return w;
  });
  page.list->setItemCount(100);
  page.list->scrollToIndex(80);
  page.list->layoutNow();
  ASSERT_EQ(page.direction(), ScrollDirection::idle);
  int corrected = 0;
  for (int i = 0; i < 30; ++i) {
    const int before = page.list->verticalScrollBar()->value();
    page.scrollTo(before - 150);
    if (page.list->verticalScrollBar()->value() != before - 150) ++corrected;
  }
  ASSERT_GT(corrected, 0) << "no step met an item measured anew";
  EXPECT_EQ(page.direction(), ScrollDirection::forward);
}

TEST(ScrollDirectionListenerWidget, PoppedPageAbovePublishesForward) {
  RouteObserver observer;  // outlives the pages that subscribe to it
  auto root = host(themeFor(freshSky()));
  auto* nav = new Navigator(root.get());
  nav->addObserver(&observer);
  nav->setGeometry(root->rect());
  ScrollDirectionListener* listener = nullptr;
  QelPage first{"a", [&] {
                  listener = new ScrollDirectionListener(new QLabel("x"), std::nullopt, &observer);
                  return static_cast<QWidget*>(listener);
                }};
  nav->push(first.createRoute(250));
  nav->completeTransitions();
  settle(root.get());
  QelPage second{"b", [] { return static_cast<QWidget*>(new QLabel("b")); }};
  nav->push(second.createRoute(250));
  nav->completeTransitions();
  listener->scope()->resetToIdle();
  nav->pop();
  nav->completeTransitions();
  EXPECT_EQ(listener->scope()->direction(), ScrollDirection::forward);
}

TEST(ScrollToTopWidget, ShowsWhenMovingUpPastOneScreen) {
  // Built as the timelines and pages build it, their list passed, and
  // with the list left for it to find.
  for (const bool passed : {true, false}) {
    SCOPED_TRACE(passed ? "controller passed" : "controller found");
    ScrollPage page;
    auto* stt =
        new ScrollToTop(page.list, new QLabel("12"), std::nullopt, passed ? page.list : nullptr);
    // Rewrap: the listener holds ScrollToTop which holds the list.
    auto* listener = new ScrollDirectionListener(stt);
    auto* l = page.root->layout();
    l->removeWidget(page.listener);
    l->addWidget(listener);
    settle(page.root.get());
    page.list->layoutNow();
    const int h = page.root->height();  // the window's height
    for (int y = 0; y <= static_cast<int>(1.5 * h); y += 50) page.scrollTo(y);
    EXPECT_FALSE(stt->shown());
    page.scrollTo(static_cast<int>(1.5 * h) - 10);
    EXPECT_FALSE(stt->shown());
    page.scrollTo(static_cast<int>(1.5 * h) - 30);
    EXPECT_TRUE(stt->shown());
    page.scrollTo(h - 10);  // within one screen of the top
    EXPECT_FALSE(stt->shown());

    // A tap at 2 screens animates for 700 ms; beyond 5 it jumps.
    page.scrollTo(2 * h);
    stt->scrollToTop();
    ASSERT_NE(stt->scrollAnimation(), nullptr);
    EXPECT_EQ(stt->scrollAnimation()->duration(), 700);
    stt->scrollAnimation()->stop();
    page.scrollTo(static_cast<int>(5.1 * h));
    stt->scrollToTop();
    EXPECT_EQ(page.list->verticalScrollBar()->value(), 0);
  }
}

namespace {
// What the fake page load works on; shared, as a load may finish after the
// test body (its coroutine must not reach into a finished test's frame).
struct PagingState {
  int calls = 0;
  bool fail = false;
  int count = 3;
  QPointer<LazyList> list;
  std::unique_ptr<QPromise<void>> pending;
};

QCoro::Task<void> fakeLoad(std::shared_ptr<PagingState> s) {
  ++s->calls;
  s->pending = std::make_unique<QPromise<void>>();
  s->pending->start();
  auto future = s->pending->future();
  co_await future;
  if (s->fail) throw std::runtime_error("network");
  s->count += 2;
  if (s->list) {
    s->list->setItemCount(s->count);
    s->list->layoutNow();
  }
}
}  // namespace

TEST(LoadMoreHandlerWidget, OneLoadAtATimeAndNeverStuck) {
  auto root = host(themeFor(freshSky()), {400, 600});
  auto state = std::make_shared<PagingState>();
  auto* list = new LazyList;
  state->list = list;
  list->setBuilder([](int) {
    auto* w = new QWidget;
    w->setFixedHeight(100);
    return w;
  });
  list->setItemCount(state->count);
  auto* handler = new LoadMoreHandler(
      list, list, [state] { return fakeLoad(state); }, false);
  auto* l = new QVBoxLayout(root.get());
  l->addWidget(handler);
  settle(root.get());
  list->layoutNow();
  drain();
  EXPECT_EQ(state->calls, 0);  // not listening
  handler->setListen(true);
  drain();
  EXPECT_EQ(state->calls, 1);
  handler->check();
  list->verticalScrollBar()->setValue(1);
  drain();
  EXPECT_EQ(state->calls, 1);  // one at a time
  // A short list goes on loading after each completed load.
  state->pending->finish();
  drain();
  EXPECT_EQ(state->calls, 2);
  // A failed load clears the flag and waits for the next scroll.
  state->fail = true;
  state->pending->finish();
  drain();
  EXPECT_FALSE(handler->loading());
  EXPECT_EQ(state->calls, 2);
  state->fail = false;
  handler->check();
  EXPECT_EQ(state->calls, 3);
  state->pending->finish();
  drain();
}

// A load that is refused at once (a throttled timeline) must not make the
// handler ask again on the same stack: that recursed until the stack ran out.
TEST(LoadMoreHandlerWidget, ALoadRefusedAtOnceIsNotAskedAgainOnOneStack) {
  auto root = host(themeFor(freshSky()), {400, 600});
  auto* list = new LazyList;
  list->setBuilder([](int) {
    auto* w = new QWidget;
    w->setFixedHeight(100);
    return w;
  });
  list->setItemCount(2);
  int calls = 0;
  auto* handler = new LoadMoreHandler(
      list, list,
      [&calls]() -> QCoro::Task<void> {
        ++calls;
        co_return;
      },
      false);
  auto* l = new QVBoxLayout(root.get());
  l->addWidget(handler);
  settle(root.get());
  list->layoutNow();
  handler->setListen(true);
  drain();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(handler->loading());
  handler->check();
  EXPECT_EQ(calls, 2);  // the next scroll asks again
}

// What lies below the viewport is built after the frame, at its estimated
// height: a tail shorter than that brings the end within half a viewport
// only once it is measured, with no scroll left to ask with. A page that
// failed is not asked for again that way; the reader's scroll asks.
TEST(LoadMoreHandlerWidget, AShortListAsksOnceItsTailIsMeasuredAFailedPageWaits) {
  auto root = host(themeFor(freshSky()), {400, 600});
  auto state = std::make_shared<PagingState>();
  auto* list = new LazyList;
  list->setEstimate([](int) { return 300; });
  list->setBuilder([](int) {
    auto* w = new QWidget;
    w->setFixedHeight(50);
    return w;
  });
  auto* handler = new LoadMoreHandler(
      list, list, [state] { return fakeLoad(state); }, false);
  auto* l = new QVBoxLayout(root.get());
  l->addWidget(handler);
  settle(root.get());
  auto* bar = list->verticalScrollBar();
  // 700 px of items: at the first check two of them still count 300 px.
  list->setItemCount(14);
  handler->setListen(true);
  drain();
  ASSERT_EQ(list->builtCount(), 14);
  ASSERT_LE(bar->maximum(), list->viewport()->height() / 2);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(state->calls, 1);

  state->fail = true;
  state->pending->finish();
  drain();
  ASSERT_FALSE(handler->loading());
  list->setItemCount(14);  // measured anew
  drain();
  ASSERT_EQ(list->builtCount(), 14);
  EXPECT_EQ(state->calls, 1) << "a failed page was asked for again unasked";
  bar->setValue(bar->maximum());
  drain();
  EXPECT_EQ(state->calls, 2);
  state->fail = false;
  state->pending->finish();
  drain();
}

TEST(TabBar, ScopesFollowTheControllerAndScrollAfter100ms) {
  auto root = host(themeFor(freshSky()), {200, 100});
  platform::VirtualClock clock;
  TabController controller(6);
  QList<VelkoTab*> tabs;
  for (int i = 0; i < 6; ++i)
    tabs << new VelkoTab({.icon = new QelIcon(IconGlyph::add),
                          .text = QStringLiteral("Tab %1").arg(i),
                          .enabled = i != 5});
  auto* bar = new VelkoTabBar(
      {.tabs = tabs, .padding = EdgeInsets::all(8), .controller = &controller, .clock = &clock});
  auto* l = new QVBoxLayout(root.get());
  l->addWidget(bar);
  settle(root.get());
  controller.setAnimationValue(2);
  const std::vector<double> expected{1, 1, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i)
    EXPECT_DOUBLE_EQ(tabs[i]->value(), expected[static_cast<size_t>(i)]) << i;
  EXPECT_DOUBLE_EQ(tabs[2]->textOpacity(), 1);
  EXPECT_DOUBLE_EQ(tabs[1]->textOpacity(), 0);
  EXPECT_EQ(tabs[1]->label()->sizeHint().width(), 0);
  EXPECT_GT(tabs[2]->label()->sizeHint().width(), 0);
  // Half way: both labels invisible and half folded.
  controller.setAnimationValue(2.5);
  EXPECT_DOUBLE_EQ(tabs[2]->value(), 0.5);
  EXPECT_DOUBLE_EQ(tabs[3]->value(), 0.5);

  // A swipe across several indices scrolls once, 100 ms after the last.
  clock.advance(100ms);
  const int before = bar->scrollRequests();
  for (double v : {2.6, 3.0, 3.6, 4.0}) {
    controller.setAnimationValue(v);
    clock.advance(40ms);
  }
  EXPECT_EQ(bar->scrollRequests(), before);
  clock.advance(60ms);
  EXPECT_EQ(bar->scrollRequests(), before + 1);
  EXPECT_EQ(bar->lastScrolledIndex(), 4);
  // Leaving an index and coming back within 100 ms: no scroll for the one
  // passed, only for the one it came back to.
  controller.setAnimationValue(4.6);
  controller.setAnimationValue(4.2);
  clock.advance(200ms);
  EXPECT_EQ(bar->scrollRequests(), before + 2);
  EXPECT_EQ(bar->lastScrolledIndex(), 4);
  EXPECT_GE(bar->centringOffset(4), 0);

  // A tap animates the controller; a new controller shows its last tab.
  click(bar->scopeAt(1));
  EXPECT_EQ(controller.index(), 1);
  TabController other(3);
  bar->setController(&other);
  EXPECT_DOUBLE_EQ(bar->animationValue(), 2);
  EXPECT_DOUBLE_EQ(tabs[2]->value(), 0);
  EXPECT_FALSE(tabs[5]->tabEnabled());
  EXPECT_DOUBLE_EQ(VelkoTab::height(tabs[0]), 20 + 2 * 16);  // icon size + 2 x base
}

TEST(TabBar, DisabledBarIgnoresTaps) {
  auto root = host(themeFor(freshSky()), {300, 100});
  TabController controller(2);
  auto* bar = new VelkoTabBar({.tabs = {new VelkoTab({.icon = new QelIcon(IconGlyph::add)}),
                                        new VelkoTab({.icon = new QelIcon(IconGlyph::add)})},
                               .controller = &controller,
                               .enabled = false});
  auto* l = new QVBoxLayout(root.get());
  l->addWidget(bar);
  settle(root.get());
  click(bar->scopeAt(1));
  EXPECT_EQ(controller.index(), 0);
}

// A tab given the theme's colours draws in the theme in force where it
// is shown: built before it joins the themed window, and after the theme
// changes.
TEST(TabBar, ThemeColoursFollowTheWindowAndItsChanges) {
  auto root = host(themeFor(darkOcean()), {300, 100});
  TabController controller(2);
  auto* tab = new VelkoTab({.icon = new QelIcon(IconGlyph::add),
                            .cardColor = Argb{0x00000000},
                            .selectedCardColor = ThemeColor::role(&ColorScheme::primary),
                            .selectedForegroundColor = ThemeColor::role(&ColorScheme::onPrimary)});
  auto* bar = new VelkoTabBar({.tabs = {tab, new VelkoTab({.icon = new QelIcon(IconGlyph::add)})},
                               .controller = &controller});
  auto* l = new QVBoxLayout(root.get());
  l->addWidget(bar);
  settle(root.get());
  ASSERT_DOUBLE_EQ(tab->value(), 0);
  for (const VelkoThemeData& d : {darkOcean(), freshSky(), darkOcean()}) {
    setTheme(root.get(), themeFor(d));
    EXPECT_EQ(tab->colors().card, static_cast<Argb>(d.primaryColor())) << d.name().toStdString();
    EXPECT_EQ(tab->colors().foreground, themeFor(d)->colorScheme.onPrimary);
  }
}

// Letter spacing pulls the letters of a joining script apart: an Arabic
// title goes without it, also when its text changes later; a Latin one
// keeps the theme's.
TEST(VelkoSliverAppBarWidget, AJoiningScriptTitleIsNeverLetterSpaced) {
  const struct {
    QString first, then;
    bool spacedFirst, spacedThen;
  } cases[] = {
      {QStringLiteral("Settings"), QStringLiteral("Theme"), true, true},
      {QString::fromUtf8("الإعدادات"), QString::fromUtf8("تغريدة"), false, false},
      {QStringLiteral("Settings"), QString::fromUtf8("بنفسجي الليل الداكن"), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first.toStdString() + " then " + c.then.toStdString());
    auto root = host(themeFor(freshSky()));
    auto* title = new ThemedText(c.first, TextRole::titleLarge);
    auto* bar = new VelkoSliverAppBar(title, {}, false);
    auto* l = new QVBoxLayout(root.get());
    l->addWidget(bar);
    root->show();
    settle(root.get());
    EXPECT_EQ(title->font().letterSpacing() > 0, c.spacedFirst);
    title->setText(c.then);
    setTheme(root.get(), themeFor(darkOcean()));  // the bar styles its title again
    settle(root.get());
    EXPECT_EQ(title->font().letterSpacing() > 0, c.spacedThen);
  }
}

TEST(Visibility, ScrolledOutPausesAndCallbacksInOrder) {
  auto root = host(themeFor(freshSky()), {300, 400});
  auto player = std::make_shared<FakePlayer>();
  VisibilityChangeListener* watched = nullptr;
  VisibilityChangeListener::CallbackId a = 0;
  QStringList told;
  auto* list = new LazyList(root.get());
  list->setGeometry(0, 0, 300, 400);
  list->setBuilder([&](int i) {
    auto* w = new QWidget;
    w->setFixedHeight(100);
    if (i == 1) {
      watched = new VisibilityChangeListener(new QLabel("video"), player);
      // Registered as a view below it would, when it is made.
      a = watched->add([&](bool v) { told << QStringLiteral("A%1").arg(v); });
      watched->add([&](bool v) { told << QStringLiteral("B%1").arg(v); });
      auto* l = new QVBoxLayout(w);
      l->setContentsMargins(0, 0, 0, 0);
      l->addWidget(watched);
    }
    return static_cast<QWidget*>(w);
  });
  list->setItemCount(30);
  settle(root.get());
  list->layoutNow();
  ASSERT_TRUE(watched);
  drain();
  EXPECT_TRUE(watched->visible());
  EXPECT_EQ(told, (QStringList{"A1", "B1"}));

  // One pixel row left in view still counts as visible.
  list->verticalScrollBar()->setValue(199);
  drain();
  EXPECT_DOUBLE_EQ(watched->visibleHeight(), 1);
  EXPECT_TRUE(watched->visible());
  watched->remove(a);
  list->verticalScrollBar()->setValue(200);
  drain();
  EXPECT_FALSE(watched->visible());
  EXPECT_EQ(player->pauses, 1);
  EXPECT_EQ(told, (QStringList{"A1", "B1", "B0"}));
  list->verticalScrollBar()->setValue(150);
  drain();
  EXPECT_TRUE(watched->visible());
  EXPECT_EQ(player->pauses, 1);  // resuming is not this view's decision

  // Leaving the tree while visible pauses, but tells nobody.
  told.clear();
  list->setItemCount(0);
  drain();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(player->pauses, 2);
  EXPECT_TRUE(told.isEmpty());
}

TEST(Dismissible, ThresholdAndSpringBack) {
  auto root = host(themeFor(freshSky()), {300, 500});
  int dismissed = 0;
  auto* d = new VelkoDismissible(
      new QLabel("picture"), [&] { ++dismissed; }, root.get());
  d->setGeometry(0, 0, 300, 500);
  settle(root.get());
  d->dragStart();
  d->dragUpdate(20);  // 4%
  EXPECT_EQ(d->child()->y(), 20);
  d->dragEnd();
  EXPECT_EQ(dismissed, 0);
  EXPECT_EQ(d->springBack()->duration(), 20);
  d->springBack()->setCurrentTime(20);
  EXPECT_EQ(d->child()->y(), 0);
  d->dragStart();
  d->dragUpdate(-30);  // 6% upward
  EXPECT_EQ(d->child()->y(), -30);
  d->dragEnd();
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(d->child()->y(), -30);  // stays where the drag left it
}

// A character counts as the colour family's alone exactly where a text's font
// draws it in that family after its own fallbacks: handing such characters to
// the family first moves nothing, and every other one stays with the family
// that draws it.
TEST(EmojiFont, OnlyTheColourFamilyHasWhatTheFallbacksDrawInIt) {
  const QString emoji = colourEmojiFamily();
  if (emoji.isEmpty()) GTEST_SKIP() << "no colour emoji font on this system";
  QFont font;
  font.setPixelSize(16);
  font.setWeight(QFont::DemiBold);
  const char32_t cases[] = {
      U'a',          U'\u00E9',     U'\u2122',     U'\u2728',     U'\u26A1',     U'\u2764',
      U'\uFE0F',     U'\u200D',     U'\u20E3',     U'\U0001F680', U'\U0001F3F3', U'\U0001F44D',
      U'\U0001F3FD', U'\U0001F1FA', U'\U000E0067', U'\U0001F538', U'\U0001F698'};
  int only = 0;
  for (const char32_t c : cases) {
    SCOPED_TRACE(QString::number(c, 16).toStdString());
    // After a letter, so that nothing before it picks its font.
    const QString text = u'x' + QString::fromUcs4(&c, 1);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine().setLineWidth(1000);
    layout.endLayout();
    const auto runs = layout.glyphRuns(1, static_cast<int>(text.size()) - 1);
    ASSERT_FALSE(runs.isEmpty());
    const bool drawnInColour = runs.first().rawFont().familyName() == emoji;
    EXPECT_EQ(onlyColourEmojiHas(c), drawnInColour)
        << runs.first().rawFont().familyName().toStdString();
    only += drawnInColour;
  }
  EXPECT_GT(only, 0);
  EXPECT_FALSE(onlyColourEmojiHas(U'a'));
}

// A keycap typed into a field is drawn as one key, as wide as the emoji
// font draws it, so the letters after it stand clear of its frame; typing
// on keeps it so.
TEST(ClearableTextFieldWidget, AKeycapIsDrawnWholeBeforeTheNextLetters) {
  if (colourEmojiFamily().isEmpty()) GTEST_SKIP() << "no colour emoji font on this system";
  const QString keycap = QStringLiteral("1\uFE0F\u20E3");
  EXPECT_TRUE(isKeycap(keycap));
  EXPECT_TRUE(isKeycap(QStringLiteral("#\u20E3")));
  EXPECT_FALSE(isKeycap(QStringLiteral("1\uFE0F")));
  const auto ranges = keycapFormats(QStringLiteral("a ") + keycap + QStringLiteral(" b *\u20E3"));
  ASSERT_EQ(ranges.size(), 2);
  EXPECT_EQ(ranges[0].start, 2);
  EXPECT_EQ(ranges[0].length, 3);
  EXPECT_EQ(ranges[1].start, 8);
  EXPECT_EQ(ranges[1].length, 2);

  auto root = host(themeFor(freshSky()));
  auto* field = new ClearableTextField({.text = keycap + QStringLiteral("abc")});
  auto* l = new QVBoxLayout(root.get());
  l->addWidget(field);
  settle(root.get());
  drain();
  QLineEdit* edit = field->lineEdit();
  const double key = QFontMetricsF(keycapFont(edit->font())).horizontalAdvance(keycap);
  const double digit = QFontMetricsF(edit->font()).horizontalAdvance(QStringLiteral("1"));
  ASSERT_GT(key, digit * 1.3);
  auto advanceOfKey = [&] {
    edit->setCursorPosition(0);
    const int start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit->setCursorPosition(3);
    return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() - start;
  };
  EXPECT_NEAR(advanceOfKey(), key, 2);
  edit->end(false);
  QTest::keyClicks(edit, QStringLiteral("de"));
  drain();
  EXPECT_EQ(edit->text(), keycap + QStringLiteral("abcde"));
  EXPECT_NEAR(advanceOfKey(), key, 2);
}

TEST(ClearableTextFieldWidget, ClearButtonAndResync) {
  auto root = host(themeFor(freshSky()));
  int clears = 0;
  QStringList submitted;
  auto* field = new ClearableTextField(
      {.text = QStringLiteral("query"),
       .onSubmitted = [&](const QString& t) { submitted << t; },
       .onClear = [&] { ++clears; },
       .decoration = {.labelText = QStringLiteral("tweet author"), .isDense = true}});
  auto* l = new QVBoxLayout(root.get());
  l->addWidget(field);
  settle(root.get());
  EXPECT_TRUE(field->clearButton()->isEnabled());
  field->lineEdit()->setFocus();
  click(field->clearButton());
  EXPECT_EQ(field->lineEdit()->text(), QString());
  EXPECT_EQ(clears, 1);
  EXPECT_FALSE(field->lineEdit()->hasFocus());
  EXPECT_FALSE(field->clearButton()->isEnabled());

  // A new text is taken over after the turn of the loop...
  field->setText(QStringLiteral("new"));
  EXPECT_EQ(field->lineEdit()->text(), QString());
  drain();
  EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("new"));
  // ...unless it is what the user already typed.
  field->lineEdit()->setText(QStringLiteral("typed"));
  field->lineEdit()->setCursorPosition(2);
  field->setText(QStringLiteral("typed"));
  drain();
  EXPECT_EQ(field->lineEdit()->cursorPosition(), 2);
  QMetaObject::invokeMethod(field->lineEdit(), "returnPressed");
  EXPECT_EQ(submitted, QStringList{"typed"});
}

namespace {
QString labelText(const QWidget* w) {
  const auto* label = w->findChild<QLabel*>();
  return label ? label->text() : QString();
}
}  // namespace

TEST(ConnectionCountWidget, FormatsInTheLanguageOfItsPlaceAndShowsTheExactCountOnHover) {
  auto root = host(themeFor(freshSky()), {400, 200});
  root->setLocale(QLocale(QLocale::German, QLocale::Germany));
  auto* l = new QVBoxLayout(root.get());
  // Made before its place is known, as the pages make it.
  auto* count = ConnectionCount(1234567, [](const QString& c) { return QelButton::label(c); });
  auto* button = QelButton::transparent(nullptr, count, [] {});
  l->addWidget(button);
  settle(root.get());
  EXPECT_EQ(labelText(count), QStringLiteral("1,2\u00a0Mio."));
  EXPECT_EQ(count->toolTip(), "1.234.567");

  // The button takes the mouse for its label: it shows the exact count.
  const QPoint at = count->geometry().center();
  QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
  QApplication::sendEvent(button, &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "1.234.567");
  QToolTip::hideText();

  // Another language chosen: written anew in it.
  root->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  drain();
  EXPECT_EQ(labelText(count), "1.2M");
  EXPECT_EQ(count->toolTip(), "1,234,567");

  // Nothing rounded, no tooltip.
  auto* exact = ConnectionCount(999, [](const QString& c) { return QelButton::label(c); });
  l->addWidget(exact);
  drain();
  EXPECT_EQ(labelText(exact), "999");
  EXPECT_TRUE(exact->toolTip().isEmpty());
}

namespace {
// The part of `w` that no ancestor up to `top` cuts off, in `top`'s coordinates.
QRect uncut(const QWidget* w, const QWidget* top) {
  QRect r(w->mapTo(top, QPoint()), w->size());
  for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
    r &= QRect(p->mapTo(top, QPoint()), p->size());
  return r & top->rect();
}

// Where a line edit draws its text line, in `top`'s coordinates: its contents
// less the text margins, which is also where the text is clipped.
QRect textLine(const QLineEdit* edit, const QWidget* top) {
  QStyleOptionFrame frame;
  frame.initFrom(edit);
  frame.rect = edit->rect();
  frame.lineWidth =
      edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
  const QRect r = edit->style()
                      ->subElementRect(QStyle::SE_LineEditContents, &frame, edit)
                      .marginsRemoved(edit->textMargins());
  return r.translated(edit->mapTo(top, QPoint()));
}
}  // namespace

// Texts of a fixed height or width in the kit keep their glyphs whole at the
// theme's fonts (wider and lighter than the defaults): the empty message put
// on a shown page, and a search field that is a bar's title, whose paddings
// would otherwise cut the descenders of "python".
TEST(TextsFitTheirBoxes, AnEmptyMessageKeepsItsWholeText) {
  for (const VelkoThemeData& d : {freshSky(), darkOcean()}) {
    SCOPED_TRACE(d.name().toStdString());
    // The page is laid out and starts fading its message in at the default
    // font; the theme's wider one arrives while it fades.
    auto root = std::make_unique<QWidget>();
    root->resize(600, 400);
    auto* l = new QVBoxLayout(root.get());
    // The page fades in as its route opens.
    auto* page = new QWidget;
    auto* pageFade = new QGraphicsOpacityEffect(page);
    pageFade->setOpacity(0.5);
    page->setGraphicsEffect(pageFade);
    l->addWidget(page);
    auto* column = new QVBoxLayout(page);
    auto* text = new ThemedText(QStringLiteral("no downloads"), TextRole::titleLarge);
    auto* message = new SliverFillInfoMessage(text, std::nullopt);
    column->addWidget(message, 1);
    settle(root.get());
    auto* fade = message->findChild<FadeIn*>();
    ASSERT_NE(fade, nullptr);
    platform::waitUntil([&] { return fade->value() > 0.2; });
    root->repaint();
    setTheme(root.get(), themeFor(d));
    platform::waitUntil([&] { return fade->value() >= 1.0 && !fade->running(); });
    page->setGraphicsEffect(nullptr);
    for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();

    EXPECT_EQ(text->visibleLines(), QStringList{QStringLiteral("no downloads")});
    const QFontMetrics fm(text->font());
    const int advance = fm.horizontalAdvance(text->text());
    EXPECT_GE(text->contentsRect().width(), advance);
    EXPECT_GE(text->contentsRect().height(), fm.ascent() + fm.descent());
    const QRect box(text->mapTo(root.get(), QPoint()), text->size());
    EXPECT_EQ(uncut(text, root.get()), box);
    // On screen, the letters run from where the centred text starts to its end.
    const QImage shot = root->screen()->grabWindow(root->winId()).toImage();
    const int paper = shot.pixelColor(box.left() - 4, box.center().y()).lightness();
    int first = -1, last = -1;
    for (int x = box.left() - 40; x < box.right() + 40; ++x)
      for (int y = box.top(); y <= box.bottom(); ++y) {
        if (std::abs(shot.pixelColor(x, y).lightness() - paper) > 60) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    const int start = box.left() + (box.width() - advance) / 2;
    EXPECT_NEAR(first, start, 3);
    EXPECT_GE(last, start + advance - 6);
  }
}

TEST(TextsFitTheirBoxes, AFieldInABarKeepsItsDescenders) {
  for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    auto root = host(themeFor(freshSky(), compact), {600, 300});
    auto* l = new QVBoxLayout(root.get());
    l->setContentsMargins(0, 0, 0, 0);
    auto* field = new ClearableTextField({.decoration = {.hintText = QStringLiteral("Search")}});
    auto* bar = new VelkoSliverAppBar(field, {}, false);
    l->addWidget(bar);
    l->addStretch();
    settle(root.get());
    field->lineEdit()->setText(QStringLiteral("python"));
    drain();
    ASSERT_GT(field->height(), 0);
    const QFontMetrics fm(field->lineEdit()->font());
    const QRect line = textLine(field->lineEdit(), root.get());
    EXPECT_GE(line.height(), fm.height())
        << "text line " << line.height() << " font " << fm.height();
    // Nothing around the field cuts the line either.
    const QRect shown = uncut(field->lineEdit(), root.get());
    EXPECT_TRUE(shown.contains(line)) << "line " << line.y() << "+" << line.height() << " shown "
                                      << shown.y() << "+" << shown.height();
    // The field still asks for the theme's whole paddings where there is room.
    EXPECT_GT(
        field->sizeHint().height(),
        fm.height() + 2 * themeFor(freshSky(), compact)->inputDecorationTheme.contentPadding.top);
  }
}

// The field's font comes from where it sits (a bar's spaced, light title
// font) before anything is typed: Arabic typed into it keeps its letters
// joined, other text keeps the font as given.
TEST(ClearableTextFieldWidget, TypedArabicIsNeitherSpacedNorLight) {
  auto root = host(themeFor(freshSky()), {600, 300});
  auto* l = new QVBoxLayout(root.get());
  auto* field = new ClearableTextField({});
  l->addWidget(field);
  QFont spaced = field->font();
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.3);
  spaced.setWeight(QFont::Light);
  field->setFont(spaced);
  settle(root.get());
  const struct {
    const char* text;
    bool joining;
  } cases[] = {{"python", false},
               {"\u0628\u062d\u062b", true},
               {"python \u0628\u062d\u062b", true},
               {"", false},
               {"\u062a\u0645", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    field->lineEdit()->setText(QString::fromUtf8(c.text));
    const QFont f = field->lineEdit()->font();
    EXPECT_EQ(f.letterSpacing(), c.joining ? 0.0 : spaced.letterSpacing());
    EXPECT_EQ(f.weight(), c.joining ? QFont::Normal : QFont::Light);
    EXPECT_EQ(f.pixelSize(), spaced.pixelSize());
  }
  // A new font from around the field reaches it again once the text is plain.
  field->lineEdit()->setText(QStringLiteral("plain"));
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
  field->setFont(spaced);
  EXPECT_EQ(field->lineEdit()->font().letterSpacing(), 2.0);
}

namespace {

// A card that opens on any release after a press on it.
class OpensOnRelease : public QWidget {
 public:
  explicit OpensOnRelease(int* opened) : opened_(opened) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent*) override { ++*opened_; }

 private:
  int* opened_;
};

// A swiping tab view of three pages in an 800 wide window, on the middle
// page: a tall list with a button and a card on it, and a slider below the
// list.
struct SwipeHost {
  std::unique_ptr<QWidget> root = host(themeFor(freshSky()), {800, 600});
  TabController controller{3, 1};
  platform::VirtualClock clock;
  VelkoTabView* view = new VelkoTabView;
  QScrollArea* list = new QScrollArea;
  QPushButton* button = new QPushButton(QStringLiteral("tap"));
  QSlider* slider = new QSlider(Qt::Horizontal);
  int clicks = 0;

  explicit SwipeHost(Qt::LayoutDirection direction) {
    root->setLayoutDirection(direction);
    auto* content = new QWidget;
    content->setFixedHeight(3000);
    button->setParent(content);
    button->setGeometry(300, 100, 200, 60);
    auto* card = new OpensOnRelease(&clicks);
    card->setParent(content);
    card->setGeometry(300, 400, 200, 100);
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    list->setWidget(content);
    list->setWidgetResizable(true);
    auto* middle = new QWidget;
    auto* column = new QVBoxLayout(middle);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(list, 1);
    column->addWidget(slider);
    view->setPages(
        {new QLabel(QStringLiteral("first")), middle, new QLabel(QStringLiteral("last"))});
    view->setController(&controller);
    view->setClock(&clock);
    auto* l = new QVBoxLayout(root.get());
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(view);
    settle(root.get());
  }
  int vertical() const { return list->verticalScrollBar()->value(); }
};

}  // namespace

// Every way of swiping turns the page, each left to its own axis: a
// vertical scroll never turns one and a horizontal swipe never scrolls the
// list; a drag moves the pages only past a tenth of the window's width,
// and one that starts on a button takes it without a click.
TEST(TabView, EveryGestureTurnsThePageOnlyAlongItsOwnAxis) {
  using plovix_test::mouseDrag;
  using plovix_test::touchpadScroll;
  const QPoint onList(150, 300), onButton(400, 130), onCard(400, 450);
  struct Case {
    const char* what;
    Qt::LayoutDirection direction;
    std::function<void(SwipeHost&)> gesture;
    int index;
    bool listScrolled = false;
  } cases[] = {
      {"a drag to the left", Qt::LeftToRight,
       [&](SwipeHost& h) { mouseDrag(h.root.get(), onList, onList + QPoint(-300, 6)); }, 2},
      {"a drag to the right", Qt::LeftToRight,
       [&](SwipeHost& h) { mouseDrag(h.root.get(), onList, onList + QPoint(300, -6)); }, 0},
      {"right to left, a drag to the left", Qt::RightToLeft,
       [&](SwipeHost& h) { mouseDrag(h.root.get(), onList, onList + QPoint(-300, 0)); }, 0},
      {"a drag short of a tenth of the width", Qt::LeftToRight,
       [&](SwipeHost& h) { mouseDrag(h.root.get(), onList, onList + QPoint(-70, 0)); }, 1},
      {"a vertical drag", Qt::LeftToRight,
       [&](SwipeHost& h) { mouseDrag(h.root.get(), onList, onList + QPoint(-90, -200)); }, 1},
      {"a drag from a button", Qt::LeftToRight,
       [&](SwipeHost& h) { mouseDrag(h.root.get(), onButton, onButton + QPoint(-300, 0)); }, 2},
      {"a drag from a card", Qt::LeftToRight,
       [&](SwipeHost& h) { mouseDrag(h.root.get(), onCard, onCard + QPoint(300, 0)); }, 0},
      {"a drag along the slider", Qt::LeftToRight,
       [&](SwipeHost& h) {
         const QPoint at = h.slider->mapTo(h.root.get(), h.slider->rect().center());
         mouseDrag(h.root.get(), at, at + QPoint(-300, 0));
       },
       1},
      {"a touchpad swipe", Qt::LeftToRight,
       [&](SwipeHost& h) {
         touchpadScroll(h.root.get(), onList, std::vector<QPoint>(6, QPoint(-60, -8)), true);
       },
       2},
      {"a touchpad scroll that begins vertical", Qt::LeftToRight,
       [&](SwipeHost& h) {
         std::vector<QPoint> deltas(3, QPoint(0, -40));
         deltas.insert(deltas.end(), 6, QPoint(-60, 0));
         touchpadScroll(h.root.get(), onList, deltas, true);
       },
       1, true},
      {"a touchpad without phases, ended by falling quiet", Qt::LeftToRight,
       [&](SwipeHost& h) {
         touchpadScroll(h.root.get(), onList, std::vector<QPoint>(6, QPoint(60, 0)), false);
         EXPECT_LT(h.controller.animationValue(), 1) << "the pages follow the fingers";
         EXPECT_EQ(h.controller.index(), 1);
         h.clock.advance(200ms);
       },
       0},
      {"a wheel notch to the left", Qt::LeftToRight,
       [&](SwipeHost& h) {
         plovix_test::wheelNotch(h.root.get(), onList, {120, 0});
       },
       0},
      {"a touch swipe", Qt::LeftToRight,
       [&](SwipeHost& h) {
         plovix_test::touchSwipe(h.root.get(), onList, onList + QPoint(-300, 0));
       },
       2},
      {"a touch swipe from the button", Qt::LeftToRight,
       [&](SwipeHost& h) {
         plovix_test::touchSwipe(h.root.get(), onButton, onButton + QPoint(300, 0));
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SwipeHost h(c.direction);
    c.gesture(h);
    EXPECT_EQ(h.controller.index(), c.index);
    EXPECT_EQ(h.vertical() > 0, c.listScrolled);
    EXPECT_EQ(h.clicks, 0);
    EXPECT_FALSE(h.view->swiping());
  }
}

// Half way through a drag the pages stand where the pointer has taken
// them, both in view, and a tap on the button still clicks.
TEST(TabView, PagesFollowTheDragAndATapStillClicks) {
  SwipeHost h(Qt::LeftToRight);
  const QPoint from(150, 300);
  plovix_test::mouseDrag(h.root.get(), from, from + QPoint(-480, 0), 8, false);
  EXPECT_TRUE(h.view->swiping());
  EXPECT_NEAR(h.controller.animationValue(), 1.5, 0.01);  // 400 of 800 past the threshold
  EXPECT_TRUE(h.view->pages()[1]->isVisible());
  EXPECT_TRUE(h.view->pages()[2]->isVisible());
  QTest::mouseRelease(plovix_test::widgetAt(h.root.get(), from), Qt::LeftButton);
  EXPECT_EQ(h.controller.index(), 2);

  SwipeHost tap(Qt::LeftToRight);
  QTest::mouseClick(tap.button, Qt::LeftButton);
  EXPECT_EQ(tap.clicks, 1);
  EXPECT_EQ(tap.controller.index(), 1);
  EXPECT_DOUBLE_EQ(VelkoTabViewScrollPhysics(800).dragStartDistanceThreshold(), 80);
  EXPECT_DOUBLE_EQ(tap.view->physics().width(), 800);
}

// A slow, steady drag (a few pixels every 60 ms, the virtual clock giving
// the times) turns the page as a quick one does: a wait between moves is no
// stop. Held still (a move across only, long after the last one along),
// the pages wait for the threshold again.
TEST(TabView, ASlowSteadyDragStillTurnsThePage) {
  SwipeHost h(Qt::LeftToRight);
  const QPoint from(150, 300);
  QWidget* target = plovix_test::widgetAt(h.root.get(), from);
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    const QPointF local = target->mapFrom(h.root.get(), at);
    QMouseEvent e(type, local, target->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    e.setTimestamp(static_cast<quint64>(h.clock.elapsed().count()));
    QApplication::sendEvent(target, &e);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  QPoint at = from;
  for (int i = 0; i < 60; ++i) {
    h.clock.advance(60ms);
    at += QPoint(-4, 0);
    send(QEvent::MouseMove, at, Qt::LeftButton);
  }
  // 240 along, 80 of them the threshold: 160 of 800.
  EXPECT_NEAR(h.controller.animationValue(), 1.2, 0.01);
  // Held: a move across only, 100 ms on.
  h.clock.advance(100ms);
  send(QEvent::MouseMove, at + QPoint(0, 2), Qt::LeftButton);
  for (int i = 0; i < 10; ++i) {
    h.clock.advance(60ms);
    at += QPoint(-4, 0);
    send(QEvent::MouseMove, at + QPoint(0, 2), Qt::LeftButton);
  }
  EXPECT_NEAR(h.controller.animationValue(), 1.2, 0.01) << "40 is within the threshold again";
  for (int i = 0; i < 100; ++i) {
    h.clock.advance(60ms);
    at += QPoint(-4, 0);
    send(QEvent::MouseMove, at + QPoint(0, 2), Qt::LeftButton);
  }
  EXPECT_GT(h.controller.animationValue(), 1.5);
  send(QEvent::MouseButtonRelease, at, Qt::NoButton);
  EXPECT_EQ(h.controller.index(), 2);
}

// Right to left the row of tabs starts at the right: the tab scrolled to
// ends fully in view in either direction.
TEST(TabBar, EveryTabEndsFullyVisibleInBothDirections) {
  for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    auto root = host(themeFor(freshSky()), {300, 100});
    root->setLayoutDirection(direction);
    platform::VirtualClock clock;
    TabController controller(10);
    QList<VelkoTab*> tabs;
    for (int i = 0; i < 10; ++i)
      tabs << new VelkoTab(
          {.icon = new QelIcon(IconGlyph::add), .text = QStringLiteral("Tab %1").arg(i)});
    auto* bar = new VelkoTabBar({.tabs = tabs, .controller = &controller, .clock = &clock});
    auto* l = new QVBoxLayout(root.get());
    l->addWidget(bar);
    settle(root.get());
    for (int i = 0; i < 10; ++i) {
      controller.setAnimationValue(i);
      QApplication::processEvents();
      bar->horizontalScrollBar()->setValue(bar->centringOffset(i));
      const QRect r(bar->scopeAt(i)->mapTo(bar->viewport(), QPoint()), bar->scopeAt(i)->size());
      EXPECT_GE(r.left(), 0) << "tab " << i;
      EXPECT_LE(r.right(), bar->viewport()->width()) << "tab " << i;
    }
  }
}

// A window narrowed under a selected far tab brings that tab back into the
// bar's view at once, in either direction; a selected tab already in view
// leaves the bar where it is.
TEST(TabBar, TheSelectedTabStaysInViewWhenTheBarNarrows) {
  for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    auto root = host(themeFor(freshSky()), {900, 100});
    root->setLayoutDirection(direction);
    platform::VirtualClock clock;
    TabController controller(8, 5);
    QList<VelkoTab*> tabs;
    for (int i = 0; i < 8; ++i)
      tabs << new VelkoTab(
          {.icon = new QelIcon(IconGlyph::add), .text = QStringLiteral("Tab %1").arg(i)});
    auto* bar = new VelkoTabBar({.tabs = tabs, .controller = &controller, .clock = &clock});
    auto* l = new QVBoxLayout(root.get());
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(bar);
    settle(root.get());
    auto inView = [&](int i) {
      const QRect r(bar->scopeAt(i)->mapTo(bar->viewport(), QPoint()), bar->scopeAt(i)->size());
      return r.left() >= 0 && r.right() < bar->viewport()->width();
    };
    ASSERT_TRUE(inView(5));
    const int before = bar->horizontalScrollBar()->value();
    root->resize(850, 100);
    settle(root.get());
    EXPECT_TRUE(inView(5));
    EXPECT_EQ(bar->horizontalScrollBar()->value(), before);
    root->resize(300, 100);
    settle(root.get());
    EXPECT_TRUE(inView(5));
    EXPECT_EQ(bar->horizontalScrollBar()->value(), bar->centringOffset(5));
  }
}

// A tap on a far tab slides the page left beside the new one: the pages
// between never come into view (nor are they made), right to left too.
TEST(TabView, AFarTabIsReachedWithoutShowingThePagesBetween) {
  for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    auto root = host(themeFor(freshSky()), {400, 300});
    root->setLayoutDirection(direction);
    TabController controller(5, 0);
    auto* view = new VelkoTabView;
    QList<QWidget*> pages;
    for (int i = 0; i < 5; ++i) pages << new QLabel(QString::number(i));
    view->setPages(pages);
    view->setController(&controller);
    auto* l = new QVBoxLayout(root.get());
    l->addWidget(view);
    settle(root.get());
    std::set<int> shown;
    QObject::connect(view, &VelkoTabView::pageInViewChanged, [&](int i, bool in) {
      if (in) shown.insert(i);
    });
    bool bothMoving = false;
    controller.animateTo(4);
    platform::waitUntil([&] {
      if (pages[0]->isVisible() && pages[4]->isVisible()) bothMoving = true;
      return !controller.animating();
    });
    EXPECT_EQ(shown, std::set<int>{4});
    EXPECT_TRUE(bothMoving) << "the page left and the new one slide together";
    EXPECT_FALSE(pages[0]->isVisible());
    EXPECT_EQ(pages[4]->geometry(), view->rect());
  }
}
