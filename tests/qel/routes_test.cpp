// Page routes: push, pop with a result, can-pop, the back actions, the route
// observer, the back-drag strip, dialogs and bottom sheets.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>

#include "qt_printers.h"
#include "widget_support.h"

#include "qel/widgets/list_tile.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/popup_route.h"

using namespace qel;
using namespace qel::test;

namespace {
struct Fixture {
    std::unique_ptr<QWidget> root = host(themeFor(freshSky()), {600, 800});
    Navigator* nav = new Navigator(root.get());

    Fixture() {
        nav->setGeometry(root->rect());
        push(QStringLiteral("home"));
        settle(root.get());
    }
    QFuture<QVariant> push(const QString& name, PageRouteType type = PageRouteType::slide,
                           bool fullscreen = false) {
        QelPage page{name, [name] { return new QLabel(name); }, true, fullscreen, type};
        auto f = nav->push(page.createRoute(250));
        nav->completeTransitions();
        return f;
    }
};

class Subscriber : public RouteAware {
public:
    int popNext = 0;
    void didPopNext() override { ++popNext; }
};
} // namespace

TEST(NavigatorRoutes, PushAndPopWithResult) {
    Fixture f;
    EXPECT_FALSE(f.nav->canPop());
    EXPECT_FALSE(f.nav->maybePop()); // the first page stays
    const auto result = f.push(QStringLiteral("detail"));
    EXPECT_TRUE(f.nav->canPop());
    EXPECT_FALSE(result.isFinished());

    f.nav->pop(QStringLiteral("picked"));
    ASSERT_TRUE(result.isFinished());
    EXPECT_EQ(result.result().toString(), QStringLiteral("picked"));
    EXPECT_EQ(f.nav->routes().size(), 1);
    EXPECT_TRUE(f.nav->currentRoute()->page()->isVisible());
}

TEST(NavigatorRoutes, BackActionsPopWithoutValue) {
    Fixture f;
    const auto first = f.push(QStringLiteral("a"));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.nav, &esc);
    ASSERT_TRUE(first.isFinished());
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
    EXPECT_TRUE(qobject_cast<SwipeBackPageRoute*>(f.nav->currentRoute()));
}

TEST(NavigatorRoutes, ObserverTellsTheRouteBelowAfterAPop) {
    Fixture f;
    RouteObserver observer;
    f.nav->addObserver(&observer);
    Subscriber home, other;
    observer.subscribe(&home, f.nav->currentRoute());
    f.push(QStringLiteral("a"));
    observer.subscribe(&other, f.nav->currentRoute());
    f.push(QStringLiteral("b"));
    f.nav->pop();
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
    ASSERT_EQ(page->pos(), QPoint(0, 0));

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
    drag(60, 200); // outside the 48-pixel strip: the page stays
    EXPECT_EQ(page->pos(), QPoint(0, 0));
    drag(20, 200);
    EXPECT_EQ(page->pos(), QPoint(180, 0));
    EXPECT_FALSE(result.isFinished());
}

TEST(NavigatorRoutes, NoBackDragOnFirstPageOrFullscreenDialog) {
    Fixture f;
    auto* first = qobject_cast<SwipeBackPageRoute*>(f.nav->currentRoute());
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->backDragAllowed());
    f.push(QStringLiteral("dialog"), PageRouteType::slide, true);
    EXPECT_FALSE(qobject_cast<SwipeBackPageRoute*>(f.nav->currentRoute())->backDragAllowed());
}

TEST(BottomSheet, ClosesWithTheValueOfARow) {
    Fixture f;
    QelListTile::Options o;
    o.title = QStringLiteral("Share");
    QPointer<Navigator> nav = f.nav;
    o.onTap = [nav] { nav->pop(QStringLiteral("share")); };
    auto* row = new QelListTile(o);
    const auto result = showQelBottomSheet(f.nav, {new BottomSheetHeader(QStringLiteral("Actions")), row});
    f.nav->completeTransitions();
    settle(f.root.get());
    auto* sheet = qobject_cast<BottomSheetRoute*>(f.nav->currentRoute());
    ASSERT_TRUE(sheet);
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
    EXPECT_EQ(alphaOf(sheet->currentBarrierColor()), 89); // black at 35%
    clickAt(f.nav, {300, 100});
    ASSERT_TRUE(result.isFinished());
    EXPECT_FALSE(result.result().isValid());
}

TEST(BottomSheet, WithoutNavigatorCompletesEmpty) {
    QWidget lonely;
    const auto result = showQelBottomSheet(&lonely, {new QLabel("x")});
    ASSERT_TRUE(result.isFinished());
    EXPECT_FALSE(result.result().isValid());
}
