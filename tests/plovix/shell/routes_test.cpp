// The app's route table and redirects, and the navigation rail.
#include "platform/state/container.h"
#include "plovix/components/desktop/navigation_scaffold.h"
#include "plovix/components/widgets/video_player/video_autopause_observer.h"
#include "plovix/core/router/app_routes.h"
#include "plovix/core/router/redirect.h"
#include "plovix/core/router/route_observer.h"
#include "qel/animations/hero.h"
#include "shell_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <gtest/gtest.h>

using namespace plovix;
using plovix::test::saveRender;
using plovix::test::ShellFixture;
using qel::router::Params;
using qel::router::RouterState;

namespace {
// Every route name of the table with values for its path parameters.
const std::vector<std::pair<const char*, Params>> kRoutes = [] {
  // Path parameters are strings throughout, and a route gets the keys its pattern names: detail
  // and share_card need both userId and id, the list_ pages under list need listId alone.
  const Params user{{QStringLiteral("userId"), QStringLiteral("7")}};
  const Params list{{QStringLiteral("listId"), QStringLiteral("5")}};
  const Params status{{QStringLiteral("userId"), QStringLiteral("7")},
                      {QStringLiteral("id"), QStringLiteral("2")}};
  return std::vector<std::pair<const char*, Params>>{
      {"home", {}},
      {"splash", {}},
      {"login", {}},
      {"login_cookies", {}},
      {"desktop_login", {}},
      {"desktop_login_cookie", {}},
      {"mlogin", {}},
      {"webview", {}},
      {"about", {}},
      {"user", {{QStringLiteral("screenName"), QStringLiteral("example_user")}}},
      {"following", user},
      {"mytweets_list", user},
      {"bookmark", user},
      {"followers", user},
      {"list_show", user},
      {"black_list_show", user},
      {"mutes_list_show", user},
      {"user_timeline_filter", user},
      {"detail", status},
      {"share_card", status},
      {"mentions", {}},
      {"download_page", {}},
      {"home_timeline_filter", user},
      {"timeline_filter_creation", user},
      {"search", {}},
      {"all_search", {}},
      {"user_search", {}},
      {"tweet_search", {}},
      {"tweet_search_filter", {}},
      {"list_timeline", list},
      {"list_members", list},
      {"list_timeline_filter", list},
      {"settings", {}},
      {"media_settings", {}},
      {"theme_settings", {}},
      {"custom_theme", {}},
      {"display_settings", {}},
      {"font_selection", {}},
      {"general_settings", {}},
      {"ml_settings", {}},
      {"translate_settings", {}},
      {"locale_settings", {}},
      {"custom_home_tab_settings", {}},
      {"clear", {}},
      {"mysearch", {}},
      {"compose", {}},
      {"mymentions", {}},
      {"mytweetslist", {}},
      {"mybookmark", {}},
      {"mylikes", {}},
      {"mylist", {}},
      {"mydownloadpage", {}},
      {"myblack", {}},
      {"mymutes", {}},
      {"my", {}},
      {"mysetting", {}}};
}();

// Fills in fullPath and leaves the other fields at their defaults, so a redirect seen in the table
// below can come only from the path and the two statuses passed beside it.
RouterState at(const char* fullPath) {
  RouterState s;
  s.fullPath = QString::fromLatin1(fullPath);
  return s;
}

}  // namespace

// One shell visits all the names in turn, so each page is opened on top of whatever state the
// previous one left in the router.
TEST(AppRoutes, EveryNameResolvesToItsPage) {
  ShellFixture f;
  // Signed in, because the redirect would otherwise answer a location such as /a/settings with
  // /a/desktop_login and topName() would report desktop_login.
  f.startReady(true);
  for (const auto& [name, params] : kRoutes) {
    const QString n = QString::fromLatin1(name);
    Params query;
    if (n == QStringLiteral("webview"))
      query.insert(QStringLiteral("initialUrl"), QStringLiteral("https://example.com/"));
    // The prefix matches list_show, list_timeline, list_members and list_timeline_filter. Names
    // with "list" further in, such as black_list_show and mytweets_list, get no query.
    if (n.startsWith(QStringLiteral("list_")))
      query.insert(QStringLiteral("name"), QStringLiteral("L"));
    EXPECT_TRUE(f.router().goNamed(n, params, query)) << name;
    f.settle();
    EXPECT_EQ(f.topName(), n) << name;
    // ASSERT leaves the test at the first empty page, while the EXPECTs above report a wrong name
    // and let the loop go on to the next route.
    ASSERT_NE(f.top(), nullptr) << name;
  }
}

