// Ways back and ways around in the program as the module starts it: pages
// opened from a rail destination stay in its branch, so Esc returns to the
// page the user came from and the rail keeps showing that branch; the
// bookmark-manager edition's way home; the window never narrower than the
// rail; F5 wherever the focus is.
#include "app_under_test.h"
#include "plovix/components/desktop/navigation_scaffold.h"
#include "plovix/components/user/widgets/user_page.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/tab_bar.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using plovix_test::AppUnderTest;
using qel::router::Params;

namespace {

plovix::NavigationScaffold* scaffoldOf(const AppUnderTest& t) { return t.app->shell().scaffold(); }

// A key as the window gets it: to the widget with the focus, else the window.
void pressKey(const AppUnderTest& t, Qt::Key key) {
  QWidget* window = t.app->window();
  QWidget* target = window->focusWidget() ? window->focusWidget() : window;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  t.settle();
}

void click(QWidget* w) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

// A page opened from a branch's first page: `open` opens it from there.
struct Case {
  const char* what;
  int destination;
  const char* first;
  const char* opened;
  std::function<void(AppUnderTest&)> open;
};

void tapTile(AppUnderTest& t, const char* name) {
  auto* tile = t.top()->findChild<QWidget*>(QString::fromLatin1(name));
  ASSERT_NE(tile, nullptr) << name;
  click(tile);
}

void push(AppUnderTest& t, const char* name, const Params& path, const Params& query = {}) {
  t.router().pushNamed(QString::fromLatin1(name), path, query);
}

const Params kList{{QStringLiteral("listId"), QStringLiteral("5")}};
const Params kListName{{QStringLiteral("name"), QStringLiteral("A list")}};
const Params kUser{{QStringLiteral("userId"), QStringLiteral("7")}};

}  // namespace

TEST(Navigation, PagesOpenedFromARailBranchStayInItAndEscLeadsBack) {
  const Case cases[] = {
      {"a search", 1, "mysearch", "all_search",
       [](AppUnderTest& t) {
         auto* field = t.top()->findChild<QLineEdit*>();
         ASSERT_NE(field, nullptr);
         field->setText(QStringLiteral("cats"));
         emit field->returnPressed();
       }},
      {"the cache page", 12, "mysetting", "clear", [](AppUnderTest& t) { tapTile(t, "clear"); }},
      {"a settings page gone to", 12, "mysetting", "theme_settings",
       [](AppUnderTest& t) { tapTile(t, "theme_settings"); }},
      {"the language page", 12, "mysetting", "locale_settings",
       [](AppUnderTest& t) { tapTile(t, "locale_settings"); }},
      {"a list timeline", 7, "mylist", "list_timeline",
       [](AppUnderTest& t) { push(t, "list_timeline", kList, kListName); }},
      {"followers", 11, "my", "followers", [](AppUnderTest& t) { push(t, "followers", kUser); }},
  };
  AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("home"));
  auto* rail = scaffoldOf(t);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rail->destinations()[c.destination]->click();
    t.settle();
    ASSERT_EQ(t.router().state().name, QString::fromLatin1(c.first));
    c.open(t);
    t.settle();
    EXPECT_EQ(t.router().state().name, QString::fromLatin1(c.opened));
    EXPECT_EQ(t.router().currentBranch(), c.destination);
    EXPECT_EQ(rail->selectedDestination(), c.destination);
    pressKey(t, Qt::Key_Escape);
    EXPECT_EQ(t.router().state().name, QString::fromLatin1(c.first));
    EXPECT_EQ(rail->selectedDestination(), c.destination);
  }
  // A list's members, from its timeline in the lists branch, lead back to it.
  rail->destinations()[7]->click();
  push(t, "list_timeline", kList, kListName);
  t.settle();
  push(t, "list_members", kList, kListName);
  t.settle();
  EXPECT_EQ(t.router().state().name, QStringLiteral("list_members"));
  EXPECT_EQ(rail->selectedDestination(), 7);
  pressKey(t, Qt::Key_Escape);
  EXPECT_EQ(t.router().state().name, QStringLiteral("list_timeline"));
  // Home's stack never saw any of them.
  rail->destinations()[0]->click();
  t.settle();
  EXPECT_EQ(t.router().state().name, QStringLiteral("home"));
  EXPECT_FALSE(t.router().canPop());
}

