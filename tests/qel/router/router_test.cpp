// The router: names and locations, parameters and extra reaching the page,
// redirects and their limit, the error page, branch stacks, lazy lower pages
// and the back actions.
#include "qel/router/router.h"

#include "platform/logging/logger.h"
#include "qel/router/lazy_page.h"
#include "qel/widgets/navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace qel::router;

namespace {

// A page that remembers the state it was built with.
class Probe : public QLabel {
 public:
  explicit Probe(const RouterState& s) : QLabel(s.name), state(s) {}
  RouterState state;
};

class Interceptor : public QLabel, public BackInterceptor {
 public:
  int intercepted = 0;
  bool interceptBack() override {
    ++intercepted;
    return true;
  }
};

struct Harness {
  QStringList built;  // names of the pages built, in order
  std::function<std::optional<QString>(const RouterState&)> redirect;
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  Router* router = nullptr;

  RouteDef route(const char* path, const char* name, std::vector<RouteDef> children = {}) {
    RouteDef r;
    r.path = QString::fromLatin1(path);
    r.name = QString::fromLatin1(name);
    r.builder = [this](const RouterState& s) -> QWidget* {
      built << s.name;
      if (s.name == QStringLiteral("guarded")) return new Interceptor;
      if (s.name == QStringLiteral("needs")) requireParam(s, QStringLiteral("q"));
      return new Probe(s);
    };
    r.routes = std::move(children);
    return r;
  }

  explicit Harness(int redirectLimit = 5) {
    RouterConfig c;
    c.branches.push_back(
        {QStringLiteral("home"),
         {route("/a", "home",
                {route("user/:screenName", "user", {route("status/:id", "detail")}),
                 route("needs", "needs"), route("guarded", "guarded"), route("loop/:n", "loop"),
                 route("find", "find", {route("results", "results")})})}});
    // Its first page is the same as "find"'s.
    c.branches.push_back(
        {QStringLiteral("search"), {route("/search", "search")}, QStringLiteral("find")});
    c.branches.push_back({QStringLiteral("post"), {route("/post", "post")}});
    c.redirect = [this](const RouterState& s) -> std::optional<QString> {
      return redirect ? redirect(s) : std::nullopt;
    };
    c.redirectLimit = redirectLimit;
    c.initialLocation = QStringLiteral("/a");
    router = new Router(std::move(c), window.get());
    window->resize(400, 600);
    router->resize(400, 600);
    window->show();
    router->start();
    settle();
  }
  void settle() {
    for (int b = 0; b < router->branchCount(); ++b)
      if (auto* n = router->navigatorOf(b)) n->completeTransitions();
    QApplication::processEvents();
    for (int b = 0; b < router->branchCount(); ++b)
      if (auto* n = router->navigatorOf(b)) n->completeTransitions();
  }
  qel::Navigator* nav() const { return router->navigatorOf(router->currentBranch()); }
  QWidget* topContent() const {
    auto* lazy = qobject_cast<LazyPage*>(nav()->currentRoute()->page());
    return lazy ? lazy->content() : nullptr;
  }
  QStringList stack() const {
    QStringList keys;
    for (auto* r : nav()->routes()) keys << r->objectName();
    return keys;
  }
};

}  // namespace

