/*
 * These tests check that the settings pages show, store and reload preferences, and that their
 * sliders, dialogs and language handling behave. A table of controls drives two tests: one changes
 * each control and reads it back from a reopened store, the other starts from a value of the wrong
 * type. The remaining tests build single pages or widgets and act on them through clicks, slider
 * actions or a dialog handler set on the fake navigator. That handler must be in place before the
 * dialog is opened. The fixture's write counter is reset just before the action under test, so
 * that only its writes count.
 */
#include "platform/state/provider_scope.h"
#include "plovix/components/settings/widgets/language_pages.h"
#include "plovix/components/settings/widgets/media_display_pages.h"
#include "plovix/components/settings/widgets/settings_frame.h"
#include "plovix/components/settings/widgets/settings_page.h"
#include "plovix/components/settings/widgets/theme_settings_page.h"
#include "plovix/core/preferences/translate_preferences.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/expansion_card.h"
#include "qel/widgets/list_tile.h"
#include "settings_fixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using namespace plovix;
using platform::PreferenceKind;
using platform::state::ProviderContainer;
using plovix_test::SettingsFixture;
using Pages = SettingsFixture;

// What a control shows, as text: "true"/"false" for a switch, the value of
// a slider, the chosen value of a radio group.
using Shown = std::function<QString(QWidget*)>;
using Act = std::function<void(QWidget*)>;
using Build = std::function<QWidget*(ProviderContainer&)>;

// Turns a page type into a factory, so that one table can hold different pages. The caller owns
// the widget returned.
template <class Page>
Build page() {
  return [](ProviderContainer& c) -> QWidget* { return new Page(c); };
}

// The cast is checked, so a table row that pairs a control with the wrong page is reported as a
// failure.
template <class Page>
Page* as(QWidget* w) {
  auto* p = dynamic_cast<Page*>(w);
  EXPECT_NE(p, nullptr);
  return p;
}

// Both functions look the row up anew from the widget passed in, because the same pair is used on
// the page built before the restart and on the one built after it.
template <class Page>
std::pair<Act, Shown> switchAt(int index, QList<SettingsSwitch*> (Page::*rows)() const) {
  return {[index, rows](QWidget* w) {
            // A tap anywhere on the row.
            auto* tile = (as<Page>(w)->*rows)()[index]->tile();
            QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
          },
          [index, rows](QWidget* w) -> QString {
            return (as<Page>(w)->*rows)()[index]->value() ? "true" : "false";
          }};
}

// Takes the slider through every position from its minimum to the value while it is held down. For
// the scroll speed that is -20 to 30, 51 positions, yet the test allows a single write, so storing
// has to wait for the release.
template <class Page>
std::pair<Act, Shown> sliderTo(int value, StepSlider* (Page::*slider)() const) {
  return {[value, slider](QWidget* w) {
            auto* s = (as<Page>(w)->*slider)();
            // Dragged across steps, then let go: one value handed on.
            s->slider()->setSliderDown(true);
            for (int v = s->slider()->minimum(); v <= value; ++v) s->slider()->setSliderPosition(v);
            s->slider()->setSliderDown(false);
          },
          [slider](QWidget* w) -> QString {
            return QString::number((as<Page>(w)->*slider)()->slider()->value());
          }};
}

// The radio's object name carries its row's value, such as "deepl" or "en"; an empty string means
// none is selected. isHidden() looks at the radio's own state, so this also works on a page that
// was never shown.
QString selectedRadio(QWidget* w) {
  for (auto* radio : w->findChildren<qel::QelRadioTileBase*>())
    // Rows replaced are hidden until they are deleted.
    if (!radio->isHidden() && radio->radio()->selected()) return radio->objectName();
  return {};
}

// One table row: where a control lives, how to change it and what it must show. before and after
// have to differ, or a control that does nothing would pass.
struct ControlCase {
  const char* name;
  // Can differ from the name: scrollSpeed is stored under scroll_speed.
  const char* key;
  PreferenceKind kind;
  Build build;
  std::pair<Act, Shown> control;
  QString before;  // shown with nothing stored (and with a wrongly typed value)
  QString after;   // shown once changed, also after a restart
};

