// The swiping tab views of the program as the module starts it: the home
// page of both editions, the search results and the user page turn their
// pages by a mouse drag, a touch, a touchpad and a wheel; the tab bars
// follow the pages while they move, and a vertical scroll stays the list's.
#include "plovix/components/home/widgets/home_page.h"
#include "plovix/components/home/widgets/home_tab_view.h"
#include "plovix/components/home_zul/widgets/home_page_zulhaven.h"
#include "plovix/components/search/widgets/search_page.h"
#include "plovix/components/search/widgets/user_search_page.h"
#include "plovix/components/user/widgets/user_page.h"
#include "qel/widgets/drag_owner.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/tab_bar.h"
#include "qel/widgets/tab_view.h"
#include "qel/widgets/velko_image.h"
#include "startup/app_under_test.h"
#include "swipe_input.h"

#include <QLayout>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <filesystem>

using plovix_test::AppUnderTest;

namespace {

// A point of `view` (in window coordinates) on no picture or text, whose
// drag is its own; as near the middle of the view as can be.
QPoint plainPointIn(QWidget* window, QWidget* view) {
  const QRect r(view->mapTo(window, QPoint()), view->size());
  for (int dy = 0; dy < r.height() / 2; dy += 7)
    for (int sign : {1, -1}) {
      const QPoint p(r.center().x(), r.center().y() + sign * dy);
      QWidget* w = plovix_test::widgetAt(window, p);
      bool onPicture = false;
      for (QWidget* a = w; a; a = a->parentWidget())
        if (qobject_cast<qel::VelkoImage*>(a) || dynamic_cast<qel::DragOwner*>(a)) onPicture = true;
      if (!onPicture && (w == view || view->isAncestorOf(w))) return p;
    }
  ADD_FAILURE() << "no plain point in the view";
  return r.center();
}

void settled(const AppUnderTest& t, qel::TabController* c) {
  platform::waitUntil([&] {
    t.settle();
    return !c->animating();
  });
}

QWidget* window(const AppUnderTest& t) { return t.app->window(); }

// The page on top, or the page of that type inside it.
template <class T>
T* topPage(const AppUnderTest& t) {
  QWidget* top = t.top();
  if (!top) return nullptr;
  if (auto* page = qobject_cast<T*>(top)) return page;
  return top->findChild<T*>();
}

}  // namespace

TEST(TabViewSwipes, HomeTurnsByDragTouchAndTouchpadAndSwipesToTheDrawer) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("home"));
  auto* home = dynamic_cast<plovix::HomePage*>(t.top());
  ASSERT_NE(home, nullptr);
  window(t)->resize(800, 900);
  t.settle();
  plovix::HomeTabView* view = home->tabView();
  qel::TabController* c = view->controller();
  ASSERT_EQ(c->index(), 1);
  QWidget* forYou = view->pages()->pages().value(1);
  auto* list = forYou->findChild<qel::LazyList*>();
  ASSERT_NE(list, nullptr);
  platform::waitUntil([&] {
    t.settle();
    return list->verticalScrollBar()->maximum() > 0;
  });

  // A vertical touchpad scroll moves the list and turns no page, though it
  // drifts sideways later.
  const QPoint at = plainPointIn(window(t), forYou);
  std::vector<QPoint> deltas(4, QPoint(0, -40));
  deltas.insert(deltas.end(), 6, QPoint(-60, 0));
  plovix_test::touchpadScroll(window(t), at, deltas, true);
  EXPECT_GT(list->verticalScrollBar()->value(), 0);
  EXPECT_EQ(c->index(), 1);
  list->verticalScrollBar()->setValue(0);
  t.settle();

  // Dragged to the right, half way: the drawer comes in and the bar's
  // selection follows the pages before the button is let go.
  const QPoint from = plainPointIn(window(t), forYou);
  QWidget* pressed = plovix_test::mouseDrag(window(t), from, from + QPoint(480, 0), 8, false);
  EXPECT_LT(c->animationValue(), 0.6);
  EXPECT_DOUBLE_EQ(view->tabBar()->tabBar()->animationValue(), c->animationValue());
  EXPECT_TRUE(view->pages()->pages().value(0)->isVisible()) << "the drawer is in view";
  QTest::mouseRelease(pressed, Qt::LeftButton);
  EXPECT_EQ(c->index(), 0);
  settled(t, c);
  EXPECT_DOUBLE_EQ(view->tabBar()->tabBar()->scopeAt(0)->animationValue(), 0);

  // A finger back to the first timeline, a touchpad on to the next.
  QWidget* drawer = view->pages()->pages().value(0);
  const QPoint onDrawer = plainPointIn(window(t), drawer);
  plovix_test::touchSwipe(window(t), onDrawer, onDrawer + QPoint(-400, 0));
  EXPECT_EQ(c->index(), 1);
  settled(t, c);
  plovix_test::touchpadScroll(window(t), at, std::vector<QPoint>(6, QPoint(-70, -5)), true);
  EXPECT_EQ(c->index(), 2);
  EXPECT_EQ(list->verticalScrollBar()->value(), 0) << "a horizontal swipe scrolled the list";
}