TEST(Router, NamedLocationsCarryPathQueryAndExtra) {
  Harness h;
  EXPECT_EQ(h.router->table().namedLocation(QStringLiteral("detail"),
                                            {{QStringLiteral("screenName"), QStringLiteral("a b")},
                                             {QStringLiteral("id"), QStringLiteral("2")}},
                                            {{QStringLiteral("x"), QStringLiteral("1&2")}}),
            QStringLiteral("/a/user/a%20b/status/2?x=1%262"));

  ASSERT_TRUE(h.router->goNamed(QStringLiteral("detail"),
                                {{QStringLiteral("screenName"), QStringLiteral("a b")},
                                 {QStringLiteral("id"), QStringLiteral("2")}},
                                {{QStringLiteral("x"), QStringLiteral("1&2")}}, std::any(42)));
  h.settle();
  auto* page = dynamic_cast<Probe*>(h.topContent());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->state.name, QStringLiteral("detail"));
  EXPECT_EQ(page->state.fullPath, QStringLiteral("/a/user/:screenName/status/:id"));
  EXPECT_EQ(page->state.pathParameters.value(QStringLiteral("screenName")), QStringLiteral("a b"));
  EXPECT_EQ(page->state.pathParameters.value(QStringLiteral("id")), QStringLiteral("2"));
  EXPECT_EQ(page->state.queryParameters.value(QStringLiteral("x")), QStringLiteral("1&2"));
  EXPECT_EQ(std::any_cast<int>(page->state.extra), 42);
  // The matched chain makes the stack: home, user, detail.
  EXPECT_EQ(h.stack(), (QStringList{QStringLiteral("/a"), QStringLiteral("/a/user/a%20b"),
                                    QStringLiteral("/a/user/a%20b/status/2")}));
}

// A path parameter comes back exactly as it went in: decoded once, so an
// escaped "/" stays in its segment and an escape in the value stays text.
TEST(Router, PathParametersRoundTripWhateverTheyHold) {
  Harness h;
  for (const QString& value :
       {QStringLiteral("/"), QStringLiteral("%41"), QStringLiteral("{\x01/"),
        QStringLiteral("a/../status/1"), QStringLiteral("100%"), QStringLiteral("İnci #1?x")}) {
    SCOPED_TRACE(value.toStdString());
    ASSERT_TRUE(
        h.router->goNamed(QStringLiteral("user"), {{QStringLiteral("screenName"), value}}, {}, {}));
    h.settle();
    auto* page = dynamic_cast<Probe*>(h.topContent());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->state.name, QStringLiteral("user"));
    EXPECT_EQ(page->state.pathParameters.value(QStringLiteral("screenName")), value);
    const auto match = h.router->table().matchLocation(h.router->table().namedLocation(
        QStringLiteral("user"), {{QStringLiteral("screenName"), value}}, {}));
    ASSERT_TRUE(match);
    EXPECT_EQ(match->pathParameters.value(QStringLiteral("screenName")), value);
  }
}

// Query keys and values come back whole, noncharacters and all.
TEST(Router, QueryParametersRoundTripWhateverTheyHold) {
  Harness h;
  const QString nonBmp = QString::fromUcs4(U"\U0007FFFF");
  const QString values[] = {QString(QChar(0xFFFF)),
                            QString(QChar(0xFDD0)) + QStringLiteral("x"),
                            nonBmp,
                            QStringLiteral("a=b&c"),
                            QStringLiteral("100% +1"),
                            QString()};
  int n = 0;
  for (const QString& value : values) {
    SCOPED_TRACE(value.toStdString());
    const Params query{{QStringLiteral("v"), value}, {nonBmp + QStringLiteral("k"), value}};
    // A page of its own each time, so no earlier page can answer.
    const QString screenName = QStringLiteral("x%1").arg(n++);
    ASSERT_TRUE(h.router->goNamed(QStringLiteral("user"),
                                  {{QStringLiteral("screenName"), screenName}}, query, {}));
    h.settle();
    auto* page = dynamic_cast<Probe*>(h.topContent());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->state.queryParameters, query);
  }
}

TEST(Router, LowerPagesAreBuiltOnlyWhenShown) {
  Harness h;
  h.built.clear();
  h.router->go(QStringLiteral("/a/user/u/status/9"));
  h.settle();
  // The home page already stood; of the new pages only the top one is built.
  EXPECT_EQ(h.built, QStringList{QStringLiteral("detail")});
  h.router->pop();
  h.settle();
  EXPECT_EQ(h.built, (QStringList{QStringLiteral("detail"), QStringLiteral("user")}));
}