std::vector<ControlCase> controlCases() {
  using G = GeneralSettingsPage;
  using M = MediaSettingsPage;
  const auto g = page<G>();
  const auto m = page<M>();
  // Chooses through setType() and not by a click, but reads the result from the radios actually
  // displayed.
  const auto radio = std::pair<Act, Shown>{
      [](QWidget* w) { as<TranslateSettingsPage>(w)->setType("deepl"); }, selectedRadio};
  // The card is clicked by its position, while the result is the themeId of the card marked light.
  // Card 2 must therefore carry the id 2 for its table row to hold.
  const auto tap = [](qint64 card) {
    return std::pair<Act, Shown>{[card](QWidget* w) {
                                   auto* c = as<ThemeSettingsPage>(w)->cards()[card];
                                   QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
                                 },
                                 [](QWidget* w) -> QString {
                                   for (auto* c : as<ThemeSettingsPage>(w)->cards())
                                     if (c->options().isLight)
                                       return c->property("themeId").toString();
                                   return {};
                                 }};
  };
  // Switches that start on are tested by turning them off and the others by turning them on, so
  // the value stored is never the one shown by default.
  return {
      {"performanceMode", "performanceMode", PreferenceKind::boolean, g,
       switchAt<G>(0, &G::switches), "true", "false"},
      {"timeLinePerformanceMode", "timeLinePerformanceMode", PreferenceKind::boolean, g,
       switchAt<G>(1, &G::switches), "true", "false"},
      {"listCopyMode", "listCopyMode", PreferenceKind::boolean, g, switchAt<G>(2, &G::switches),
       "true", "false"},
      {"scrollSpeed", "scroll_speed", PreferenceKind::int64, g, sliderTo<G>(30, &G::scrollSpeed),
       "0", "30"},
      {"maxLines", "list_max_line", PreferenceKind::int64, g, sliderTo<G>(5, &G::maxLines), "0",
       "5"},
      {"disabledVibration", "disabledVibration", PreferenceKind::boolean, g,
       switchAt<G>(3, &G::switches), "false", "true"},
      {"cropImage", "cropImage", PreferenceKind::boolean, m, switchAt<M>(0, &M::switches), "false",
       "true"},
      {"hidePossiblySensitive", "hidePossiblySensitive", PreferenceKind::boolean, m,
       switchAt<M>(1, &M::switches), "true", "false"},
      {"startVideoPlaybackMuted", "startVideoPlaybackMuted", PreferenceKind::boolean, m,
       switchAt<M>(2, &M::switches), "false", "true"},
      {"fontSize", "fontSizeDeltaId", PreferenceKind::int64, page<DisplaySettingsPage>(),
       sliderTo<DisplaySettingsPage>(2, &DisplaySettingsPage::fontSize), "0", "2"},
      {"translateType", "translate_type", PreferenceKind::string, page<TranslateSettingsPage>(),
       radio, "google", "deepl"},
      {"lightTheme", "lightThemeId", PreferenceKind::int64, page<ThemeSettingsPage>(), tap(2), "0",
       "2"},
  };
}

// Picks a type the key doesn't have: a number for string keys, a string for boolean and integer
// ones.
void wrongValue(platform::PreferenceStore& store, const QString& key, PreferenceKind kind) {
  if (kind == PreferenceKind::string)
    store.setInt(key, 7);
  else
    store.setString(key, "seven");
}

