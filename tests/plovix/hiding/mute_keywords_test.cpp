// Mute keywords: how they are stored, the editor's operations with their
// overlay and toasts, the predefined lists, the page, and a timeline
// dropping a tweet that holds one.

#include "hiding_fixture.h"
#include "platform/prefs/preferences.h"
#include "plovix/components/list/model/mute_list.h"
#include "plovix/components/list/provider/mute_keywords_provider.h"
#include "plovix/components/list/widgets/mutes_list_show_page.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "qel/widgets/qel_button.h"

#include <QDir>
#include <QLineEdit>

namespace plovix_test {
namespace {

using plovix::MuteKeywordsNotifier;

// Follows mute keywords from the preference store up to the screen. They are kept as one
// comma-joined string under mute_keywords, so a comma always separates two keywords and can never
// be part of one. The first two tests need only a preference file and the predefined lists; the
// others run the notifier in a container, where its state, the stored string, the toasts, a
// timeline and the page's chips can be compared.
TEST(MuteKeywordsStore, ReadingAndSaving) {
  QTemporaryDir dir;
  platform::Preferences prefs(std::make_shared<platform::PreferenceStore>(dir.filePath("p.json")));
  struct Case {
    const char* name;
    QStringList saved;
    QString stored;
    QStringList read;
  };
  // Entries are split at commas, then empties and repeats are dropped, with the first occurrence
  // keeping its place: a / x,y / a,x becomes a, x, y, a, x and is stored as a,x,y. Spaces and case
  // are left alone.
  const std::vector<Case> cases{
      {"nothing", {}, "", {}},
      {"duplicates", {"a", "b", "a"}, "a,b", {"a", "b"}},
      {"empties dropped", {"", "a", "", "b"}, "a,b", {"a", "b"}},
      {"a comma makes two", {"a", "x,y", "a,x"}, "a,x,y", {"a", "x", "y"}},
      {"kept as entered", {" ", "Cat", "cat"}, " ,Cat,cat", {" ", "Cat", "cat"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows write to the same store, so each save must replace what the row before left.
    EXPECT_TRUE(plovix::saveMuteKeywords(prefs, c.saved));
    // The fallback "?" tells a missing key from a stored empty string.
    EXPECT_EQ(prefs.getString("mute_keywords", "?"), c.stored);
    EXPECT_EQ(plovix::readMuteKeywords(prefs), c.read);
  }
  // Written by hand or by an older version: empty keywords read as none.
  prefs.setString("mute_keywords", ",a,,b,");
  // The string splits into five pieces, three of them empty, which leaves a and b.
  EXPECT_EQ(plovix::readMuteKeywords(prefs), (QStringList{"a", "b"}));
}

TEST(MuteKeywordsStore, ThePredefinedLists) {
  const auto& lists = plovix::MuteListItems();
  ASSERT_EQ(lists.size(), 3);
  EXPECT_EQ(lists[0].id, "1");
  EXPECT_EQ(lists[0].name, "Chinese Pron");
  EXPECT_EQ(lists[1].id, "2");
  EXPECT_EQ(lists[1].name, "Chinese Pron 2");
  EXPECT_EQ(lists[2].id, "30");
  EXPECT_EQ(lists[2].name, "English Pron");
  for (const auto& list : lists) {
    SCOPED_TRACE(list.name.toStdString());
    EXPECT_EQ(list.description, "Click to display muted keywords list content");
    const QStringList keywords = list.keywords();
    EXPECT_FALSE(keywords.isEmpty());
    // A set of the same size means no repeats. Saving drops repeats, so a list holding one would
    // not come back in full after addAll.
    EXPECT_EQ(QSet<QString>(keywords.begin(), keywords.end()).size(), keywords.size());
    for (const auto& k : keywords) {
      EXPECT_FALSE(k.isEmpty());
      EXPECT_FALSE(k.contains('\n'));
    }
  }
}

struct MuteKeywords : HidingFixture {
  std::shared_ptr<MuteKeywordsNotifier> editor() {
    // The subscription is kept in hold, so the notifier still has a listener while the test works
    // with it.
    hold = container->listen(plovix::muteKeywordsProvider, [](const QStringList&) {});
    return container->read(plovix::muteKeywordsProvider.notifier());
  }
  QString stored() {
    return container->read(*plovix::preferencesProvider("")).getString("mute_keywords", "?");
  }
};

TEST_F(MuteKeywords, AddRemoveAndTheChipsFollowTheStore) {
  auto e = editor();
  EXPECT_TRUE(e->state().isEmpty());
  // An empty field adds nothing and shows nothing.
  EXPECT_FALSE(finish(e->add("")));
  EXPECT_TRUE(toasts->loading.empty());
  EXPECT_TRUE(toasts->shown.empty());

  EXPECT_TRUE(finish(e->add("Cat")));
  EXPECT_EQ(e->state(), QStringList{"Cat"});
  EXPECT_EQ(toasts->loading.size(), 1u);
  // The overlay opened by the add has been closed by the time the task ends.
  EXPECT_EQ(toasts->dismissed, 1);
  EXPECT_EQ(toasts->shown, std::vector<QString>{"Add Success"});
  // Stored once, shown once.
  EXPECT_TRUE(finish(e->add("Cat")));
  // Adding a keyword that is already there still reports success, but the list stays as it was.
  EXPECT_EQ(e->state(), QStringList{"Cat"});
  EXPECT_TRUE(finish(e->add("x,y")));
  EXPECT_EQ(e->state(), (QStringList{"Cat", "x", "y"}));
  EXPECT_EQ(stored(), "Cat,x,y");

  // Not a task to wait for: state and toast have changed by the time the call returns.
  e->remove("x");
  EXPECT_EQ(e->state(), (QStringList{"Cat", "y"}));
  EXPECT_EQ(toasts->shown.back(), "Delete Success");

  const auto english = plovix::MuteListItems()[2];
  finish(e->addAll(english));
  finish(e->addAll(english));
  // The second addAll adds nothing. The predefined keywords follow the ones typed before, in the
  // list's own order.
  EXPECT_EQ(e->state(), QStringList({"Cat", "y"}) + english.keywords());
  EXPECT_EQ(toasts->shown.back(), "Add Success");

  finish(e->removeAll());
  EXPECT_TRUE(e->state().isEmpty());
  // The key stays with an empty value; a removed key would read as "?".
  EXPECT_EQ(stored(), "");
  EXPECT_EQ(toasts->shown.back(), "Remove All Success");
  // Over all operations above, each overlay that was opened has been closed.
  EXPECT_EQ(toasts->loading.size(), size_t(toasts->dismissed));
}

TEST_F(MuteKeywords, AMutedTweetLeavesTheTimeline) {
  auto e = editor();
  // The tweets say "text 2" in small letters, so this also shows that muting ignores case.
  ASSERT_TRUE(finish(e->add("TEXT 2")));
  auto t = timeline();
  t->loadInitial();
  last().answer(pageByAuthors(3));
  waitFor([&] { return t->state().is(Kind::data); });
  EXPECT_EQ(idsOf(t->state()), (std::vector<QString>{"1", "3"}));

  e->remove("TEXT 2");
  // Loaded afresh with the same three tweets, so the only difference from the first load is the
  // removed keyword.
  t->load({.clearPrevious = true});
  last().answer(pageByAuthors(3));
  waitFor([&] { return t->state().is(Kind::data); });
  EXPECT_EQ(idsOf(t->state()), (std::vector<QString>{"1", "2", "3"}));
}

TEST_F(MuteKeywords, ThePageAddsAndRemovesChips) {
  QDir().mkpath(PLOVIX_HIDING_RENDER_DIR);
  // Both themes share one container and its stored keywords, so each pass has to end with an empty
  // list.
  for (int theme : {0, 1}) {
    SCOPED_TRACE(theme);
    QWidget window;
    window.resize(480, 760);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new plovix::MutesListShowPage(*container);
    layout->addWidget(page);
    setTheme(window, theme);
    window.show();
    // Handles pending events on each call, so polling it in waitFor lets the page rebuild its
    // chips.
    auto chips = [&] {
      QCoreApplication::processEvents();
      QStringList out;
      for (auto* c : page->chips()->findChildren<QWidget*>("chip"))
        if (!c->property("keyword").isNull()) out << c->property("keyword").toString();
      return out;
    };
    auto* add = window.findChild<qel::QelButton*>("add");
    ASSERT_NE(add, nullptr);
    page->field()->setText("spoiler");
    add->click();
    waitFor([&] { return chips() == QStringList{"spoiler"}; });
    // The field is emptied after an add, ready for the next keyword.
    EXPECT_TRUE(page->field()->text().isEmpty());
    page->field()->setText("giveaway");
    add->click();
    waitFor([&] { return chips().size() == 2; });
    window.grab().save(
        QDir(PLOVIX_HIDING_RENDER_DIR)
            .filePath(QString("mute_keywords_%1.png").arg(theme ? "dark" : "light")));
    // value(0) gives null for an empty list, where indexing would be invalid. Children come in the
    // order they were added, so this is "spoiler" and "giveaway" must remain.
    auto* first = page->chips()->findChildren<QWidget*>("chip").value(0);
    ASSERT_NE(first, nullptr);
    first->findChild<qel::QelButton*>("delete")->click();
    waitFor([&] { return chips() == QStringList{"giveaway"}; });
    window.findChild<qel::QelButton*>("remove_all")->click();
    waitFor([&] { return chips().isEmpty(); });
  }
}

}  // namespace
}  // namespace plovix_test
