// The filter pages: making, editing and validating a filter, binding one
// to a timeline, the binding switch, and removing a binding with a store
// that cannot write.

#include <QLayout>
// clang-format off
#include "../../qel/widget_support.h"
// clang-format on
#include "plovix/components/timeline/filter/provider/timeline_filter_provider.h"
#include "plovix/components/widgets/filter/filter_inputs.h"
#include "plovix/components/widgets/filter/timeline_filter_creation.h"
#include "plovix/components/widgets/filter/timeline_filter_selection.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/qel_button.h"
#include "service_fixture.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace plovix_test {
namespace {

using plovix::ActiveTimelineFilter;
using plovix::TimelineFilter;
using plovix::TimelineFilterType;

// Starts from the empty filter and sets only these two, so filters made here differ in nothing
// else. The fixed uuid lets a test say which filter a binding points at.
TimelineFilter named(const QString& uuid, const QString& name) {
  return TimelineFilter::empty().copyWith({.uuid = uuid, .name = name});
}

// One request by the selection page to open the creation page. `edit` is empty when a new filter
// is wanted, and `onSaved` is what that page wants called with the result.
struct Opened {
  std::optional<TimelineFilter> edit;
  std::function<void(const TimelineFilter&)> onSaved;
};

// Both kinds of page report closing to the one counter `closed`, and neither really goes away: a
// test can keep using a page after it asked to close.
struct FilterPages : TimelineFixture {
  // Read by the store's writer at each write, so a test can flip it half-way without making the
  // store again.
  bool writable = true;
  int closed = 0;
  std::vector<Opened> opened;
  plovix::UserData user{
      plovix::UserData::Fields{.id = "42", .name = "Alice", .screenName = "alice"}};

