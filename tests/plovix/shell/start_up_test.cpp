// Start-up: the window's first geometry, the order of the steps and a failing
// step, the edition and the data folder, the app state and the splash page.
#include "plovix/components/application/start_up.h"

#include "platform/async/run_task.h"
#include "platform/window/window_control.h"
#include "plovix/components/splash/splash_page.h"
#include "plovix/components/webview/web_engine_check.h"
#include "plovix/global.h"
#include "shell_fixture.h"

#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace plovix;
using plovix::test::ShellFixture;

TEST(StartUp, WindowSizeRule) {
  struct Case {
    QSizeF current;
    QSize available;  // the screen's area free of panels
    QSize expected;
  } cases[] = {
      {{1280, 720}, {}, {800, 980}},            // the runner's size: resized
      {{900, 900}, {}, {800, 980}},             // square: resized as well
      {{700, 900}, {}, {700, 900}},             // taller than wide: kept
      {{std::nan(""), 500}, {}, {}},            // unknown: nothing to apply
      {{1280, 720}, {1920, 1050}, {800, 980}},  // fits: kept
      {{1280, 720}, {1280, 800}, {800, 800}},   // a 1280 x 800 screen
      {{1280, 720}, {1366, 740}, {800, 740}},   // 1366 x 768 with a panel
      {{1280, 720}, {640, 480}, {640, 480}},    // narrower than 800 as well
      {{700, 900}, {1280, 800}, {700, 800}},    // a kept size fits too
      {{std::nan(""), 500}, {1280, 800}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(startupWindowSize(c.current, c.available), c.expected)
        << c.current.width() << " on " << c.available.width() << "x" << c.available.height();
}

TEST(StartUp, CentringKeepsTheTitleBarOnScreen) {
  const QRect area(0, 0, 1600, 1200);
  EXPECT_EQ(platform::WindowControl::centeredIn({800, 980}, area), QPoint(400, 110));
  EXPECT_EQ(platform::WindowControl::centeredIn({800, 980}, QRect(10, 20, 1280, 720)),
            QPoint(250, 20));
}

TEST(StartUp, GeometryIsAppliedToTheWindow) {
  for (QSize start : {QSize(1280, 720), QSize(700, 900)}) {
    QWidget window;
    window.resize(start);
    platform::WindowControl control(&window);
    control.ensureInitialized();
    const QSize outer = control.size().toSize();  // the frame counts
    applyStartupGeometry(control);
    const QSize expected = (start.width() >= start.height() ? QSize(800, 980) : outer)
                               .boundedTo(window.screen()->availableGeometry().size());
    EXPECT_EQ(window.frameGeometry().size(), expected);
    EXPECT_EQ(window.frameGeometry().topLeft(),
              platform::WindowControl::centeredIn(expected, window.screen()->availableGeometry()));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Plovix"));
    EXPECT_TRUE(window.isVisible());
  }
}

TEST(StartUp, StepsRunInOrderAndTheFirstFailureEndsIt) {
  QStringList ran;
  QString shown;
  auto step = [&](const char* name, bool fail = false) {
    return StartUpStep{QString::fromLatin1(name), [&ran, name, fail] {
                         ran << QString::fromLatin1(name);
                         if (fail) throw std::runtime_error("cannot create the data folder /x");
                       }};
  };
  EXPECT_EQ(runStartUp({step("global"), step("window"), step("root")},
                       [&](const QString& t) { shown = t; }),
            0);
  EXPECT_EQ(ran, (QStringList{QStringLiteral("global"), QStringLiteral("window"),
                              QStringLiteral("root")}));
  ran.clear();
  EXPECT_EQ(runStartUp({step("global"), step("window", true), step("root")},
                       [&](const QString& t) { shown = t; }),
            1);
  EXPECT_EQ(ran, (QStringList{QStringLiteral("global"), QStringLiteral("window")}));
  EXPECT_EQ(shown, QStringLiteral("cannot create the data folder /x"));
}

// The web view's GL context is asked for before the application exists, from
// the platform the environment names; a headless run must not pay for it.
TEST(StartUp, WebEngineStartsOnlyOnAWindowingPlatform) {
  const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  const struct {
    const char* platform;
    bool starts;
  } cases[] = {{"", true},           {"xcb", true},      {"wayland", true},
               {"offscreen", false}, {"minimal", false}, {"offscreen:fontengine=freetype", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(webEngineCanStartOn(QString::fromUtf8(c.platform)), c.starts) << c.platform;
    qputenv("QT_QPA_PLATFORM", c.platform);
    EXPECT_EQ(webEngineCanStartInThisRun(), c.starts) << c.platform;
  }
  // Under the test's own platform the engine never starts.
  EXPECT_FALSE(webEngineCanStart());
  const auto restore = [](const char* name, const QByteArray& value) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  };
  restore("QT_QPA_PLATFORM", platform);
  restore("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
}

TEST(StartUp, EditionAndDataFolder) {
  EXPECT_TRUE(isMainEditionName(QStringLiteral("plovix")));
  EXPECT_FALSE(isMainEditionName(QStringLiteral("plovixmarks")));
  EXPECT_FALSE(isMainEditionName(QStringLiteral("plovixmarks.exe")));
  QTemporaryDir dir;
  const QByteArray old = qgetenv("ProgramData");
  qputenv("ProgramData", dir.path().toLocal8Bit());
  EXPECT_EQ(platform::runTask(getUserApplicationDocumentsDirectory()),
            dir.path() + QStringLiteral("/plovix"));
  qputenv("ProgramData", old);
}

TEST(AppState, StartWithoutSessionEndsOnTheCookieStartPage) {
  ShellFixture f;
  EXPECT_EQ(toString(f.shell->application().state()),
            QStringLiteral("ApplicationState.uninitialized"));
  f.start();
  EXPECT_EQ(f.shell->application().state(), ApplicationState::initialized);
  EXPECT_EQ(f.topName(), QStringLiteral("desktop_login_cookie"));
  EXPECT_EQ(f.router().state().queryParameters.value(QStringLiteral("transition")),
            QStringLiteral("fade"));
}

TEST(AppState, StartWithSessionEndsHomeWithoutTheIndicator) {
  ShellFixture f;
  f.startReady(true);
  EXPECT_EQ(f.topName(), QStringLiteral("home"));
  EXPECT_EQ(f.router().location(), QStringLiteral("/a?transition=fade"));
  f.advance(std::chrono::seconds(3));  // the splash timer finds its page gone
  EXPECT_EQ(f.topName(), QStringLiteral("home"));
}

TEST(AppState, RedirectOtherThanNullGoesToTheBareHome) {
  ShellFixture f;
  f.auth.storedSession = true;
  f.auth.acceptsWith =
      SignedInUser{QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("U"), {}};
  // The splash page hands its "redirect" to the initialisation.
  f.router().go(QStringLiteral("/a/splash?redirect=%2Fa%2Fsettings"));
  f.settle();
  EXPECT_EQ(f.router().location(), QStringLiteral("/a"));
}

TEST(AppState, TheRestoreStartsWithTheSplashAndThePageChangeWaitsForTheLoop) {
  ShellFixture f;
  Application app(f.auth);
  SplashPage page(app, f.clock, QStringLiteral("null"));
  // On its way before the page is shown or the event loop turns: the
  // window is shown and its first frame painted meanwhile.
  EXPECT_EQ(f.auth.restores, 1);
  page.resize(400, 400);
  page.show();
  // A restore that needed no wait still leaves the showing page alone.
  EXPECT_EQ(app.state(), ApplicationState::uninitialized);
  QApplication::processEvents();
  EXPECT_EQ(app.state(), ApplicationState::initialized);
  EXPECT_EQ(f.auth.restores, 1);
}

TEST(AppState, SplashIndicatorShowsAfterTwoSeconds) {
  ShellFixture f;
  Application slowApp(f.auth);  // never initialised: the splash stays
  SplashPage page(slowApp, f.clock, QStringLiteral("null"));
  page.resize(400, 400);
  page.show();
  f.advance(std::chrono::milliseconds(1999));
  EXPECT_FALSE(page.showLoading());
  f.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(page.showLoading());
}
