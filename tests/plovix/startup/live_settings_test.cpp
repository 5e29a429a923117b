// The program's open pages follow the user's settings at once: a new theme
// recolours the home tab bar, a new language renames the home tabs and the
// drawer and the cards' times, without a restart.
#include "app_under_test.h"
#include "plovix/components/home/widgets/home_drawer.h"
#include "plovix/components/home/widgets/home_page.h"
#include "plovix/components/home/widgets/home_tab_view.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/components/user/widgets/user_page.h"
#include "plovix/core/preferences/theme_preferences.h"
#include "plovix/core/preferences/translate_preferences.h"
#include "qel/l10n/l10n.h"
#include "qel/misc/app_theme.h"
#include "qel/theme/theme_scope.h"
#include "qel/theme/velko_theme.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/tab_bar.h"
#include "widget_render.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

#include <filesystem>

using namespace plovix;
using plovix_test::AppUnderTest;

namespace {

// The language reaches the whole application: set it back for the next test.
struct LanguageReset {
  ~LanguageReset() {
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    qel::resetLocalisationForTesting();
  }
};

HomePage* openHome(AppUnderTest& t) {
  t.waitForPage(QStringLiteral("home"));
  auto* home = dynamic_cast<HomePage*>(t.top());
  if (home) t.app->window()->resize(800, 980);
  t.settle();
  return home;
}

// The tab of the selected entry ("For You" at start).
qel::VelkoTab* selectedTab(HomePage* home) {
  HomeTabView* view = home->tabView();
  qel::VelkoTabScope* scope = view->tabBar()->tabBar()->scopeAt(view->controller()->index());
  return scope ? scope->findChild<qel::VelkoTab*>() : nullptr;
}

QStringList tabNames(HomePage* home) {
  QStringList names;
  for (const HomeTabItem& item : home->tabView()->items()) names << item.name;
  return names;
}

QStringList drawerTitles(HomePage* home) {
  QStringList titles;
  auto* drawer = qobject_cast<HomeDrawer*>(home->tabView()->pages()->pages().value(0));
  if (!drawer) return titles;
  for (QWidget* card : drawer->entryCards())
    titles << static_cast<qel::QelListTile*>(card)->titleText()->text();
  return titles;
}

}  // namespace

TEST(LiveSettings, TheHomeTabBarTakesEachThemeChosen) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  HomePage* home = openHome(t);
  ASSERT_NE(home, nullptr);
  platform::state::ProviderContainer& c = t.container();
  const auto themes = c.read(predefinedThemesProvider);
  ASSERT_GE(themes.size(), 3);
  // From the start, before any choice: the theme the program opened with.
  const qel::VelkoTheme& first = c.read(velkoThemeProvider);
  EXPECT_EQ(qel::alternateCardColorOf(home->tabView()->tabBar()), first.colors.alternateCardColor);
  EXPECT_EQ(qel::backgroundColorsOf(home), first.colors.backgroundColors);
  // "Dark Night Violet", then "Fresh Sky" again, in both modes.
  for (const qint64 id : {2, 1, 0}) {
    SCOPED_TRACE(themes[static_cast<int>(id)].name.toStdString());
    c.read(themePreferencesProvider.notifier())->setThemeId(id, id);
    t.settle();
    const qel::Argb primary = themes[static_cast<int>(id)].colors.primary;
    qel::VelkoTab* tab = selectedTab(home);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->colors().card, primary);
    EXPECT_EQ(qel::themeOf(tab).colorScheme.primary, primary) << "the bar sits under the theme";
    // The bar's box and the page's background are the app theme's own, not
    // the kit theme's stand-ins (a see-through card colour for the box).
    const qel::VelkoTheme& chosen = themes[static_cast<int>(id)];
    EXPECT_EQ(qel::alternateCardColorOf(home->tabView()->tabBar()),
              chosen.colors.alternateCardColor);
    EXPECT_EQ(qel::backgroundColorsOf(home), chosen.colors.backgroundColors);
    if (id == 2)
      plovix_test::saveRender(*t.app->window(), QStringLiteral(PLOVIX_RENDER_DIR),
                              QStringLiteral("home_dark_night_violet"));
  }
}

