// Page routes: push, pop with a result, can-pop, the back actions, the route
// observer, the back-drag strip, dialogs and bottom sheets.
#include "platform/async/clock.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/list_gestures.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/popup_route.h"
#include "qt_printers.h"
#include "widget_support.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {
// Gives each test a 600 by 800 host with a Navigator filling it and one settled page, "home", at
// the bottom of the stack. Tests push further routes on top, then check the future that each push
// returned, the route list and the page positions.
struct Fixture {
  std::unique_ptr<QWidget> root = host(themeFor(freshSky()), {600, 800});
  // Reads root in its initializer, so root must stay declared first: members are initialised in
  // declaration order.
  Navigator* nav = new Navigator(root.get());

  Fixture() {
    // The navigator sits at the host's origin, so a point such as (300, 300) means the same in
    // navigator, host and window coordinates.
    nav->setGeometry(root->rect());
    push(QStringLiteral("home"));
    settle(root.get());
  }
  // Returns the future that finishes when the pushed route is popped, carrying the value given to
  // pop.
  QFuture<QVariant> push(const QString& name, PageRouteType type = PageRouteType::slide,
                         bool fullscreen = false) {
    // The name is captured by copy, so the builder does not depend on the caller's string still
    // existing when it runs.
    QelPage page{name, [name] { return new QLabel(name); }, true, fullscreen, type};
    auto f = nav->push(page.createRoute(250));
    // Jumps to the end of the 250 ms transition, so callers see the final state without waiting in
    // real time.
    nav->completeTransitions();
    return f;
  }
};

class Subscriber : public RouteAware {
 public:
  int popNext = 0;
  void didPopNext() override { ++popNext; }
};
}  // namespace

TEST(NavigatorRoutes, PushAndPopWithResult) {
  Fixture f;
  EXPECT_FALSE(f.nav->canPop());
  EXPECT_FALSE(f.nav->maybePop());  // the first page stays
  const auto result = f.push(QStringLiteral("detail"));
  EXPECT_TRUE(f.nav->canPop());
  EXPECT_FALSE(result.isFinished());

  f.nav->pop(QStringLiteral("picked"));
  // Has to be an ASSERT: result() on an unfinished QFuture blocks, so going on after a failure
  // would hang the test.
  ASSERT_TRUE(result.isFinished());
  EXPECT_EQ(result.result().toString(), QStringLiteral("picked"));
  // The route leaves the list and the future finishes at once, though the pop's own transition was
  // not completed here.
  EXPECT_EQ(f.nav->routes().size(), 1);
  EXPECT_TRUE(f.nav->currentRoute()->page()->isVisible());
}

TEST(NavigatorRoutes, BackActionsPopWithoutValue) {
  Fixture f;
  const auto first = f.push(QStringLiteral("a"));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(f.nav, &esc);
  ASSERT_TRUE(first.isFinished());
  // An invalid QVariant is how a caller tells "went back" from "picked something".
  EXPECT_FALSE(first.result().isValid());

  const auto second = f.push(QStringLiteral("b"));
  click(f.nav, {300, 300}, Qt::BackButton);
  EXPECT_TRUE(second.isFinished());
  EXPECT_EQ(f.nav->routes().size(), 1);
}

TEST(NavigatorRoutes, RouteTypesAndCoveredPages) {
  Fixture f;
  f.push(QStringLiteral("faded"), PageRouteType::fade);
  EXPECT_TRUE(qobject_cast<FadePageRoute*>(f.nav->currentRoute()));
  EXPECT_EQ(f.nav->currentRoute()->transitionMs(), 250);
  // An opaque page hides the one below once it is in.
  EXPECT_FALSE(f.nav->routes().first()->page()->isVisible());
  f.push(QStringLiteral("sheet"), PageRouteType::slide, true);
  EXPECT_TRUE(f.nav->currentRoute()->fullscreenDialog());
  // The fullscreen flag does not change the route class: slide still makes a SwipeBackPageRoute,
  // which has to refuse the drag by itself.
  EXPECT_TRUE(qobject_cast<SwipeBackPageRoute*>(f.nav->currentRoute()));
}

TEST(NavigatorRoutes, ObserverTellsTheRouteBelowAfterAPop) {
  Fixture f;
  RouteObserver observer;
  // The observer is a local declared after the fixture, so it is destroyed before the navigator.
  // That is why it is removed at the end of the test.
  f.nav->addObserver(&observer);
  Subscriber home, other;
  observer.subscribe(&home, f.nav->currentRoute());
  f.push(QStringLiteral("a"));
  observer.subscribe(&other, f.nav->currentRoute());
  f.push(QStringLiteral("b"));
  f.nav->pop();
  // Popping "b" uncovers "a", so the subscriber on "a" is told, while "home", still covered by
  // "a", is not.
  EXPECT_EQ(other.popNext, 1);
  EXPECT_EQ(home.popNext, 0);
  observer.unsubscribe(&other);
  f.nav->pop();
  EXPECT_EQ(home.popNext, 1);
  EXPECT_EQ(other.popNext, 1);
  f.nav->removeObserver(&observer);
}