TEST(Router, RedirectsAreFollowedAndStoppedAfterTheLimit) {
  for (int wanted : {5, 6}) {
    Harness h;
    // /a/loop/n sends on to n+1 until `wanted` redirects were made.
    h.redirect = [wanted](const RouterState& s) -> std::optional<QString> {
      if (s.name != QStringLiteral("loop")) return std::nullopt;
      const int n = s.pathParameters.value(QStringLiteral("n")).toInt();
      if (n >= wanted) return std::nullopt;
      return QStringLiteral("/a/loop/%1").arg(n + 1);
    };
    const bool ok = h.router->go(QStringLiteral("/a/loop/0"));
    h.settle();
    if (wanted == 5) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(h.router->location(), QStringLiteral("/a/loop/5"));
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(h.router->state().name, QStringLiteral("error"));
      EXPECT_TRUE(h.router->state().error.contains(QStringLiteral("too many redirects")));
    }
  }
}

TEST(Router, UnknownNamesAndLocationsShowTheErrorPage) {
  Harness h;
  h.router->goNamed(QStringLiteral("user"), {{QStringLiteral("screenName"), QStringLiteral("x")}});
  h.settle();
  QStringList logged;
  auto sub =
      platform::Logger::root().onRecord([&](const platform::LogRecord& r) { logged << r.message; });
  EXPECT_FALSE(h.router->goNamed(QStringLiteral("nope")));
  h.settle();
  auto* label = qobject_cast<QLabel*>(h.topContent());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("no route named nope"));
  ASSERT_EQ(logged.size(), 1);
  EXPECT_TRUE(logged[0].contains(QStringLiteral("no route named nope")));
  // Under the error page the location is what it was.
  h.router->pop();
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/a/user/x"));

  EXPECT_FALSE(h.router->go(QStringLiteral("/nowhere")));
  EXPECT_TRUE(h.router->pushNamed(QStringLiteral("nope")).isFinished());
  // A missing required value fails at the page, inside the event loop.
  EXPECT_TRUE(h.router->goNamed(QStringLiteral("needs")));
  h.settle();
  label = qobject_cast<QLabel*>(h.topContent());
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->text().contains(QStringLiteral("needs the parameter q")));
}

TEST(Router, BranchesKeepTheirStacks) {
  Harness h;
  h.router->goNamed(QStringLiteral("user"), {{QStringLiteral("screenName"), QStringLiteral("x")}});
  h.settle();
  h.router->goBranch(1);
  h.settle();
  EXPECT_EQ(h.router->currentBranch(), 1);
  EXPECT_EQ(h.router->location(), QStringLiteral("/search"));
  h.router->goBranch(0);
  h.settle();
  EXPECT_EQ(h.stack(), (QStringList{QStringLiteral("/a"), QStringLiteral("/a/user/x")}));
  // Again on the shown branch: back to its first page.
  h.router->goBranch(0, true);
  h.settle();
  EXPECT_EQ(h.stack(), QStringList{QStringLiteral("/a")});
}