TEST_F(Pages, EachControlWritesItsKeyOnceAndReadsBackAfterARestart) {
  for (const auto& c : controlCases()) {
    SCOPED_TRACE(c.name);
    // The file has to go before the store is opened again, so that each case begins with nothing
    // stored and shows its default.
    QFile::remove(dir.filePath("prefs.json"));
    reopen();
    auto& container = start();
    std::unique_ptr<QWidget> shown(c.build(container));
    shown->show();
    EXPECT_EQ(c.control.second(shown.get()), c.before);
    // Reset after the page is built and shown, so only the change itself is counted.
    writes = 0;
    c.control.first(shown.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(writes, 1) << "one write for one change";
    // The type matters as well as the value: a number stored as a string would be treated as
    // wrongly typed at the next start.
    ASSERT_EQ(store->kindOf(c.key), c.kind);
    EXPECT_EQ(c.control.second(shown.get()), c.after);
    // The first page goes before the store it was built over is replaced; the second can then know
    // the value only from the file.
    shown.reset();

    reopen();
    auto& restarted = start();
    std::unique_ptr<QWidget> again(c.build(restarted));
    EXPECT_EQ(c.control.second(again.get()), c.after);
  }
}

TEST_F(Pages, AWronglyTypedStoredValueFallsBackWithAWarning) {
  for (const auto& c : controlCases()) {
    SCOPED_TRACE(c.name);
    QFile::remove(dir.filePath("prefs.json"));
    reopen();
    wrongValue(*store, c.key, c.kind);
    // Drops what was logged while the wrong value was stored, so the warning found below comes
    // from the start or from building the page.
    records.clear();
    auto& container = start();
    std::unique_ptr<QWidget> shown(c.build(container));
    EXPECT_EQ(c.control.second(shown.get()), c.before);
    EXPECT_TRUE(warnedAbout(c.key));
  }
}

TEST_F(Pages, ASliderHandsOnAValueOnlyWhenItChanged) {
  std::vector<int> handed;
  // The numbers are minimum, maximum, step and current value. 15 lies between two steps and must
  // not be rounded merely by being shown.
  StepSlider slider({-20, 140, 10, 15, scrollSpeedLabel, [&](int v) { handed.push_back(v); }});
  // Written by something else: shown where it is, without a label.
  EXPECT_EQ(slider.slider()->value(), 15);
  EXPECT_EQ(slider.labelText(), "");
  slider.release(15);
  EXPECT_TRUE(handed.empty()) << "let go where it was handled last";
  // Steps run from -20 by 10, so 17 goes to 20. The later release at 22 snaps to 20 too, which was
  // already handed on, and so reports nothing.
  slider.release(17);
  EXPECT_EQ(handed, std::vector<int>{20}) << "snaps to a step";
  EXPECT_EQ(slider.labelText(), "20");
  slider.release(22);
  EXPECT_EQ(handed, std::vector<int>{20});
  // Keys move it without a drag: each new step is one value.
  slider.slider()->triggerAction(QSlider::SliderSingleStepAdd);
  slider.slider()->triggerAction(QSlider::SliderSingleStepAdd);
  EXPECT_EQ(handed, (std::vector<int>{20, 30, 40}));
}

// The filled part of a slider's track runs from its minimum to the knob:
// from the left left to right, from the right right to left, at every value.
TEST_F(Pages, ASliderFillsFromItsMinimumInBothDirections) {
  for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const int value : {-20, 0, 140}) {
      SCOPED_TRACE(std::string(direction == Qt::RightToLeft ? "right to left " : "left to right ") +
                   std::to_string(value));
      QWidget host;
      host.setLayoutDirection(direction);
      // The host owns the slider and deletes it at the end of each round.
      auto* slider = new StepSlider({-20, 140, 10, value, scrollSpeedLabel, {}}, &host);
      slider->resize(420, 80);
      host.resize(420, 80);
      host.show();
      QCoreApplication::processEvents();
      const QColor filled = qel::toQColor(qel::themeOf(slider).sliderTheme.activeTrackColor);
      QSlider* bar = slider->slider();
      const QImage shot = bar->grab().toImage();
      // One row of pixels through the middle of the bar is enough, since the track runs along it.
      const int y = shot.height() / 2;
      // Filled pixels of the track, away from the knob.
      const int span = bar->width() - 18;  // the knob's centre travels this far
      // The distance from the minimum as a part of the whole range of 160. Value 0 gives 20 / 160
      // = 0.125; on a bar 418 wide the span is 400, so the knob's centre is at 9 + 50 = 59 left to
      // right and at 409 - 50 = 359 right to left.
      const double share = double(value + 20) / 160;
      const int knob = direction == Qt::RightToLeft ? int(bar->width() - 9 - share * span)
                                                    : int(9 + share * span);
      int before = 0, after = 0;
      for (int x = 0; x < shot.width(); ++x) {
        // Leaves out the knob and its edge, whose pixels could be taken for filled track.
        if (std::abs(x - knob) < 14) continue;
        if (QColor(shot.pixel(x, y)) != filled) continue;
        (x < knob ? before : after)++;
      }
      // Toward the minimum's side only.
      const bool minimumOnLeft = direction == Qt::LeftToRight;
      EXPECT_EQ(minimumOnLeft ? after : before, 0);
      // At the minimum there is nothing to fill, on either side.
      if (value == -20) {
        EXPECT_EQ(before + after, 0);
      }
      if (value == 140) {
        // Three quarters and not the full span, because the pixels near the knob were skipped.
        EXPECT_GT(minimumOnLeft ? before : after, span * 3 / 4);
      }
    }
  }
}