TEST(LiveSettings, AChosenLanguageRenamesTheOpenHomeTabsAndDrawer) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  LanguageReset reset;
  AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  HomePage* home = openHome(t);
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(tabNames(home), (QStringList{QStringLiteral("For You"), QStringLiteral("Following")}));
  ASSERT_TRUE(drawerTitles(home).contains(QStringLiteral("Settings")));

  // A card's time on screen, "… ago" in English.
  platform::waitUntil([&] {
    t.settle();
    return home->findChild<QLabel*>(QStringLiteral("tweetTime")) != nullptr;
  });
  QPointer<QLabel> time = home->findChild<QLabel*>(QStringLiteral("tweetTime"));
  const QString englishTime = time->text();
  EXPECT_TRUE(englishTime.contains(QStringLiteral("ago"))) << englishTime.toStdString();

  platform::state::ProviderContainer& c = t.container();
  c.read(localePreferencesProvider.notifier())->setLocaleLanguage(QStringLiteral("DE"));
  t.settle();
  EXPECT_EQ(dynamic_cast<HomePage*>(t.top()), home) << "the same page, not a new one";
  ASSERT_TRUE(time);
  EXPECT_NE(time->text(), englishTime);
  EXPECT_TRUE(time->text().startsWith(QStringLiteral("vor "))) << time->text().toStdString();
  const QStringList german{QString::fromUtf8("Für dich"), QStringLiteral("Folge ich")};
  EXPECT_EQ(tabNames(home), german);
  EXPECT_TRUE(drawerTitles(home).contains(qel::S::current().settings()));
  EXPECT_FALSE(drawerTitles(home).contains(QStringLiteral("Settings")));

  c.read(localePreferencesProvider.notifier())->setLocaleLanguage(QStringLiteral("US"));
  t.settle();
  EXPECT_EQ(tabNames(home), (QStringList{QStringLiteral("For You"), QStringLiteral("Following")}));
}

// The user page's header (counts, joined date, relationship) takes the new
// language too, not only its tabs.
TEST(LiveSettings, AChosenLanguageRetextsTheOpenUserPagesHeader) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  LanguageReset reset;
  AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  ASSERT_NE(openHome(t), nullptr);
  t.router().pushNamed(QStringLiteral("user"),
                       {{QStringLiteral("screenName"), QStringLiteral("someone")}});
  UserPageContent* content = nullptr;
  platform::waitUntil([&] {
    t.settle();
    auto* page = t.app->window()->findChild<UserPage*>();
    content = page ? page->content() : nullptr;
    return content && content->followersCount();
  });
  // The joined date and the follower count, as shown.
  auto headerText = [&] {
    QStringList texts;
    for (const char* name : {"joined", "UserPageFollowers"})
      if (auto* part = content->findChild<QWidget*>(QString::fromLatin1(name))) {
        for (auto* label : part->findChildren<QLabel*>()) texts << label->text();
        for (auto* text : part->findChildren<qel::ElidedText*>()) texts << text->text();
      }
    return texts.join(QLatin1Char('|'));
  };
  const QString english = headerText();
  ASSERT_FALSE(english.isEmpty());

  t.container().read(localePreferencesProvider.notifier())->setLocaleLanguage(QStringLiteral("DE"));
  t.settle();
  ASSERT_TRUE(content->followersCount());
  const QString german = headerText();
  EXPECT_TRUE(english.contains(QStringLiteral("Joined"))) << english.toStdString();
  EXPECT_TRUE(german.contains(qel::S::current().joined())) << german.toStdString();
  EXPECT_FALSE(german.contains(QStringLiteral("Joined"))) << german.toStdString();
  EXPECT_FALSE(german.contains(QStringLiteral("December"))) << german.toStdString();
  EXPECT_TRUE(german.contains(QStringLiteral("Follower"))) << german.toStdString();
}