// Both routes take the same userId, so only their path patterns can tell them apart. Going to a
// name turns it into a location and matches that location back to a route; with equal locations
// one of the two names could not come back from the round trip.
TEST(AppRoutes, TheTwoFilterRoutesHaveTheirOwnLocations) {
  ShellFixture f;
  f.startReady(true);
  const Params user{{QStringLiteral("userId"), QStringLiteral("7")}};
  const auto& table = f.router().table();
  EXPECT_NE(table.namedLocation(QStringLiteral("user_timeline_filter"), user, {}),
            table.namedLocation(QStringLiteral("home_timeline_filter"), user, {}));
  f.router().goNamed(QStringLiteral("home_timeline_filter"), user);
  f.settle();
  EXPECT_EQ(f.topName(), QStringLiteral("home_timeline_filter"));
  f.router().goNamed(QStringLiteral("user_timeline_filter"), user);
  f.settle();
  EXPECT_EQ(f.topName(), QStringLiteral("user_timeline_filter"));
}

// The router's state is read straight after go(), without settling: matching happens inside the
// call, and it is the page's widgets that need settle().
TEST(AppRoutes, LocationsOpenTheirPagesWithParameters) {
  ShellFixture f;
  f.startReady(true);
  f.router().go(QStringLiteral("/a/user/example_user"));
  EXPECT_EQ(f.router().state().name, QStringLiteral("user"));
  EXPECT_EQ(f.router().state().pathParameters.value(QStringLiteral("screenName")),
            QStringLiteral("example_user"));
  f.router().go(QStringLiteral("/a/user/1/status/2"));
  EXPECT_EQ(f.router().state().name, QStringLiteral("detail"));
  // A location given as text carries path and query values but no extra object, so the detail page
  // opened this way has only its two ids to work from.
  EXPECT_FALSE(f.router().state().extra.has_value());
  // A required query value that is missing: the page cannot be built.
  f.router().goNamed(QStringLiteral("webview"));
  f.settle();
  // The name still resolves and top() is not null here: a plain QLabel takes the place of the
  // page's own widget, which is why the class name is compared.
  EXPECT_EQ(f.top()->metaObject()->className(), QStringLiteral("QLabel"));
}