// An empty label means that the slider has no such step. 14 is the last line count with a label
// but falls between two scroll steps; the font size has labels from -2 to 2 only; 0 is the one
// value here that all three name.
TEST_F(Pages, SliderLabels) {
  struct Case {
    qint64 value;
    const char *scroll, *lines, *size;
  };
  for (auto [v, scroll, lines, size] :
       {Case{0, "0", "normal", "normal"}, Case{-2, "", "", "smallest"}, Case{2, "", "2", "biggest"},
        Case{-20, "-20", "", ""}, Case{140, "140", "", ""}, Case{14, "", "14", ""},
        Case{15, "", "", ""}, Case{-1, "", "", "small"}, Case{1, "", "1", "big"}}) {
    EXPECT_EQ(scrollSpeedLabel(v), scroll) << v;
    EXPECT_EQ(maxLineLabel(v), lines) << v;
    EXPECT_EQ(fontSizeLabel(v), size) << v;
  }
}

// These rows look like switches but must ignore clicks: the value stays on and nothing is stored.
TEST_F(Pages, InformationRowsStayOnAndWriteNothing) {
  auto& c = start();
  MediaSettingsPage page(c);
  page.show();
  writes = 0;
  for (auto* row : page.informationRows()) {
    QTest::mouseClick(row->tile(), Qt::LeftButton, {}, row->tile()->rect().center());
    EXPECT_TRUE(row->value());
  }
  EXPECT_EQ(writes, 0);
}

// The six rows in their order: three switches, the two sliders on cards
// that start expanded, and the vibration switch.
TEST_F(Pages, TheGeneralPageShowsItsSixRowsInOrder) {
  auto& c = start();
  GeneralSettingsPage page(c);
  // Given a size and a turn of the event loop, so that the layout has placed the rows before their
  // positions are compared.
  page.resize(480, 1400);
  page.show();
  QCoreApplication::processEvents();
  // Positions are mapped to the page, because switches and cards needn't share a parent and their
  // own y values could not be compared.
  auto yOf = [&](QWidget* w) { return w->mapTo(&page, QPoint(0, 0)).y(); };
  QList<QWidget*> rows;
  for (auto* row : page.switches().mid(0, 3)) rows << row;
  for (const char* title : {"List Scroll Speed", "List Tweet Max Lines"}) {
    qel::ExpansionCard* card = nullptr;
    // A card is known only by a text inside it, so the search goes through the texts of each card.
    for (auto* e : page.findChildren<qel::ExpansionCard*>())
      for (auto* t : e->findChildren<qel::ElidedText*>())
        if (t->text() == title) card = e;
    ASSERT_NE(card, nullptr) << title;
    EXPECT_FALSE(card->collapsed()) << title;
    rows << card;
  }
  // Must hold before the fourth switch is taken by index below.
  ASSERT_EQ(page.switches().size(), 4);
  rows << page.switches()[3];
  EXPECT_TRUE(page.scrollSpeed()->isVisible());
  EXPECT_EQ(page.scrollSpeed()->slider()->minimum(), -20);
  EXPECT_EQ(page.scrollSpeed()->slider()->maximum(), 140);
  EXPECT_EQ(page.scrollSpeed()->slider()->singleStep(), 10);
  QStringList vibration;
  for (auto* t : page.switches()[3]->findChildren<qel::ElidedText*>()) vibration << t->text();
  EXPECT_TRUE(vibration.contains("Disabled Vibration")) << vibration.join('|').toStdString();
  for (int i = 1; i < rows.size(); ++i) EXPECT_LT(yOf(rows[i - 1]), yOf(rows[i])) << i;
}

