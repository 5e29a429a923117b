// The home pages inside the app shell: where the drawer's entries go, the
// back action with a page above, the bookmark-manager edition's routes, the
// bar's height and spacing boxes, and renders of the home page.
#include "home_fixture.h"
#include "plovix/components/home/widgets/home_app_bar.h"
#include "plovix/components/home/widgets/home_drawer.h"
#include "plovix/components/home/widgets/home_page.h"
#include "plovix/components/home/widgets/home_tab_customization.h"
#include "plovix/components/home/widgets/logout_dialog.h"
#include "plovix/components/home_zul/widgets/home_page_zulhaven.h"
#include "plovix/components/login/login.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "qel/l10n/l10n.h"
#include "qel/misc/app_theme.h"
#include "qel/theme/theme_scope.h"
#include "qel/theme/velko_theme.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/tab_bar.h"
#include "shell/shell_fixture.h"

#include <QDir>
#include <QLineEdit>

using namespace plovix;

namespace {

// Runs the signed-in app shell inside the base fixture's window and checks the route on top, the
// dialogs, the snack bars and the geometry after each step. Tests that need the shell call open()
// first; drawer() and tap() then work on whatever page is on top, so a home page has to be showing
// when they are used. The shell widget sits in the window's layout, so a test that starts over
// resets the shell before the window. The size and editor tests need no shell and place their
// widgets straight into the window.
struct HomeShell : plovix_test::HomeFixture {
  std::unique_ptr<plovix::test::ShellFixture> shell;