// Pages opened from a branch stay in it, so back leads to where the user
// came from and the shown branch stays the one the user is in.
TEST(Router, PagesOpenedFromABranchStayInIt) {
  Harness h;
  h.router->goBranch(1);
  h.settle();
  const QFuture<QVariant> closed = h.router->push(QStringLiteral("/a/find/results?q=x"));
  h.settle();
  EXPECT_EQ(h.router->currentBranch(), 1);
  EXPECT_EQ(h.stack(), (QStringList{QStringLiteral("/search"), QStringLiteral("/a/find/results")}));
  EXPECT_EQ(h.router->state().queryParameters.value(QStringLiteral("q")), QStringLiteral("x"));
  h.router->push(QStringLiteral("/a/user/y"));
  h.settle();
  EXPECT_EQ(h.router->currentBranch(), 1);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(h.topContent(), &esc);
  QApplication::sendEvent(h.topContent(), &esc);
  h.settle();
  EXPECT_TRUE(closed.isFinished());
  EXPECT_EQ(h.router->currentBranch(), 1);
  EXPECT_EQ(h.router->location(), QStringLiteral("/search"));
  // The home branch was left alone.
  EXPECT_EQ(h.router->navigatorOf(0)->routes().size(), 1);

  // Going below the route the branch's first page stands for stays in the
  // branch, over that page; going there shows that page.
  h.router->goNamed(QStringLiteral("results"));
  h.settle();
  EXPECT_EQ(h.router->currentBranch(), 1);
  EXPECT_EQ(h.stack(), (QStringList{QStringLiteral("/search"), QStringLiteral("/a/find/results")}));
  h.router->goNamed(QStringLiteral("find"));
  h.settle();
  EXPECT_EQ(h.stack(), QStringList{QStringLiteral("/search")});
  EXPECT_EQ(h.router->location(), QStringLiteral("/search"));
  // Any other location of another branch is shown in its own branch.
  h.router->goNamed(QStringLiteral("user"), {{QStringLiteral("screenName"), QStringLiteral("x")}});
  h.settle();
  EXPECT_EQ(h.router->currentBranch(), 0);
  EXPECT_EQ(h.stack(), (QStringList{QStringLiteral("/a"), QStringLiteral("/a/user/x")}));
  // A branch's first page opens in its branch, pushed or gone to.
  h.router->push(QStringLiteral("/post"));
  h.settle();
  EXPECT_EQ(h.router->currentBranch(), 2);
  h.router->goBranch(1);
  h.router->goNamed(QStringLiteral("results"));
  h.settle();
  h.router->go(QStringLiteral("/post"));
  h.settle();
  EXPECT_EQ(h.router->currentBranch(), 2);
  h.router->goBranch(1);
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/a/find/results"));
}

TEST(Router, EscAndMouseBackPop) {
  Harness h;
  h.router->push(QStringLiteral("/a/user/x"));
  h.router->push(QStringLiteral("/a/user/y"));
  h.settle();
  ASSERT_EQ(h.nav()->routes().size(), 3);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(h.topContent(), &esc);  // from inside the page
  h.settle();
  EXPECT_EQ(h.nav()->routes().size(), 2);
  QMouseEvent back(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::BackButton,
                   Qt::BackButton, Qt::NoModifier);
  QApplication::sendEvent(h.topContent(), &back);
  h.settle();
  EXPECT_EQ(h.nav()->routes().size(), 1);
  EXPECT_EQ(h.router->location(), QStringLiteral("/a"));

  // A page that handles the back action itself is not popped.
  h.router->push(QStringLiteral("/a/guarded"));
  h.settle();
  auto* guarded = dynamic_cast<Interceptor*>(h.topContent());
  ASSERT_NE(guarded, nullptr);
  QApplication::sendEvent(h.nav(), &esc);
  h.settle();
  EXPECT_EQ(guarded->intercepted, 1);
  EXPECT_EQ(h.nav()->routes().size(), 2);
}

// Esc and the mouse's back button go back wherever the focus is in the
// window: beside the router (a navigation rail, say) or nowhere.
TEST(Router, BackIsHeardAnywhereInTheWindow) {
  Harness h;
  auto* beside = new QLabel(h.window.get());
  beside->show();
  h.router->push(QStringLiteral("/a/user/x"));
  h.router->push(QStringLiteral("/a/user/y"));
  h.settle();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(beside, &esc);
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/a/user/x"));
  QMouseEvent back(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::BackButton,
                   Qt::BackButton, Qt::NoModifier);
  QApplication::sendEvent(h.window.get(), &back);
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/a"));
  // Nothing left to go back to: the key goes on to the window.
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  again.ignore();
  QApplication::sendEvent(beside, &again);
  EXPECT_EQ(h.router->location(), QStringLiteral("/a"));
}

TEST(Router, FadeQueryChoosesTheFadeTransition) {
  Harness h;
  h.router->goNamed(QStringLiteral("user"), {{QStringLiteral("screenName"), QStringLiteral("x")}},
                    {{QStringLiteral("transition"), QStringLiteral("fade")}});
  EXPECT_NE(qobject_cast<qel::FadePageRoute*>(h.nav()->currentRoute()), nullptr);
  h.router->push(QStringLiteral("/a/user/y"));
  EXPECT_NE(qobject_cast<qel::SwipeBackPageRoute*>(h.nav()->currentRoute()), nullptr);
}