TEST(NavigatorRoutes, BackDragStartsOnlyInTheStartStrip) {
  Fixture f;
  const auto result = f.push(QStringLiteral("detail"));
  settle(f.root.get());
  QWidget* page = f.nav->currentRoute()->page();
  // The start must be the origin, because the checks below read the page position as the distance
  // dragged.
  ASSERT_EQ(page->pos(), QPoint(0, 0));

  // Sends a press and one move but no release, so the page can be inspected while it is held. Both
  // events go to the widget found under the press, as Qt's implicit mouse grab would do. A failed
  // ASSERT in here leaves the lambda, not the test.
  auto drag = [&](int fromX, int toX) {
    QWidget* target = f.nav->childAt(fromX, 400);
    ASSERT_TRUE(target);
    auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
      const QPointF local(target->mapFrom(f.nav, QPoint(x, 400)));
      QMouseEvent e(type, local, target->mapToGlobal(local), Qt::LeftButton, buttons,
                    Qt::NoModifier);
      QApplication::sendEvent(target, &e);
    };
    send(QEvent::MouseButtonPress, fromX, Qt::LeftButton);
    send(QEvent::MouseMove, toX, Qt::LeftButton);
  };
  drag(60, 200);  // outside the 48-pixel strip: the page stays
  EXPECT_EQ(page->pos(), QPoint(0, 0));
  drag(20, 200);
  // The page follows the pointer one to one: 200 - 20 = 180.
  EXPECT_EQ(page->pos(), QPoint(180, 0));
  EXPECT_FALSE(result.isFinished());
}

// On a pushed page, a drag that starts in the back strip belongs to the
// strip only when it goes sideways: a vertical one scrolls the list under
// it, left to right and right to left (where the strip lies on the right).
TEST(NavigatorRoutes, TheBackStripLetsAVerticalDragScrollTheList) {
  for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    Fixture f;
    f.root->setLayoutDirection(direction);
    // The list gestures read this clock, so the speed of a drag comes from the steps below and not
    // from how fast the machine runs the test.
    platform::VirtualClock clock;
    // The list belongs to the page and may be deleted when the page is popped; the QPointer then
    // turns null instead of dangling.
    QPointer<LazyList> list;
    QelPage page{QStringLiteral("list"),
                 [&] {
                   auto* l = new LazyList;
                   l->setBuilder([](int) {
                     auto* w = new QWidget;
                     w->setFixedHeight(200);
                     return w;
                   });
                   // 50 rows of 200 make 10000 pixels of content, so a 300-pixel drag cannot run
                   // into the end of the list.
                   l->setItemCount(50);
                   new ListGestures(l, clock);
                   list = l;
                   return l;
                 },
                 true, false, PageRouteType::slide};
    const auto result = f.nav->push(page.createRoute(250));
    f.nav->completeTransitions();
    settle(f.root.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.root.get()));
    ASSERT_TRUE(list);
    list->layoutNow();
    // Events go to the window, not to a chosen widget, so Qt's own delivery decides between the
    // strip and the list under it.
    QWindow* window = f.root->windowHandle();
    const int edgeX = direction == Qt::RightToLeft ? f.root->width() - 10 : 10;
    // Proves the press lands on the strip. Without this the vertical drag could pass by hitting
    // the list directly.
    ASSERT_EQ(f.nav->childAt(edgeX, 400)->objectName(), QStringLiteral("backDragStrip"));
    // Ten even moves, 10 ms apart, then a release. Multiplying before dividing keeps small
    // offsets: 3 / 10 would round to 0 in each step, while 3 * 10 / 10 ends on 3.
    auto drag = [&](QPoint from, QPoint by) {
      QTest::mousePress(window, Qt::LeftButton, {}, from);
      for (int i = 1; i <= 10; ++i) {
        clock.advance(std::chrono::milliseconds(10));
        QTest::mouseMove(window, from + by * i / 10);
      }
      QTest::mouseRelease(window, Qt::LeftButton, {}, from + by);
      QApplication::processEvents();
    };
    drag({edgeX, 500}, {3, -300});
    const int scrolled = list->verticalScrollBar()->value();
    EXPECT_GT(scrolled, 250);  // all but the slop before the drag was known
    EXPECT_EQ(f.nav->currentRoute()->page()->pos(), QPoint(0, 0));
    EXPECT_FALSE(result.isFinished());

    // Sideways, toward the end edge, it is the back drag.
    drag({edgeX, 500}, {direction == Qt::RightToLeft ? -400 : 400, 10});
    // The release leaves a transition to run; finishing it brings the pop to its end before the
    // future is checked.
    f.nav->completeTransitions();
    EXPECT_TRUE(result.isFinished());
    // If the list went with its page there is nothing left to compare, so the old value stands in.
    // Otherwise this checks that the 10 pixels of vertical drift did not scroll it.
    EXPECT_EQ(list ? list->verticalScrollBar()->value() : scrolled, scrolled);
  }
}

