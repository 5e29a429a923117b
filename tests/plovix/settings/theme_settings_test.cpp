/*
 * Checks how themes are chosen, edited, stored and removed, and how the font picker filters and
 * reports. Tests that need certain preferences write them to the store before start() returns the
 * provider container; pages and notifiers then act on that container, and the results are read
 * back from the store and the theme providers. Custom themes have no id of their own: the id is 10
 * plus the position in the stored list, so removing one renumbers those after it. The light and
 * the dark theme are stored as two separate ids, and the system brightness decides which is in
 * use.
 */
#include "plovix/components/home/widgets/home_tab_customization.h"
#include "plovix/components/settings/provider/custom_theme_provider.h"
#include "plovix/components/settings/provider/font_selection_provider.h"
#include "plovix/components/settings/widgets/custom_theme_page.h"
#include "plovix/components/settings/widgets/font_selection_page.h"
#include "plovix/components/settings/widgets/theme_settings_page.h"
#include "plovix/core/preferences/theme_preferences.h"
#include "qel/widgets/qel_button.h"
#include "settings_fixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace plovix;
using plovix_test::SettingsFixture;
using Theme = SettingsFixture;

// Apart from the name and the backgrounds the themes are identical, so tests tell them apart by
// name.
qel::VelkoThemeData theme(const QString& name,
                          std::vector<std::int64_t> backgrounds = {0xFF101010}) {
  return qel::VelkoThemeData(name, std::move(backgrounds), 0xFF202020, 0xFF303030, 0x20404040, 0,
                             0);
}

QString themeName(const platform::state::ProviderContainer& c) {
  return c.read(velkoThemeProvider).name;
}