TEST(Navigation, TheTabEditorHasATitledBarWithAWayBack) {
  AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("home"));
  scaffoldOf(t)->destinations()[12]->click();
  t.settle();
  tapTile(t, "custom_home_tab_settings");
  t.settle();
  ASSERT_EQ(t.router().state().name, QStringLiteral("custom_home_tab_settings"));
  auto* bar = t.top()->findChild<qel::VelkoSliverAppBar*>();
  ASSERT_NE(bar, nullptr);
  auto* title = qobject_cast<qel::ElidedText*>(bar->title());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("Custom Home Tab"));
  ASSERT_NE(bar->leadingButton(), nullptr);
  click(bar->leadingButton());
  t.settle();
  EXPECT_EQ(t.router().state().name, QStringLiteral("mysetting"));
}

TEST(Navigation, TheBookmarkEditionLeadsHomeAndOffersNoTabEditor) {
  AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovixmarks")));
  t.waitForPage(QStringLiteral("home"));
  auto* rail = scaffoldOf(t);
  ASSERT_NE(rail->homeButton(), nullptr);
  EXPECT_TRUE(rail->homeButton()->isChecked());
  rail->destinations()[4]->click();  // settings
  t.settle();
  ASSERT_EQ(t.router().state().name, QStringLiteral("mysetting"));
  EXPECT_FALSE(rail->homeButton()->isChecked());
  // Its tabs are fixed: no entry leads to the main edition's editor.
  EXPECT_EQ(t.top()->findChild<QWidget*>(QStringLiteral("custom_home_tab_settings")), nullptr);
  EXPECT_NE(t.top()->findChild<QWidget*>(QStringLiteral("clear")), nullptr);
  rail->homeButton()->click();
  t.settle();
  EXPECT_EQ(t.router().currentBranch(), 0);
  EXPECT_EQ(t.router().state().name, QStringLiteral("home"));
  EXPECT_TRUE(rail->homeButton()->isChecked());
  EXPECT_EQ(rail->selectedDestination(), -1);
}

TEST(Navigation, TheWindowStaysWideEnoughForTheRail) {
  for (const char* edition : {"plovix", "plovixmarks"}) {
    SCOPED_TRACE(edition);
    AppUnderTest t;
    ASSERT_TRUE(t.start(QString::fromLatin1(edition)));
    t.waitForPage(QStringLiteral("home"));
    for (int width : {300, 449, 450, 900}) {
      t.app->window()->resize(width, 700);
      t.settle();
      EXPECT_GE(t.app->window()->width(), plovix::NavigationScaffold::kRailBreakpoint) << width;
      EXPECT_TRUE(scaffoldOf(t)->railShown()) << width;
    }
  }
}

// F5 reloads the timeline on screen wherever the focus is: on the window
// alone (after a click on an empty area) or on the router. A fresh program
// each time: a refresh still under way takes no second one.
TEST(Navigation, F5RefreshesTheTimelineOnScreenWhereverTheFocusIs) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  for (const char* focus : {"none", "router"}) {
    SCOPED_TRACE(focus);
    std::map<std::string, int> asked;
    AppUnderTest t;
    t.before = [&asked](const plovix_test::RecordedRequest& r) {
      const auto slash = r.path.rfind('/');
      ++asked[slash == std::string::npos ? r.path : r.path.substr(slash + 1)];
      return std::optional<plovix_test::ScriptedReply>();
    };
    ASSERT_TRUE(t.start(QStringLiteral("plovix")));
    t.waitForPage(QStringLiteral("home"));
    platform::waitUntil([&] {
      t.settle();
      return asked["HomeTimeline"] >= 1;
    });
    if (std::string(focus) == "router")
      t.router().setFocus();
    else if (QWidget* f = t.app->window()->focusWidget())
      f->clearFocus();
    const int before = asked["HomeTimeline"];
    pressKey(t, Qt::Key_F5);
    platform::waitUntil(
        [&] {
          t.settle();
          return asked["HomeTimeline"] > before;
        },
        std::chrono::seconds(5));
  }
}