  void open(bool mainEdition = true, QSize size = {900, 760}) {
    signIn();
    shell = std::make_unique<plovix::test::ShellFixture>(mainEdition, size);
    // The layout makes the shell widget a child of the window, while the ShellFixture still holds
    // it.
    window->layout()->addWidget(shell->shell.get());
    window->resize(size);
    window->show();
    shell->startReady(true);
    settle();
    shell->settle();
  }
  // A Qt parent deletes its children, so the shell has to go while the window is still there;
  // otherwise the fixture would be left holding a deleted widget.
  ~HomeShell() override { shell.reset(); }
  // The drawer is page 0 of the home tab view in both editions. The result is null when the top
  // page is no HomePageFrame, or when page 0 is missing or of another type.
  HomeDrawer* drawer() const {
    auto* frame = dynamic_cast<HomePageFrame*>(shell->top());
    return frame ? qobject_cast<HomeDrawer*>(frame->tabView()->pages()->pages().value(0)) : nullptr;
  }
  // Finds the card by its visible title, then opens the entry of that title through openEntry()
  // instead of a mouse click. It needs a home page on top, because drawer() is used unchecked. It
  // returns right after opening, so the loop never goes on over the cards of a drawer that has
  // been left. A title on no card is a non-fatal failure.
  void tap(const QString& title) {
    for (QWidget* card : drawer()->entryCards())
      if (static_cast<qel::QelListTile*>(card)->titleText()->text() == title) {
        // Both editions' lists may hold the title: open it once (the
        // drawer is gone once its page is left).
        for (const DrawerEntry& e : drawerEntries() + drawerEntries2())
          if (e.title == title) {
            drawer()->openEntry(e);
            break;
          }
        shell->settle();
        return;
      }
    ADD_FAILURE() << "no entry " << title.toStdString();
  }
};

TEST_F(HomeShell, TheRouteHomeShowsTheHomePageAndTheDrawerOpensPages) {
  open();
  EXPECT_EQ(shell->topName(), "home");
  ASSERT_NE(dynamic_cast<HomePage*>(shell->top()), nullptr);
  struct Case {
    QString title, route;
    bool userId;
  };
  for (const Case& c : std::vector<Case>{{"Tweet", "compose", false},
                                         {"Search", "search", false},
                                         {"My Tweets", "mytweets_list", true},
                                         {"Lists", "list_show", true},
                                         {"Mute keyWord", "mutes_list_show", true},
                                         {"Settings", "settings", false}}) {
    SCOPED_TRACE(c.title.toStdString());
    // The tap of the round before left another page on top, and tap() needs the home page's
    // drawer.
    shell->router().goNamed("home");
    shell->settle();
    tap(c.title);
    EXPECT_EQ(shell->topName(), c.route);
    if (c.userId) {
      // These routes carry the signed-in user's id, which is 42 in this fixture.
      EXPECT_EQ(shell->router().state().pathParameters.value("userId"), "42");
    }
  }
}

TEST_F(HomeShell, TheLogoutDialogAnswersTrueOnlyForLogout) {
  std::vector<QVariant> answers;
  LogoutDialog dialog([&](QVariant answer) { answers.push_back(std::move(answer)); });
  ASSERT_NE(dialog.titleText(), nullptr);
  EXPECT_EQ(dialog.titleText()->text(), "really logout?");
  // At its own size the title shows whole above the buttons.
  open();
  // The dialog has no parent here, so it would not get the shell's theme by itself.
  qel::setTheme(&dialog, qel::themePtrOf(shell->shell.get()));
  // As the dialog route sizes it.
  const int width = dialog.sizeHint().width();
  dialog.resize(width, dialog.heightForWidth(width));
  dialog.show();
  settle();
  EXPECT_GE(dialog.titleText()->height(), dialog.titleText()->sizeHint().height());
  EXPECT_LE(dialog.titleText()->geometry().bottom(), dialog.actionBar()->geometry().top());
  QDir().mkpath("renders");
  dialog.grab().save("renders/logout_dialog.png");
  dialog.cancelButton()->click();
  dialog.logoutButton()->click();
  ASSERT_EQ(answers.size(), 2u);
  // Cancel answers with an invalid QVariant, not with false, so a caller has to look for true.
  EXPECT_FALSE(answers[0].isValid());
  EXPECT_EQ(answers[1], QVariant(true));
}

// Both editions' drawers end with the sign-out entry: it asks first, and
// only "logout" leaves for the sign-in page and ends the session.
TEST_F(HomeShell, TheDrawersSignOutAsksThenReturnsToTheSignInPage) {
  for (const bool mainEdition : {true, false}) {
    SCOPED_TRACE(mainEdition);
    open(mainEdition);
    // The provider holds a plain pointer into the current shell, so it is set again after each
    // open().
    container().read(logoutProvider.notifier())->setState(&shell->shell->logout());
    QString answer = "cancel";
    navigator->dialogs.clear();
    // The lambda holds answer by reference, so changing the string below changes which button the
    // next dialog gets clicked.
    navigator->onDialog = [&](QWidget& dialog) {
      EXPECT_NE(dynamic_cast<LogoutDialog*>(&dialog), nullptr);
      for (auto* b : dialog.findChildren<qel::QelButton*>())
        if (b->objectName() == answer) b->click();
    };
    tap("Logout");
    EXPECT_EQ(navigator->dialogs.size(), 1u);
    EXPECT_EQ(shell->topName(), "home");
    // One second is well past the 300 ms after which a real sign-out has run below, so a count of
    // 0 means cancelled and not merely pending.
    shell->advance(std::chrono::seconds(1));
    EXPECT_EQ(shell->auth.logouts, 0);

    answer = "logout";
    tap("Logout");
    EXPECT_EQ(navigator->dialogs.size(), 2u);
    EXPECT_EQ(shell->topName(), "desktop_login_cookie");
    EXPECT_EQ(shell->auth.logouts, 0);  // the page changes first
    shell->advance(std::chrono::milliseconds(300));
    EXPECT_EQ(shell->auth.logouts, 1);
    // The handler refers to answer, which ends with this round of the loop.
    navigator->onDialog = {};
    // Assigning a new fixture in open() would build it before the old one is destroyed; the reset
    // makes sure that only one exists at a time.
    shell.reset();
  }
}

TEST_F(HomeShell, BackPopsAPageAboveHomeWithoutTheMessage) {
  open();
  tap("Mentions");
  EXPECT_EQ(shell->topName(), "mentions");
  // back() gives true both for a popped page and for a press the home page's guard takes, so the
  // top route and the snack bar count have to tell them apart.
  EXPECT_TRUE(shell->router().back());
  shell->settle();
  EXPECT_EQ(shell->topName(), "home");
  const QString text = "press back again to exit plovix";
  EXPECT_EQ(snackBarsWith(text), 0u);
  EXPECT_TRUE(shell->router().back());  // on the home page: the guard answers
  EXPECT_EQ(snackBarsWith(text), 1u);
  EXPECT_EQ(shell->topName(), "home");
}

TEST_F(HomeShell, TheBookmarkManagerEditionHasItsOwnHomeAndNoCompose) {
  open(false);
  EXPECT_EQ(shell->topName(), "home");
  ASSERT_NE(dynamic_cast<HomePageZulhaven*>(shell->top()), nullptr);
  ASSERT_NE(drawer(), nullptr);
  for (QWidget* card : drawer()->entryCards())
    EXPECT_NE(static_cast<qel::QelListTile*>(card)->titleText()->text(), "Tweet");
  tap("Bookmarks");
  EXPECT_EQ(shell->topName(), "bookmark");
  // Passes when the push is refused or when it lands on some other page; the next check then rules
  // out compose on top in either case.
  EXPECT_FALSE(shell->router().pushNamed("compose").isValid() &&
               shell->topName() == QStringLiteral("compose"));
  EXPECT_NE(shell->topName(), "compose");
  // The tab editor's route is not offered either.
  EXPECT_FALSE(shell->router().goNamed("custom_home_tab_settings") &&
               dynamic_cast<HomePage*>(shell->top()) != nullptr);
}

TEST_F(HomeShell, TheBarHeightAndTheOffsetsFollowBottomAppBar) {
  // With the bar at the bottom the first offset is 0 and the second is the sum, 68 + 16 = 84. With
  // it at the top 58 becomes the first offset, the 16 plays no part and there is no second one.
  EXPECT_EQ(homeTimelineOffsets(68, 16, true), (HomeTimelineOffsets{0, 84}));
  EXPECT_EQ(homeTimelineOffsets(58, 16, false), (HomeTimelineOffsets{58, std::nullopt}));
  container();
  // QMargins takes left, top, right, bottom, so the top inset is 12 and the bottom one 30. The bar
  // adds the inset of the edge it sits on, plus half the base spacing.
  qel::setWindowInsets(window.get(), QMargins(0, 12, 0, 30));
  auto* probe = place(new QWidget);
  const double tab = qel::VelkoTab::height(probe);
  const double half = qel::spacingOf(probe).base / 2;
  EXPECT_DOUBLE_EQ(HomeAppBar::height(probe, true), tab + 30 + half);
  EXPECT_DOUBLE_EQ(HomeAppBar::height(probe, false), tab + 12 + half);
}

TEST_F(HomeShell, WithTheBarAtTheTopTheTabBarSitsAtTheTop) {
  // Stored before open(), so that the home page finds the value when it is built.
  store->setBool("bottomAppBar", false);
  open();
  auto* page = dynamic_cast<HomePage*>(shell->top());
  ASSERT_NE(page, nullptr);
  EXPECT_LT(page->tabView()->tabBar()->geometry().top(), 40);
  EXPECT_EQ(page->tabView()->bottomAppBar(), false);
}

// Renders of the home page in the light and dark theme and in Arabic,
// written into the build tree and checked for their layout facts.
TEST_F(HomeShell, RendersInLightDarkAndArabic) {
  QDir().mkpath(PLOVIX_HOME_RENDER_DIR);
  struct Case {
    const char* name;
    int theme;
    bool arabic;
  };
  for (const Case& c :
       std::vector<Case>{{"light", 0, false}, {"dark", 1, false}, {"arabic", 0, true}}) {
    SCOPED_TRACE(c.name);
    // The shell goes first as it lives in the window, then the scope, then the window, so each
    // round starts from nothing.
    shell.reset();
    scope = nullptr;
    window.reset();
    if (c.arabic) {
      ASSERT_NE(qel::AppLocalizationDelegate().load(qel::Locale{QStringLiteral("ar"), {}, {}}),
                nullptr);
      QLocale::setDefault(QLocale(QLocale::Arabic));
    }
    // Called for its side effect: it makes the window again after the reset above, and the next
    // line uses it.
    container();
    window->setLayoutDirection(c.arabic ? Qt::RightToLeft : Qt::LeftToRight);
    open();
    qel::setTheme(shell->shell.get(),
                  qel::VelkoTheme(predefinedThemeData()[c.theme], 0, true, {}, {}).themeData);
    shell->settle();
    auto* page = dynamic_cast<HomePage*>(shell->top());
    ASSERT_NE(page, nullptr);
    const QImage home = window->grab().toImage();
    home.save(QDir(PLOVIX_HOME_RENDER_DIR).filePath(QString("home_%1.png").arg(c.name)));
    // The tab bar: centred under the page, clear of the window's bottom edge.
    HomeTabBar* bar = page->tabView()->tabBar();
    // Both rectangles are mapped to the window, so they share their origin with the grabbed
    // picture and can be used to pick its pixels below.
    const QRect barRect(bar->mapTo(window.get(), QPoint(0, 0)), bar->size());
    const QRect pageRect(page->mapTo(window.get(), QPoint(0, 0)), page->size());
    EXPECT_NEAR(barRect.center().x(), pageRect.center().x(), 2);
    EXPECT_LT(barRect.bottom(), window->height());
    EXPECT_GT(barRect.top(), window->height() - 100);
    // The bar's box is drawn in the alternate card colour.
    const QColor boxColour = home.pixelColor(barRect.left() + 3, barRect.center().y());
    const QColor page0 = home.pixelColor(pageRect.center().x(), pageRect.top() + 5);
    EXPECT_NE(boxColour, page0);
    // The drawer, swiped in.
    page->tabView()->controller()->setAnimationValue(0);
    shell->settle();
    window->grab().save(
        QDir(PLOVIX_HOME_RENDER_DIR).filePath(QString("drawer_%1.png").arg(c.name)));
    if (c.arabic) {
      // The default locale is process-wide, so Arabic would leak into later tests if it were left
      // in place.
      QLocale::setDefault(QLocale(QLocale::English));
      qel::resetLocalisationForTesting();
    }
  }
}

// The tab editor and the icon dialog, to look at their glyphs and rows.
TEST_F(HomeShell, RendersTheTabEditorAndTheIconDialog) {
  QDir().mkpath(PLOVIX_HOME_RENDER_DIR);
  signIn();
  auto* page = place(new HomeTabCustomizationPage, {480, 400});
  qel::setTheme(window.get(), qel::VelkoTheme(predefinedThemeData()[0], 0, true, {}, {}).themeData);
  settle();
  // Nothing is stored for this user, so the editor shows the two default entries.
  ASSERT_EQ(page->editor()->cards().size(), 2);
  window->grab().save(QDir(PLOVIX_HOME_RENDER_DIR).filePath("tab_editor.png"));
  // Rows: icon button, name field, trailing button and handle on one line.
  auto* card = page->editor()->cards()[0];
  const int middle = card->nameField()->geometry().center().y();
  EXPECT_NEAR(card->trailingButton()->geometry().center().y(), middle, 3);
  EXPECT_LT(card->nameField()->geometry().right(), card->trailingButton()->geometry().left());

  HomeTabIconDialog dialog(HomeTabEntry{"1", HomeTabEntryType::list, "M", "Music", true},
                           [](const QString&) {});
  qel::setTheme(&dialog, qel::VelkoTheme(predefinedThemeData()[0], 0, true, {}, {}).themeData);
  dialog.resize(420, 520);
  dialog.show();
  settle();
  // One more than the 47 keys that the tab configuration test counts in MainHomeTabs::iconKeys().
  EXPECT_EQ(dialog.buttons().size(), 48);
  dialog.grab().save(QDir(PLOVIX_HOME_RENDER_DIR).filePath("icon_dialog.png"));
}

}  // namespace