  void SetUp() override {
    TimelineFixture::SetUp();
    // Replaced before make(), so that the container is built on the store whose writes the test
    // controls.
    store = std::make_shared<platform::PreferenceStore>(
        dir.filePath("prefs.json"), [this](QIODevice& file, const QByteArray& bytes) {
          // With `writable` off nothing reaches the file and the write counts as failed. A short
          // write counts as failed too.
          return writable && file.write(bytes) == bytes.size();
        });
    make();
  }
  std::shared_ptr<plovix::TimelineFilterNotifier> filters() {
    return container->read(plovix::timelineFilterProvider.notifier());
  }
  // Reads the provider anew at each call, so a list taken before a change has to be fetched again
  // after it.
  QList<ActiveTimelineFilter> bindings() {
    return container->read(plovix::timelineFilterProvider).activeTimelineFilters();
  }
  // Opening is only recorded in `opened`; no creation page appears until the test makes one. The
  // callbacks hold `this`, so the pages must go before the fixture does.
  plovix::TimelineFilterSelectionActions actions() {
    return {[this] { ++closed; },
            [this](std::optional<TimelineFilter> edit,
                   std::function<void(const TimelineFilter&)> onSaved) {
              opened.push_back({std::move(edit), std::move(onSaved)});
            }};
  }
  // A template because the home provider is passed as it is, while the user and list ones come
  // from a call with an argument and need not share its type.
  template <class P>
  std::unique_ptr<plovix::TimelineFilterSelection> selection(const P& provider) {
    std::unique_ptr<plovix::TimelineFilterSelection> page(
        plovix::TimelineFilterSelection::of(*container, provider, actions()));
    page->resize(420, 700);
    return page;
  }
  // `onSaved` may stay empty, as in the editing test, which saves without one.
  std::unique_ptr<plovix::TimelineFilterCreation> creation(
      std::optional<TimelineFilter> edit, std::function<void(const TimelineFilter&)> onSaved = {}) {
    std::unique_ptr<plovix::TimelineFilterCreation> page(new plovix::TimelineFilterCreation(
        *container, std::move(edit), {std::move(onSaved), [this] { ++closed; }}));
    page->resize(420, 900);
    page->show();
    return page;
  }
  static void tap(QWidget* w) {
    // A failed ASSERT leaves only this function: the null widget is not clicked, but the calling
    // test goes on.
    ASSERT_TRUE(w);
    qel::test::click(w);
  }
};

TEST_F(FilterPages, ANewFilterFromAnEmptyStoreIsSavedAndBoundToTheTimeline) {
  auto page = selection(plovix::homeTimelineFilterProvider);
  auto* add = page->find("add new filter");
  ASSERT_TRUE(add);
  // Nothing is bound yet, so there is nothing to remove.
  EXPECT_FALSE(page->find("remove filter"));
  tap(add);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_FALSE(opened[0].edit);
  ASSERT_TRUE(opened[0].onSaved);

  // Handing over the recorded callback joins the two pages: saving in this one makes the selection
  // page bind the new filter.
  auto made = creation(std::nullopt, opened[0].onSaved);
  EXPECT_EQ(made->nameField()->text(), "New filter");
  EXPECT_TRUE(made->saveButton()->isEnabled());
  made->saveButton()->click();
  ASSERT_EQ(filters()->state().timelineFilters().size(), 1);
  const auto saved = filters()->state().timelineFilters()[0];
  EXPECT_EQ(saved.name(), "New filter");
  EXPECT_FALSE(saved.includes().image());
  EXPECT_TRUE(saved.excludes().phrases().isEmpty());
  // One close in all; had the selection page closed as well, the shared counter would be 2.
  EXPECT_EQ(closed, 1);
  // Bound as the home filter at once.
  ASSERT_EQ(bindings().size(), 1);
  EXPECT_EQ(bindings()[0].uuid(), saved.uuid());
  EXPECT_EQ(bindings()[0].type(), TimelineFilterType::home);
}

TEST_F(FilterPages, TheNameIsRequiredAndAtMostThirtyCharacters) {
  auto page = creation(std::nullopt);
  EXPECT_TRUE(page->nameError()->isHidden());
  // The error follows the text as it changes; no attempt to save is needed.
  page->nameField()->clear();
  EXPECT_FALSE(page->nameError()->isHidden());
  EXPECT_EQ(page->nameError()->text(), "enter a name");
  EXPECT_FALSE(page->saveButton()->isEnabled());
  page->nameField()->insert("a");
  EXPECT_TRUE(page->saveButton()->isEnabled());
  page->nameField()->clear();
  // The field was just cleared, so of these 31 characters exactly the last one is cut.
  page->nameField()->insert(QString(31, 'x'));
  EXPECT_EQ(page->notifier()->state().name().size(), 30);
}

TEST_F(FilterPages, KeywordListsKeepOrderAndTwinsAndSkipEmptyEntries) {
  auto page = creation(std::nullopt);
  auto* hashtags = page->listEntries()[1];  // the includes' hashtags
  // Guards the index above: if the order of the entries changes, this fails before the wrong list
  // is filled.
  EXPECT_EQ(hashtags->objectName(), "hashtags");
  for (const QString text : {"#a", "", "#a", "b"}) {
    hashtags->field()->setText(text);
    // The button exists only while there is text, so it is asked for anew each time and no pointer
    // to it is kept.
    EXPECT_EQ(hashtags->addButton() != nullptr, !text.isEmpty());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the field, which therefore needs no keyboard focus. The event stays owned
    // by the caller and may live on the stack.
    QCoreApplication::sendEvent(hashtags->field(), &enter);
    EXPECT_TRUE(hashtags->field()->text().isEmpty());
    EXPECT_EQ(hashtags->addButton(), nullptr);
  }
  // The add button adds as the keyboard does.
  hashtags->field()->setText("c");
  ASSERT_NE(hashtags->addButton(), nullptr);
  hashtags->addButton()->click();
  EXPECT_TRUE(hashtags->field()->text().isEmpty());
  EXPECT_EQ(page->notifier()->state().includes().hashtags(),
            (QList<QString>{"#a", "#a", "b", "c"}));
  ASSERT_EQ(hashtags->chips().size(), 4);
  // Deletes by position, not by text: of #a, #a, b, c only the first goes and its twin stays.
  hashtags->chips()[0]->findChild<QToolButton*>("delete")->click();
  EXPECT_EQ(page->notifier()->state().includes().hashtags(), (QList<QString>{"#a", "b", "c"}));
  EXPECT_EQ(hashtags->chips().size(), 3);
  render(*page, "filter_creation");
  // The chips sit on one row under the field.
  const auto chips = hashtags->chips();
  EXPECT_EQ(chips[0]->y(), chips[1]->y());
  EXPECT_GT(chips[0]->y(), hashtags->field()->geometry().bottom());
  // Out of range does nothing.
  page->notifier()->removeExcludingMentions(3);
  // The list of mentions is empty, so index 3 lies past its end.
  EXPECT_TRUE(page->notifier()->state().excludes().mentions().isEmpty());
}

TEST_F(FilterPages, EditingAsksBeforeDroppingChangesAndSavesInPlace) {
  const auto stored = named("f1", "Cats");
  filters()->addTimelineFilter(stored);
  auto page = creation(stored);
  auto* image = page->findChild<plovix::FilterSwitchTile*>("image(s)");
  tap(image->findChild<qel::QelSwitchTile*>());
  EXPECT_TRUE(image->value());
  // Being modified is a comparison with the filter the page was opened on, not a mark set by the
  // first edit: switching on and off again leads back to unmodified.
  EXPECT_TRUE(page->notifier()->modified());
  tap(image->findChild<qel::QelSwitchTile*>());
  EXPECT_FALSE(page->notifier()->modified());
  page->requestBack();
  EXPECT_EQ(closed, 1);  // no question without changes

  // The cursor goes to the end without selecting, so the insertion gives "Cats!" and replaces
  // nothing.
  page->nameField()->end(false);
  page->nameField()->insert("!");
  QString answer = "cancel";
  // Takes `answer` by reference, so one handler presses "cancel" in the first dialog and "discard"
  // in the second.
  navigator->onDialog = [&](QWidget& dialog) {
    for (auto* b : dialog.findChildren<QAbstractButton*>())
      if (b->objectName() == answer) b->click();
  };
  page->requestBack();
  EXPECT_EQ(navigator->dialogs.size(), 1u);
  EXPECT_EQ(closed, 1);
  answer = "discard";
  page->requestBack();
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(filters()->state().timelineFilters()[0].name(), "Cats");

  // Closing was only counted, so the page still holds "Cats!" after the discard. Saving replaces
  // the stored filter instead of adding a second one.
  page->saveButton()->click();
  EXPECT_EQ(filters()->state().timelineFilters().size(), 1);
  EXPECT_EQ(filters()->state().timelineFilters()[0].name(), "Cats!");
}

TEST_F(FilterPages, AUserTimelineBindsGenericallyOrForItsUserOnly) {
  // Bees is added first, so Ants leading the cards below cannot come from the order of adding.
  filters()->addTimelineFilter(named("b", "Bees"));
  filters()->addTimelineFilter(named("a", "Ants"));
  filters()->selectUserTimelineFilter("a", std::nullopt);
  auto page = selection(*plovix::userTimelineFilterProvider(user));
  auto cards = page->cards();
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0]->property("uuid"), "a");  // the one in use first
  EXPECT_TRUE(cards[0]->property("selected").toBool());
  EXPECT_EQ(cards[0]->findChild<QLabel*>("used_for")->text(), "used for user timeline");
  EXPECT_TRUE(page->find("remove filter"));
  auto* unique = qobject_cast<qel::QelSwitchTile*>(page->find("unique"));
  ASSERT_TRUE(unique);

  // On: the generic binding stays, one for this user is added.
  tap(unique);
  // Now "a" is bound twice: once without data, for every user, and once with the data of user 42.
  ASSERT_EQ(bindings().size(), 2);
  EXPECT_FALSE(bindings()[0].data());
  ASSERT_TRUE(bindings()[1].data());
  EXPECT_EQ(bindings()[1].data()->id(), "42");
  EXPECT_EQ(page->cards()[0]->findChild<QLabel*>("used_for")->text(),
            "used for user timeline, @alice");
  render(*page, "filter_selection_user");
  // Cards fill the width below the switch, one under the other.
  const auto shown = page->cards();
  EXPECT_GT(shown[0]->width(), 350);
  EXPECT_LT(page->find("unique")->mapTo(page.get(), QPoint()).y(),
            shown[0]->mapTo(page.get(), QPoint()).y());
  EXPECT_LT(shown[0]->mapTo(page.get(), QPoint()).y(), shown[1]->mapTo(page.get(), QPoint()).y());

  // Another filter, tapped, is bound to this user only and the page closes.
  tap(page->cards()[1]);
  EXPECT_EQ(closed, 1);
  const auto state = container->read(plovix::timelineFilterProvider);
  // The bindings are now "a" for everyone and "b" for user 42. User 7 has none of its own and
  // falls back to the generic "a".
  EXPECT_EQ(state.activeUserFilter("42")->uuid(), "b");
  EXPECT_EQ(state.activeUserFilter("7")->uuid(), "a");

  // Off: this user's binding goes and the filter becomes the generic one.
  auto n = container->read(plovix::userTimelineFilterProvider(user)->notifier());
  n->sortTimelineFilters();
  // From "a" generic and "b" for 42, one binding is left: "b" without data, which now serves other
  // users too.
  n->toggleUnique(false);
  ASSERT_EQ(bindings().size(), 1);
  EXPECT_FALSE(bindings()[0].data());
  EXPECT_EQ(bindings()[0].uuid(), "b");
}