TEST(NavigatorRoutes, NoBackDragOnFirstPageOrFullscreenDialog) {
  Fixture f;
  auto* first = qobject_cast<SwipeBackPageRoute*>(f.nav->currentRoute());
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->backDragAllowed());
  // This page does have one below it, so the refusal comes from the fullscreen flag and not from
  // the stack depth.
  f.push(QStringLiteral("dialog"), PageRouteType::slide, true);
  EXPECT_FALSE(qobject_cast<SwipeBackPageRoute*>(f.nav->currentRoute())->backDragAllowed());
}

TEST(BottomSheet, ClosesWithTheValueOfARow) {
  Fixture f;
  QelListTile::Options o;
  o.title = QStringLiteral("Share");
  QPointer<Navigator> nav = f.nav;
  // The row closes the sheet by popping the navigator; the popped value is what the sheet's future
  // delivers.
  o.onTap = [nav] { nav->pop(QStringLiteral("share")); };
  auto* row = new QelListTile(o);
  const auto result =
      showQelBottomSheet(f.nav, {new BottomSheetHeader(QStringLiteral("Actions")), row});
  f.nav->completeTransitions();
  settle(f.root.get());
  auto* sheet = qobject_cast<BottomSheetRoute*>(f.nav->currentRoute());
  ASSERT_TRUE(sheet);
  // QRect::bottom() is top + height - 1, so a sheet flush with an 800-high navigator ends at 799.
  EXPECT_EQ(sheet->content()->geometry().bottom(), f.nav->height() - 1);
  click(row);
  ASSERT_TRUE(result.isFinished());
  EXPECT_EQ(result.result().toString(), QStringLiteral("share"));
}

TEST(BottomSheet, TapOnTheDimmedPageDismisses) {
  Fixture f;
  const auto result = showQelBottomSheet(f.nav, {});
  f.nav->completeTransitions();
  settle(f.root.get());
  auto* sheet = qobject_cast<BottomSheetRoute*>(f.nav->currentRoute());
  ASSERT_TRUE(sheet);
  // No children: the handle alone.
  EXPECT_EQ(sheet->content()->height(), sheet->handle()->sizeHint().height());
  // 0.35 * 255 = 89.25, stored as 89.
  EXPECT_EQ(alphaOf(sheet->currentBarrierColor()), 89);  // black at 35%
  clickAt(f.nav, {300, 100});
  ASSERT_TRUE(result.isFinished());
  EXPECT_FALSE(result.result().isValid());
}

TEST(BottomSheet, WithoutNavigatorCompletesEmpty) {
  QWidget lonely;
  // With no Navigator above the widget, the future comes back already finished, so a caller
  // waiting on it is not left hanging.
  const auto result = showQelBottomSheet(&lonely, {new QLabel("x")});
  ASSERT_TRUE(result.isFinished());
  EXPECT_FALSE(result.result().isValid());
}

#include "qel/widgets/popup_menu.h"
#include "qel/widgets/qel_icon.h"