QStringList labels(const QList<LanguageRow>& rows) {
  QStringList out;
  for (const auto& r : rows) out << r.code + "=" + r.label;
  return out;
}

TEST_F(Pages, LocaleDialogRows) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QStringList five{"US=English", "CN=中文", "DE=Deutsch", "TH=ไทย", "JP=日本語"};
  EXPECT_EQ(labels(localeDialogRows("", english)), five) << "the current locale is a row";
  // Another locale adds the "System" row of the platform's country code, or
  // names that country's row so.
  const QLocale egypt(QLocale::Arabic, QLocale::Egypt);
  // Depends on the machine the test runs on, so the expected rows are worked out here. With a
  // system set to Germany "DE=Deutsch" becomes "DE=System"; with one set to France "FR=System" is
  // added as a sixth row.
  const QString system = QLocale::territoryToCode(QLocale::system().territory());
  QStringList expected = five;
  bool renamed = false;
  for (QString& row : expected)
    if (row.startsWith(system + "=")) {
      row = system + "=System";
      renamed = true;
    }
  if (!renamed) expected << system + "=System";
  EXPECT_EQ(labels(localeDialogRows("", egypt)), expected);
  // A locale whose country is a supported row's: that row is renamed in place.
  const QLocale austrianGerman(QLocale::German, QLocale::Germany);
  EXPECT_EQ(labels(localeDialogRows("de", austrianGerman)), QStringList{"DE=Deutsch"});
  // The search for "ja" finds the Japanese row although its code is JP. The current locale's row
  // stays in the list even when the search doesn't match it, placed after the matches; "x" matches
  // nothing and leaves only that row.
  EXPECT_EQ(labels(localeDialogRows("ja", english)), (QStringList{"JP=日本語", "US=English"}));
  EXPECT_EQ(labels(localeDialogRows("x", english)), QStringList{"US=English"});
}

TEST_F(Pages, TranslateDialogRowsMatchCodesAndOwnNames) {
  const QLocale german(QLocale::German, QLocale::Germany);
  const auto all = translateDialogRows("", german);
  // The system row, which has an empty code and comes first, plus 104 languages.
  ASSERT_EQ(all.size(), 105);
  EXPECT_EQ(all[0], (LanguageRow{"", "System (Deutsch)"}));
  QStringList zh;
  for (const auto& r : translateDialogRows("zh", german)) zh << r.code;
  EXPECT_EQ(zh, (QStringList{"zh-cn", "zh-tw"}));
  // The English name "Chinese" would match this; rows are found by code and by the language's own
  // name, so the result is empty.
  EXPECT_TRUE(translateDialogRows("chin", german).isEmpty());
  EXPECT_EQ(translateDialogRows("system", german).size(), 1);
}