TEST_F(FilterPages, TheSwitchShowsForListsWithoutAtAndNeverForHome) {
  filters()->addTimelineFilter(named("a", "Ants"));
  auto list = selection(*plovix::listTimelineFilterProvider({"77", "Cooks"}));
  auto* unique = list->find("unique");
  ASSERT_TRUE(unique);
  const auto state =
      container->read(plovix::listTimelineFilterProvider({"77", "Cooks"})->notifier())->state();
  // The list's name stands bare, while a user's name is shown with an @, as in "@alice" above.
  EXPECT_EQ(state.asData()->uniqueName, "Cooks");
  auto home = selection(plovix::homeTimelineFilterProvider);
  EXPECT_FALSE(home->find("unique"));
  // The filter exists but is not bound to home; the remove button depends on the binding, not on
  // there being filters.
  EXPECT_FALSE(home->find("remove filter"));
  EXPECT_EQ(home->cards().size(), 1);
}

TEST_F(FilterPages, RemovingWaitsForTheStoreAndStaysOpenWhenItCannotWrite) {
  filters()->addTimelineFilter(named("a", "Ants"));
  filters()->selectHomeTimelineFilter("a");
  auto page = selection(plovix::homeTimelineFilterProvider);
  ASSERT_TRUE(page->find("remove filter"));
  // Turned off only after the binding was stored, so the removal is the write that fails.
  writable = false;
  page->removeFilter();
  EXPECT_EQ(closed, 0);
  EXPECT_FALSE(page->errorLabel()->isHidden());
  EXPECT_FALSE(page->errorLabel()->text().isEmpty());

  writable = true;
  // Binds once more, so that the second half starts from a known binding whatever the failed
  // removal left in memory.
  filters()->selectHomeTimelineFilter("a");
  container->read(plovix::homeTimelineFilterProvider.notifier())->sortTimelineFilters();
  tap(page->find("remove filter"));
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(bindings().isEmpty());
  // The file holds the removal.
  platform::PreferenceStore reread(dir.filePath("prefs.json"));
  // A second store on the same path reads what is on disk, not what the first one holds in memory.
  EXPECT_EQ(reread.getStringList("activeTimelineFilters"), QStringList());
}

TEST_F(FilterPages, TheSheetDeletesAndDuplicates) {
  filters()->addTimelineFilter(named("a", "Ants"));
  filters()->selectHomeTimelineFilter("a");
  auto page = selection(plovix::homeTimelineFilterProvider);
  page->duplicateFilter("a");
  EXPECT_EQ(page->cards().size(), 2);
  page->deleteFilter("a");
  // The card left is the copy, which outlives the filter it was made from. The binding went with
  // the original and did not pass to the copy.
  EXPECT_EQ(page->cards().size(), 1);
  EXPECT_TRUE(bindings().isEmpty());
  EXPECT_FALSE(page->find("remove filter"));
}

}  // namespace
}  // namespace plovix_test