TEST(PopupMenu, PicksAValueOrDismissesEmpty) {
  Fixture f;
  auto* retweet = new QelPopupMenuListTile(new QelIcon(IconGlyph::add), QStringLiteral("retweet"),
                                           QStringLiteral("retweet"));
  auto* quote =
      new QelPopupMenuListTile(nullptr, QStringLiteral("quote tweet"), QStringLiteral("quote"));
  auto picked = showQelMenu(f.nav, {retweet, quote}, {300, 100, 200, 600});
  // The transition is deliberately not completed yet: the opening animation is stepped by hand
  // below.
  settle(f.root.get());
  auto* route = qobject_cast<PopupMenuRoute*>(f.nav->currentRoute());
  ASSERT_TRUE(route);
  // The opening, frame by frame, as the screen shows it.
  auto* opening = route->findChild<QVariantAnimation*>();
  ASSERT_TRUE(opening);
  for (int step = 0; step <= 10; ++step) {
    // Multiplying before the integer division makes step 10 land exactly on the duration, so the
    // last frame is the fully open one.
    opening->setCurrentTime(opening->duration() * step / 10);
    f.root->repaint();
    QApplication::processEvents();
  }
  f.nav->completeTransitions();
  settle(f.root.get());
  EXPECT_GE(route->menuSize().width(), 112);
  EXPECT_LE(route->menuSize().width(), 280);
  // Together with the two limits this allows the widths 112, 168, 224 and 280.
  EXPECT_EQ(route->menuSize().width() % 56, 0);
  EXPECT_EQ(route->content()->geometry().top(), 100);  // opens at the anchor's top
  EXPECT_EQ(route->entryOpacity(1), 1.0);
  // Once open, every entry is drawn on the screen, not only the one under the
  // mouse: the window's own picture, as painted, not a fresh render of it.
  f.root->repaint();
  QApplication::processEvents();
  const QImage shot = f.root->screen()->grabWindow(f.root->winId()).toImage();
  for (QWidget* entry : {static_cast<QWidget*>(retweet), static_cast<QWidget*>(quote)}) {
    // The entry's rectangle is mapped to host coordinates, which match the picture's, and clipped
    // to it so that pixel() is not called outside the image.
    const QRect r = QRect(entry->mapTo(f.root.get(), QPoint()), entry->size()) & shot.rect();
    // The background is sampled just inside the top right corner. Pixels whose grey differs from
    // it by more than 60 count as ink, so faint shading is not taken for text.
    const int background = qGray(shot.pixel(r.right() - 1, r.top() + 1));
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (std::abs(qGray(shot.pixel(x, y)) - background) > 60) ++ink;
    EXPECT_GT(ink, 20) << entry->metaObject()->className();
  }
  click(quote);
  ASSERT_TRUE(picked.isFinished());
  EXPECT_EQ(picked.result().toString(), QStringLiteral("quote"));

  auto dismissed =
      showQelMenu(f.nav, {new QelPopupMenuListTile(nullptr, "a", 1)}, {10, 10, 500, 700});
  f.nav->completeTransitions();
  settle(f.root.get());
  clickAt(f.nav, {500, 700});
  ASSERT_TRUE(dismissed.isFinished());
  // Empty, not 1: a dismissal must not hand over the entry's value.
  EXPECT_FALSE(dismissed.result().isValid());
}

TEST(PopupMenu, DisabledIconKeepsTheMenuOpen) {
  Fixture f;
  auto* back = QelPopupMenuIcon(new QelIcon(IconGlyph::chevronBack), QStringLiteral("back"), false);
  auto* reload = QelPopupMenuIcon(new QelIcon(IconGlyph::add), QStringLiteral("reload"));
  auto picked = showQelMenu(f.nav, {QelPopupMenuRow({back, reload})}, {300, 50, 50, 700});
  f.nav->completeTransitions();
  settle(f.root.get());
  // The click on the disabled icon must neither pick its value nor count as a tap outside the
  // menu.
  click(back);
  EXPECT_FALSE(picked.isFinished());
  click(reload);
  ASSERT_TRUE(picked.isFinished());
  EXPECT_EQ(picked.result().toString(), QStringLiteral("reload"));
}

TEST(PopupMenu, ButtonReportsPicksOnlyWhileItLives) {
  Fixture f;
  auto* page = f.nav->currentRoute()->page();
  QList<QString> selected;
  int built = 0;
  // Captured by reference, so the same button can be tried first without entries and then with
  // one.
  bool offer = false;
  auto* button = new QelPopupMenuButton<QString>(
      [&](QWidget*) -> QList<QWidget*> {
        ++built;
        if (!offer) return {};
        return {new QelPopupMenuListTile(nullptr, QStringLiteral("share url"),
                                         QStringLiteral("share"))};
      },
      [&](const QString& v) { selected << v; });
  button->setParent(page);
  button->move(500, 20);
  // setParent() hides a widget, so it has to be shown again before it can be clicked.
  button->show();
  settle(f.root.get());

  click(button);  // no entries: no menu
  // The builder runs on the click, not when the button is made, so entries reflect the state at
  // that moment.
  EXPECT_EQ(built, 1);
  EXPECT_EQ(f.nav->routes().size(), 1);

  offer = true;
  click(button);
  f.nav->completeTransitions();
  ASSERT_EQ(f.nav->routes().size(), 2);
  f.nav->pop(QStringLiteral("share"));
  QCoreApplication::processEvents();
  EXPECT_EQ(selected, QList<QString>{QStringLiteral("share")});

  click(button);
  f.nav->completeTransitions();
  delete button;  // gone before the pick arrives
  f.nav->pop(QStringLiteral("share"));
  // Lets any queued delivery run. Without it the count below could stay at 1 merely because the
  // second pick had not arrived yet.
  QCoreApplication::processEvents();
  EXPECT_EQ(selected.size(), 1);
}