TEST_F(Pages, LanguageChosenInTheDialogIsStored) {
  auto& c = start();
  LocaleSettingsPage localePage(c);
  navigator->onDialog = [](QWidget& dialog) {
    auto* d = dynamic_cast<LanguageDialog*>(&dialog);
    ASSERT_NE(d, nullptr);
    // The search leaves two rows, and the match has to be the first of them, since that is the one
    // chosen below.
    d->search("deu");
    ASSERT_EQ(d->shown().size(), 2);
    d->choose(d->shown()[0].code);
  };
  localePage.openDialog();
  QCoreApplication::processEvents();
  EXPECT_EQ(store->getString("localeLanguage"), "DE");
  EXPECT_EQ(localePage.tile()->subtitleText()->text(), "Deutsch");

  TranslateSettingsPage translatePage(c);
  // Nothing stored: English, shown on the tile and marked in the dialog.
  EXPECT_EQ(translatePage.tile()->subtitleText()->text(), "English");
  // The page itself is never shown, so isVisible() would be false here; this asks whether the text
  // would appear if the page did.
  EXPECT_TRUE(translatePage.tile()->subtitleText()->isVisibleTo(&translatePage));
  QString marked;
  navigator->onDialog = [&marked](QWidget& dialog) {
    auto& d = dynamic_cast<LanguageDialog&>(dialog);
    d.search("english");
    // Lets the rows settle after the search before the selected one is read.
    QCoreApplication::processEvents();
    marked = selectedRadio(&d);
    d.choose("en");  // the stored row again: nothing is written
  };
  writes = 0;
  translatePage.openDialog();
  EXPECT_EQ(marked, "en");
  EXPECT_EQ(writes, 0);
  // The empty code belongs to the system row. It is a choice of its own and is written, unlike
  // having nothing stored, which means English.
  navigator->onDialog = [](QWidget& dialog) { dynamic_cast<LanguageDialog&>(dialog).choose(""); };
  translatePage.openDialog();
  EXPECT_EQ(store->getString("translateLanguage"), "");
  EXPECT_EQ(writes, 1);
}

TEST_F(Pages, LogoutOnlyWhenConfirmed) {
  auto& c = start();
  int logouts = 0;
  SettingsPage hub(c, [&] { ++logouts; });
  EXPECT_FALSE(hub.card()->collapsed());
  // The handler finds the dialog's buttons by object name. Both answers go through the same page
  // in turn, so the final count of 1 shows that cancelling called nothing and confirming called
  // the callback once.
  for (const char* answer : {"cancel", "logout"}) {
    navigator->onDialog = [answer](QWidget& dialog) {
      auto* button = dialog.findChild<QAbstractButton*>(answer);
      ASSERT_NE(button, nullptr);
      QTest::mouseClick(button, Qt::LeftButton);
    };
    hub.askLogout();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(logouts, 1);
}

// A page is built anew in the new language; the rebuild waits for the turn
// in which the language changed to end.
TEST_F(Pages, RoutePagesFollowTheInterfaceLanguage) {
  auto& c = start();
  QWidget root;
  root.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  int builds = 0;
  auto* scopeOwner = new QWidget(&root);
  // The page is not handed the container; its builder receives one, so the scope is attached to
  // the parent before the page is created.
  new platform::state::ProviderScope(scopeOwner, c, {});
  auto* page = new SettingsRoutePage(
      "GeneralSettingsPage",
      [&builds](ProviderContainer& container) -> QWidget* {
        ++builds;
        return new GeneralSettingsPage(container);
      },
      true, scopeOwner);
  root.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(builds, 1);
  QWidget* first = page->content();
  // Language and direction change within one turn, and the count of 2 below shows that both
  // together cause one rebuild, not two.
  root.setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
  root.setLayoutDirection(Qt::RightToLeft);
  QCoreApplication::processEvents();
  EXPECT_EQ(builds, 2);
  // The old content may be gone by now, so the pointer is only compared and never followed.
  EXPECT_NE(page->content(), first);
  EXPECT_EQ(page->content()->layoutDirection(), Qt::RightToLeft);
}

}  // namespace