TEST(AppRoutes, RedirectRule) {
  using A = ApplicationState;
  using S = AuthenticationStatus;
  // The value of redirect is the four letters "null", not an absent value; the start-up test below
  // reads it back as that string.
  const QString splash = QStringLiteral("/a/splash?transition=fade&redirect=null");
  const QString login = QStringLiteral("/a/desktop_login");
  // A nullopt result means the location stands. While uninitialized, a path other than the splash
  // goes to the splash, even when authenticated, as the second row shows. Once initialized,
  // anything short of authenticated goes to sign-in, awaitingAuthentication included, unless the
  // path is itself one of the sign-in pages; sending those on as well would keep a user from ever
  // choosing another way to sign in.
  struct Case {
    const char* fullPath;
    A app;
    S auth;
    std::optional<QString> expected;
  } cases[] = {
      {"/a/splash", A::uninitialized, S::unauthenticated, std::nullopt},
      {"/a", A::uninitialized, S::authenticated, splash},
      {"/a/settings", A::uninitialized, S::unauthenticated, splash},
      {"/a", A::initialized, S::unauthenticated, login},
      {"/mysearch", A::initialized, S::awaitingAuthentication, login},
      {"/a/login_cookies", A::initialized, S::unauthenticated, std::nullopt},
      {"/a/desktop_login_cookie", A::initialized, S::unauthenticated, std::nullopt},
      {"/a/login", A::initialized, S::unauthenticated, std::nullopt},
      {"/a/mlogin", A::initialized, S::unauthenticated, std::nullopt},
      {"/a", A::initialized, S::authenticated, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(handleRedirect(at(c.fullPath), c.app, c.auth), c.expected) << c.fullPath;
}

TEST(AppRoutes, StartRedirectsToTheSplashAndSignedOutUsersToSignIn) {
  ShellFixture f;
  // Before the splash page's work has run, the first location is the splash.
  f.shell->start();
  // The shell's own start() was called above, not the fixture's, because the fixture's settles
  // afterwards and would let the splash page finish before it could be seen.
  EXPECT_EQ(f.topName(), QStringLiteral("splash"));
  EXPECT_EQ(f.router().state().queryParameters,
            (Params{{QStringLiteral("transition"), QStringLiteral("fade")},
                    {QStringLiteral("redirect"), QStringLiteral("null")}}));
  f.settle();
  // The splash is done by now, so the app is initialized with nobody signed in: settings is asked
  // for and the redirect answers with desktop_login.
  f.router().goNamed(QStringLiteral("settings"));
  f.settle();
  EXPECT_EQ(f.topName(), QStringLiteral("desktop_login"));
}

TEST(AppRoutes, BookmarkEditionHasNoCompose) {
  ShellFixture f(false);
  f.startReady(true);
  // Kept so that the end of the test can show that the error page was an entry of its own on the
  // stack, and that going back removes it and nothing else.
  const QString before = f.router().location();
  f.router().pushNamed(QStringLiteral("compose"));
  f.settle();
  EXPECT_EQ(f.topName(), QStringLiteral("error"));
  f.router().back();
  f.settle();
  EXPECT_EQ(f.router().location(), before);
  // Home is one branch and the rail's five destinations stand for the other five, 1 + 5 = 6.
  EXPECT_EQ(f.router().branchCount(), 6);
}

TEST(DesktopRail, ShownFromFourHundredFiftyPixels) {
  // 450 and 449 sit on either side of the limit; 1000 and 400 are the sizes that get a picture.
  // The size is a constructor argument, so each width needs a shell of its own.
  for (int width : {1000, 450, 449, 400}) {
    ShellFixture f(true, {width, 700});
    f.startReady(true);
    auto* scaffold = f.shell->scaffold();
    ASSERT_NE(scaffold, nullptr);
    EXPECT_EQ(scaffold->objectName(), QStringLiteral("PlovixScaffoldWithNestedNavigation"));
    EXPECT_EQ(scaffold->railShown(), width >= 450) << width;
    // The count is the same at every width: hiding the rail does not take its buttons away.
    EXPECT_EQ(scaffold->destinations().size(), 13);
    // saveRender exists only when PLOVIX_SHELL_RENDER_DIR is defined, so the build of this file
    // has to define it.
    if (width == 1000 || width == 400)
      saveRender(f.shell.get(), QStringLiteral("rail_%1.png").arg(width));
    if (width == 1000) {
      EXPECT_GE(scaffold->rail()->width(), 72);
    } else if (width == 400) {
      // A page that insisted on a larger minimum width could push the window wider than the 400
      // asked for.
      EXPECT_EQ(f.top()->window()->width(), 400);
      EXPECT_EQ(f.router().width(), 400);  // the branch fills the window
    }
  }
}

TEST(DesktopRail, DestinationsSwitchBranchesAndKeepStacks) {
  ShellFixture f;
  f.startReady(true);
  auto* scaffold = f.shell->scaffold();
  EXPECT_EQ(scaffold->selectedDestination(), 0);
  f.router().goNamed(QStringLiteral("settings"));
  f.settle();
  scaffold->destinations()[1]->click();  // search
  f.settle();
  // In this edition destination 1 opens branch 1; in the bookmark edition the same index opens
  // branch 2.
  EXPECT_EQ(f.router().currentBranch(), 1);
  EXPECT_EQ(scaffold->selectedDestination(), 1);
  EXPECT_EQ(f.topName(), QStringLiteral("mysearch"));
  scaffold->destinations()[0]->click();
  f.settle();
  EXPECT_EQ(f.topName(), QStringLiteral("settings"));  // the home stack was kept
  // The same button does two things: from another branch it brings back that branch's stack as it
  // was, and when its branch is already showing it returns the stack to the first page.
  scaffold->destinations()[0]->click();                // again: back to its first page
  f.settle();
  EXPECT_EQ(f.topName(), QStringLiteral("home"));
  // Signed out, the user destination is the account icon.
  EXPECT_FALSE(scaffold->destinations()[11]->text().isEmpty());
}

// Home has no button on this rail, so the indices are shifted by one: button 1 opens branch 2, and
// selectedDestination() has to shift back, 2 - 1 = 1.
TEST(DesktopRail, BookmarkEditionRailStandsForTheBranchesAfterHome) {
  ShellFixture f(false);
  f.startReady(true);
  auto* scaffold = f.shell->scaffold();
  EXPECT_EQ(scaffold->objectName(), QStringLiteral("ZulhavenScaffoldWithNestedNavigation"));
  ASSERT_EQ(scaffold->destinations().size(), 5);
  scaffold->destinations()[1]->click();
  f.settle();
  EXPECT_EQ(f.router().currentBranch(), 2);
  EXPECT_EQ(f.topName(), QStringLiteral("mybookmark"));
  EXPECT_EQ(scaffold->selectedDestination(), 1);
}

TEST(AppRoutes, TheAppsRouteObserversHearThePagesOfEveryBranch) {
  // Declared before the container, which keeps a pointer to it, so that the clock is destroyed
  // after it.
  platform::VirtualClock clock;
  platform::state::ProviderContainer container(platform::state::ContainerOptions{{}, {}, &clock});
  auto observers = appRouteObservers(container);
  ASSERT_EQ(observers.size(), 3u);
  // The order of the list is part of what is checked: route observer, video observer, hero
  // controller. The first two must be the container's own instances, or a view subscribing through
  // the container would hear nothing from the shell.
  EXPECT_EQ(observers[0], container.read(routeObserver));
  EXPECT_EQ(observers[1], container.read(videoAutoPauseObserver));
  EXPECT_NE(dynamic_cast<qel::HeroController*>(observers[2].get()), nullptr);
  struct Counter : qel::NavigatorObserver {
    int pushes = 0;
    void didPush(qel::Route*, qel::Route*) override { ++pushes; }
  };
  auto counter = std::make_shared<Counter>();
  observers.push_back(counter);
  // The two null arguments make the fixture fall back on its own fake session and clock. The list
  // is copied, so the counter stays reachable from here.
  ShellFixture f(true, {1000, 800}, {}, nullptr, nullptr, observers);
  f.startReady(true);
  // A view subscribed for the home page hears when the page above it closes.
  struct Recorder : qel::RouteAware {
    int uncovered = 0;
    void didPopNext() override { ++uncovered; }
  } recorder;
  // The subscription is for the route now on top of branch 0, so it has to be made before settings
  // is pushed over it.
  container.read(routeObserver)->subscribe(&recorder, f.router().navigatorOf(0)->currentRoute());
  f.router().pushNamed(QStringLiteral("settings"));
  f.settle();
  // Being covered is a different event from being uncovered, so the push leaves the count at zero.
  EXPECT_EQ(recorder.uncovered, 0);
  f.router().back();
  f.settle();
  EXPECT_EQ(recorder.uncovered, 1);
  // The observer was given a plain pointer to a local object, so it must let go before the
  // recorder leaves scope.
  container.read(routeObserver)->unsubscribe(&recorder);
  // Another branch's pages are seen too.
  const int before = counter->pushes;
  f.shell->scaffold()->destinations()[1]->click();
  f.settle();
  EXPECT_GT(counter->pushes, before);
}