TEST(TabViewSwipes, TheBookmarkEditionsHomeTurnsByDrag) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovixmarks")));
  t.waitForPage(QStringLiteral("home"));
  auto* home = dynamic_cast<plovix::HomePageZulhaven*>(t.top());
  ASSERT_NE(home, nullptr);
  window(t)->resize(800, 900);
  t.settle();
  qel::TabController* c = home->tabView()->controller();
  ASSERT_EQ(c->index(), 1);
  QWidget* page = home->tabView()->pages()->pages().value(1);
  const QPoint from = plainPointIn(window(t), page);
  plovix_test::mouseDrag(window(t), from, from + QPoint(-400, 0));
  EXPECT_EQ(c->index(), 2);
  settled(t, c);
  plovix_test::wheelNotch(window(t), from, {120, 0});
  EXPECT_EQ(c->index(), 1);
}

TEST(TabViewSwipes, SearchResultsTurnAndTheirTabsFollow) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("home"));
  window(t)->resize(800, 900);
  t.router().pushNamed(QStringLiteral("all_search"), {}, {{QStringLiteral("query"), "cats"}});
  t.waitForPage(QStringLiteral("all_search"));
  auto* page = topPage<plovix::AllSearchPage>(t);
  ASSERT_NE(page, nullptr);
  qel::TabController* c = page->controller();
  const QPoint from = plainPointIn(window(t), page->tabView());

  QWidget* pressed = plovix_test::mouseDrag(window(t), from, from + QPoint(-560, 0), 8, false);
  EXPECT_TRUE(page->tabs()[1]->isChecked()) << "the tab follows before the drag ends";
  QTest::mouseRelease(pressed, Qt::LeftButton);
  EXPECT_EQ(c->index(), 1);
  settled(t, c);
  plovix_test::touchSwipe(window(t), from, from + QPoint(-400, 0));
  EXPECT_EQ(c->index(), 2);
  settled(t, c);
  // The people tab is made as it comes into view.
  plovix_test::touchpadScroll(window(t), from, std::vector<QPoint>(6, QPoint(-70, 0)), true);
  EXPECT_EQ(c->index(), 3);
  settled(t, c);
  EXPECT_TRUE(page->tabs()[3]->isChecked());
  EXPECT_NE(qobject_cast<plovix::UserSearchPage*>(page->currentPage()), nullptr);
}

TEST(TabViewSwipes, TheUserPagesTabsTurnAndBuildAsTheyComeIntoView) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("home"));
  window(t)->resize(800, 900);
  t.router().pushNamed(
      QStringLiteral("user"),
      {{QStringLiteral("screenName"), QString::fromLatin1(plovix_fake::FakeService::kScreenName)}});
  t.waitForPage(QStringLiteral("user"));
  auto* user = topPage<plovix::UserPage>(t);
  ASSERT_NE(user, nullptr);
  platform::waitUntil([&] {
    t.settle();
    return user->content() != nullptr;
  });
  plovix::UserPageContent* content = user->content();
  qel::TabController* c = content->tabController();
  ASSERT_EQ(c->length(), 4);
  qel::VelkoTabView* pages = content->pages();
  const QPoint from = plainPointIn(window(t), pages);
  plovix_test::mouseDrag(window(t), from, from + QPoint(-400, 0));
  EXPECT_EQ(c->index(), 1);
  EXPECT_NE(pages->pages()[1]->layout()->count(), 0) << "the replies were built";
  settled(t, c);
  plovix_test::touchpadScroll(window(t), from, std::vector<QPoint>(6, QPoint(70, 0)), true);
  EXPECT_EQ(c->index(), 0);
}