// Theme names and card labels differ: id 0 is named "Fresh Sky" but labelled "Light Theme", and id
// 2 is "Mystic Night" but labelled "Dark Night Violet".
TEST_F(Theme, SwitchingTheSystemBrightnessSwitchesTheTheme) {
  store->setInt("lightThemeId", 0);
  store->setInt("darkThemeId", 2);
  auto& c = start();
  ThemeSettingsPage page(c);
  EXPECT_EQ(themeName(c), "Fresh Sky");
  colors->brightness_ = qel::Brightness::dark;
  // Setting the field tells nobody. The palette event sent to the application is what makes the
  // brightness be read again, and processEvents() lets the queued updates run.
  QEvent change(QEvent::ApplicationPaletteChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  QCoreApplication::processEvents();
  EXPECT_EQ(themeName(c), "Mystic Night");
  // The theme page follows: "Dark Night Violet" is the theme of this brightness now.
  const auto cards = page.cards();
  EXPECT_EQ(cards[2]->border(), ThemeCard::Border::primary);
  EXPECT_EQ(cards[0]->border(), ThemeCard::Border::divider);
  // A tap now chooses the dark theme.
  QTest::mouseClick(cards[1], Qt::LeftButton, {}, cards[1]->rect().center());
  EXPECT_EQ(store->getInt("darkThemeId"), 1);
  EXPECT_EQ(store->getInt("lightThemeId"), 0);
  colors->brightness_ = qel::Brightness::light;
  // sendEvent() leaves ownership with the caller, so the same event on the stack can be sent
  // twice.
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  QCoreApplication::processEvents();
  EXPECT_EQ(themeName(c), "Fresh Sky");
}

TEST_F(Theme, CardsShowTheirDisplayNamesAndMarks) {
  auto& c = start();
  ThemeSettingsPage page(c);
  const auto cards = page.cards();
  ASSERT_EQ(cards.size(), 3);
  EXPECT_EQ(cards[0]->options().label, "Light Theme");
  EXPECT_EQ(cards[1]->options().label, "Blue Serenity");
  EXPECT_EQ(cards[2]->options().label, "Dark Night Violet");
  // No ids are stored by this test, and theme 0 carries both marks.
  EXPECT_TRUE(cards[0]->options().isLight && cards[0]->options().isDark);
  EXPECT_EQ(cards[0]->border(), ThemeCard::Border::primary);
  // Tapping the theme in use stores it again.
  writes = 0;
  QTest::mouseClick(cards[0], Qt::LeftButton, {}, cards[0]->rect().center());
  // One write and not two, although the theme is both the light and the dark one.
  EXPECT_EQ(writes, 1);
}

// One notifier goes through the whole test, so each step starts from the state the last one left.
TEST_F(Theme, NotifierRules) {
  CustomThemeNotifier n(theme("start", {0xFF000001, 0xFF000002, 0xFF000003}));
  EXPECT_FALSE(n.modified());
  EXPECT_FALSE(n.canSaveTheme());
  struct Case {
    const char* name;
    bool valid;
  };
  // Letters, digits, spaces, "-" and "_" pass, even a single space; an empty name, other
  // punctuation and accented letters do not. A bad name is still taken over by rename() and merely
  // reported by validName().
  for (auto [name, valid] :
       {Case{"My theme-2_b", true}, Case{"", false}, Case{"a.b", false}, Case{"a:b", false},
        Case{"tema é", false}, Case{"[x]", false}, Case{" ", true}}) {
    n.rename(QString::fromUtf8(name));
    EXPECT_EQ(n.validName(), valid) << name;
  }
  n.rename("start");
  EXPECT_FALSE(n.modified()) << "back to the starting value";
  // The first of three moved to the end.
  n.reorderBackgroundColor(0, 2);
  EXPECT_EQ(n.state().backgroundColors(),
            (std::vector<std::int64_t>{0xFF000002, 0xFF000003, 0xFF000001}));
  // Three colours and two more reach the limit of five; a further call is ignored without an
  // error.
  n.addBackgroundColor();
  n.addBackgroundColor();
  EXPECT_EQ(n.state().backgroundColors().size(), 5u);
  EXPECT_EQ(n.state().backgroundColors()[4], 0xFF000001) << "a copy of the last one";
  EXPECT_FALSE(n.canAddBackgroundColor());
  n.addBackgroundColor();
  EXPECT_EQ(n.state().backgroundColors().size(), 5u);
  // Of the six calls four take effect, from five colours down to one. The last colour cannot be
  // removed, so the other two change nothing.
  for (int i = 0; i < 6; ++i) n.removeBackgroundColor(0);
  EXPECT_EQ(n.state().backgroundColors().size(), 1u);
  EXPECT_FALSE(n.canRemoveBackgroundColor());
  EXPECT_TRUE(n.canSaveTheme());
}

// The entry that cannot be parsed keeps its place in the list, so "third" stays theme 12 and does
// not become 11.
TEST_F(Theme, StartingValueByThemeId) {
  const QStringList stored{QString::fromUtf8(theme("first").toJson()), "not a theme",
                           QString::fromUtf8(theme("third").toJson())};
  const auto current = theme("Current");
  struct Case {
    std::optional<qint64> id;
    const char* name;
    std::optional<qint64> savedAs;
  };
  // An id without a readable custom theme behind it starts a new one with no id to save to: 11
  // does not parse, 13 is past the end of the list and 2 is a predefined theme.
  for (auto [id, name, savedAs] :
       {Case{std::nullopt, "new theme", std::nullopt}, Case{10, "first", 10}, Case{12, "third", 12},
        Case{11, "new theme", std::nullopt}, Case{13, "new theme", std::nullopt},
        Case{2, "new theme", std::nullopt}}) {
    const auto start = customThemeStart(id, stored, current);
    EXPECT_EQ(start.data.name(), name) << id.value_or(-1);
    EXPECT_EQ(start.themeId, savedAs) << id.value_or(-1);
  }
  EXPECT_EQ(customThemeStart(std::nullopt, stored, current).data.primaryColor(),
            current.primaryColor());
}

// Created, edited, chosen and deleted through the pages.
TEST_F(Theme, CustomThemeLifecycle) {
  store->setInt("lightThemeId", 1);
  store->setInt("darkThemeId", 2);
  auto& c = start();
  {
    CustomThemePage editor(c, std::nullopt);
    EXPECT_EQ(editor.nameField()->text(), "new theme");
    // The name is valid, but nothing has been changed yet.
    EXPECT_FALSE(editor.saveButton()->isEnabled());
    editor.nameField()->setText("");
    // The full stop makes the name invalid; the Backspace after it leaves "Mine", which can be
    // saved.
    QTest::keyClicks(editor.nameField(), "Mine.");
    EXPECT_FALSE(editor.nameError()->isHidden());
    QTest::keyClick(editor.nameField(), Qt::Key_Backspace);
    EXPECT_TRUE(editor.nameError()->isHidden());
    EXPECT_TRUE(editor.saveButton()->isEnabled());
    // 4 characters are there and 22 are typed; the field drops what goes beyond 20.
    QTest::keyClicks(editor.nameField(), "0123456789012345678901");
    EXPECT_EQ(editor.nameField()->text().size(), 20) << "at most 20 characters";
    editor.nameField()->setText("");
    QTest::keyClicks(editor.nameField(), "Mine");
    editor.notifier()->changePrimaryColor(0xFF112233);
    EXPECT_EQ(editor.colorRows()[0]->color(), 0xFF112233u);
    // A light platform with different ids: only the light theme changes.
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
  }
  ASSERT_EQ(c.read(customVelkoThemesProvider).size(), 1u);
  EXPECT_EQ(c.read(customVelkoThemesProvider)[0].name(), "Mine");
  // The first custom theme gets id 10, and the dark id keeps its old value because it differed
  // from the light one.
  EXPECT_EQ(store->getInt("lightThemeId"), 10);
  EXPECT_EQ(store->getInt("darkThemeId"), 2);
  EXPECT_EQ(themeName(c), "Mine");

  {
    CustomThemePage editor(c, 10);
    EXPECT_EQ(editor.nameField()->text(), "Mine");
    EXPECT_EQ(editor.notifier()->state().primaryColor(), 0xFF112233);
    // The new row is a copy of the single background, so index 1 exists before its colour is
    // changed.
    editor.notifier()->addBackgroundColor();
    ASSERT_EQ(editor.backgrounds()->rows().size(), 2);
    editor.notifier()->changeBackgroundColor(1, 0xFF445566);
    editor.save();
  }
  ASSERT_EQ(c.read(customVelkoThemesProvider).size(), 1u) << "edited in place";
  const auto edited = c.read(customVelkoThemesProvider)[0].backgroundColors();
  ASSERT_EQ(edited.size(), 2u);
  EXPECT_EQ(edited[1], 0xFF445566);

  ThemeSettingsPage page(c);
  auto cards = page.cards();
  // Three predefined cards come first, then the custom ones in stored order, which puts theme 10
  // at index 3.
  ASSERT_EQ(cards.size(), 4);
  EXPECT_EQ(cards[3]->options().label, "Mine");
  EXPECT_EQ(cards[3]->border(), ThemeCard::Border::primary);
  // With false the id goes to the dark theme. Both ids now point at theme 10, so the removal below
  // has to reset both.
  page.useAs(10, false);
  EXPECT_EQ(store->getInt("darkThemeId"), 10) << "chosen as the dark theme too";

  page.removeCustomTheme(10);
  // The page rebuilds its cards after the removal, so they are asked for again and the older list
  // is not used.
  QCoreApplication::processEvents();
  EXPECT_TRUE(c.read(customVelkoThemesProvider).empty());
  EXPECT_EQ(store->getInt("lightThemeId"), 0);
  EXPECT_EQ(store->getInt("darkThemeId"), 0);
  EXPECT_EQ(page.cards().size(), 3);
}

// "a", "b" and "c" are 10, 11 and 12. Without "b", "c" becomes 11, and a stored id above the
// removed one has to drop by one to mean the same theme.
TEST_F(Theme, RemovingAThemeMovesTheLaterOnesUp) {
  store->setStringList("customThemes", {QString::fromUtf8(theme("a").toJson()),
                                        QString::fromUtf8(theme("b").toJson()),
                                        QString::fromUtf8(theme("c").toJson())});
  store->setInt("lightThemeId", 12);
  store->setInt("darkThemeId", 1);
  auto& c = start();
  c.read(themePreferencesProvider.notifier())->removeCustomTheme(11);
  EXPECT_EQ(store->getInt("lightThemeId"), 11) << "\"c\" keeps being the light theme";
  EXPECT_EQ(store->getInt("darkThemeId"), 1);
  EXPECT_EQ(themeName(c), "c");
  writes = 0;
  // Two custom themes are left, 10 and 11, so 15 names none and nothing is written.
  c.read(themePreferencesProvider.notifier())->removeCustomTheme(15);
  EXPECT_EQ(writes, 0);
}

TEST_F(Theme, EqualIdsMakeANewThemeBothAndLeavingUnchangedAsksNothing) {
  auto& c = start();
  {
    CustomThemePage editor(c, 17);  // not a stored theme: a new one
    EXPECT_EQ(editor.themeId(), std::nullopt);
    editor.notifier()->changePrimaryColor(0xFF000000);
    // Modified means different from the starting value, not touched: setting the old colour again
    // clears it.
    editor.notifier()->changePrimaryColor(editor.notifier()->initial().primaryColor());
    EXPECT_FALSE(editor.notifier()->modified());
    EXPECT_TRUE(editor.interceptBack());
    EXPECT_TRUE(navigator->dialogs.empty()) << "nothing to discard";
    editor.notifier()->rename("Other");
    // The handler has to be in place before interceptBack() opens the dialog. Cancelling keeps the
    // edit, so the save that follows still stores "Other".
    navigator->onDialog = [](QWidget& dialog) {
      QTest::mouseClick(dialog.findChild<QAbstractButton*>("cancel"), Qt::LeftButton);
    };
    editor.interceptBack();
    EXPECT_EQ(navigator->dialogs.size(), 1u);
    editor.save();
  }
  EXPECT_EQ(store->getInt("lightThemeId"), 10);
  EXPECT_EQ(store->getInt("darkThemeId"), 10);
}

TEST_F(Theme, EditingStartsAnewOnlyWhenTheStoredThemesChange) {
  auto& c = start();
  CustomThemePage editor(c, std::nullopt);
  editor.notifier()->rename("Kept");
  // This changes a theme id but not the list of stored themes, so the edit survives. Adding a
  // theme changes the list, and the editor drops "Kept" for a new start.
  c.read(themePreferencesProvider.notifier())->setThemeId(1, std::nullopt);
  EXPECT_EQ(editor.nameField()->text(), "Kept");
  c.read(themePreferencesProvider.notifier())
      ->addCustomTheme(theme("elsewhere"), std::nullopt, false, false);
  EXPECT_EQ(editor.nameField()->text(), "new theme");
  EXPECT_FALSE(editor.notifier()->modified());
}

TEST_F(Theme, FontPickerSearchesAndReportsTheChoice) {
  class Catalogue : public qel::FontCatalogue {
   public:
    std::optional<qel::TextStyle> style(const QString&, const qel::TextStyle& base) const override {
      return base;
    }
    // The empty family is left out of the list; the lower-case one shows that the filter ignores
    // case while the catalogue's order is kept.
    QStringList families() const override { return {"Alpha Sans", "", "Beta Serif", "alpha mono"}; }
  };
  auto catalogue = std::make_shared<Catalogue>();
  FontSelectionNotifier n(*catalogue);
  EXPECT_EQ(n.state(), (QStringList{"Alpha Sans", "Beta Serif", "alpha mono"}));
  n.updateFilter("ALPHA");
  EXPECT_EQ(n.state(), (QStringList{"Alpha Sans", "alpha mono"}));
  n.updateFilter("zzz");
  EXPECT_TRUE(n.state().isEmpty());
  n.updateFilter("");
  EXPECT_EQ(n.state().size(), 3);

  // Declared before the page, whose callback holds a reference to it.
  QStringList reported;
  FontSelectionPage page(
      "display font", "", [&](const QString& f) { reported << f; }, catalogue);
  ASSERT_EQ(page.builtInCards().size(), 2);
  EXPECT_TRUE(page.builtInCards()[0]->selected() && page.builtInCards()[1]->selected());
  page.select("Beta Serif");
  EXPECT_FALSE(page.builtInCards()[0]->selected());
  page.search("zzz");
  EXPECT_TRUE(page.listed().isEmpty());
  EXPECT_EQ(page.builtInCards().size(), 2) << "the built-in fonts stay";
  EXPECT_TRUE(page.interceptBack());
  // Selecting, searching and leaving give one report between them.
  EXPECT_EQ(reported, QStringList{"Beta Serif"});
}

}  // namespace
