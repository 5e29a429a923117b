// The store of timeline filters and their bindings, over a preference file
// in a temporary folder.

#include "captured_log.h"
#include "plovix/api/twitter/data/user_data.h"
#include "timeline_fixture.h"

#include <QFile>

namespace plovix_test {
namespace {

using plovix::ActiveTimelineFilter;
using plovix::TimelineFilter;
using plovix::TimelineFilterType;
using plovix::UserData;

// Drives the filter notifier through its calls and checks both the state it publishes and the JSON
// strings it leaves in the preferences. Two string lists hold the data: "timelineFilters" has the
// filters, "activeTimelineFilters" the bindings, which name a filter by its uuid. The notifier
// comes from a container built on demand, so a test seeds or damages the stored data before it
// first asks for the notifier. Reopening drops that container and reads the same file through a
// new store, which shows what was really saved.
TimelineFilter named(const QString& uuid, const QString& name) {
  return TimelineFilter::empty().copyWith({.uuid = uuid, .name = name});
}

UserData user(const QString& id, const QString& screenName) {
  UserData::Fields f;
  f.id = id;
  f.screenName = screenName;
  return UserData(f);
}

struct FilterStore : TimelineFixture {
  // Builds the container at the first call only, so a test may still replace `store` before it.
  // Later calls read from the same container.
  std::shared_ptr<plovix::TimelineFilterNotifier> notifier() {
    if (!container) make();
    return container->read(plovix::timelineFilterProvider.notifier());
  }
  // A fresh store over the same file, as at the next start.
  std::shared_ptr<plovix::TimelineFilterNotifier> reopened() {
    // Must go first: with the old container in place, notifier() would skip make() and hand back
    // the old state.
    container.reset();
    store = std::make_shared<platform::PreferenceStore>(dir.filePath("prefs.json"));
    return notifier();
  }
};

TEST_F(FilterStore, StartsEmptyWithoutStoredKeys) {
  auto n = notifier();
  const auto& s = n->state();
  EXPECT_TRUE(s.timelineFilters().isEmpty());
  EXPECT_TRUE(s.activeTimelineFilters().isEmpty());
  EXPECT_FALSE(s.activeHomeFilter());
  EXPECT_FALSE(s.activeFollowingFilter());
  EXPECT_FALSE(s.activeUserFilter("1"));
  EXPECT_FALSE(s.activeListFilter("1"));
  EXPECT_FALSE(s.filterByUuid(QString("x")));
}

TEST_F(FilterStore, WritesFiltersAndBindingsInTheirKeyOrder) {
  auto n = notifier();
  n->addTimelineFilter(named("u1", "Cats"));
  n->selectHomeTimelineFilter("u1");
  n->selectUserTimelineFilter("u1", user("7", "alice"));
  n->selectListTimelineFilter("u1", QString("9"), QString("News"));
  // An id without a name is not enough to bind one list: the binding is stored with null data, so
  // it becomes a fourth entry and leaves the one for list 9 alone.
  n->selectListTimelineFilter("u1", QString("9"), std::nullopt);  // generic: no name

  EXPECT_EQ(store->getStringList("timelineFilters"),
            QStringList{
                R"({"uuid":"u1","name":"Cats","includes":{"image":false,"gif":false,"video":false,)"
                R"("phrases":[],"hashtags":[],"mentions":[]},"excludes":{"replies":false,)"
                R"("retweets":false,"phrases":[],"hashtags":[],"mentions":[]}})"});
  // Bindings stand in the order they were selected. The home binding and the generic one both have
  // null data, so only "type" tells them apart.
  EXPECT_EQ(store->getStringList("activeTimelineFilters"),
            (QStringList{R"({"uuid":"u1","type":"home","data":null})",
                         R"({"uuid":"u1","type":"user","data":{"screenName":"alice","id":"7",)"
                         R"("runtimeType":"user"}})",
                         R"({"uuid":"u1","type":"list","data":{"name":"News","id":"9",)"
                         R"("runtimeType":"list"}})",
                         R"({"uuid":"u1","type":"list","data":null})"}));

  const auto before = n->state();
  EXPECT_EQ(reopened()->state(), before);
}

TEST_F(FilterStore, LookupsPreferTheOwnBindingOverTheGenericOne) {
  auto n = notifier();
  n->addTimelineFilter(named("a", "A"));
  n->addTimelineFilter(named("g", "G"));
  n->selectUserTimelineFilter("g", std::nullopt);
  n->selectUserTimelineFilter("a", user("1", "alice"));
  // No filter "gone" was ever added: selecting does not check the uuid, and the binding is stored
  // all the same.
  n->selectUserTimelineFilter("gone", user("2", "bob"));
  const auto& s = n->state();
  // User 1 has a binding of its own, to "a". User 3 has none and falls back to the generic one, to
  // "g".
  EXPECT_EQ(s.filterOf(s.activeUserFilter("1"))->name(), "A");
  EXPECT_EQ(s.filterOf(s.activeUserFilter("3"))->name(), "G");
  // A binding whose filter is gone still hides the generic one.
  EXPECT_FALSE(s.filterOf(s.activeUserFilter("2")));

  // Selecting again replaces in place and refreshes the stored name.
  n->selectUserTimelineFilter("g", user("1", "alice2"));
  // Still the generic binding, user 1 and user 2: the match is by user id, so the changed screen
  // name adds no fourth entry.
  ASSERT_EQ(n->state().activeTimelineFilters().size(), 3);
  const auto& second = n->state().activeTimelineFilters()[1];
  EXPECT_EQ(second.uuid(), "g");
  EXPECT_EQ(second.data()->asUser()->screenName, "alice2");
}

TEST_F(FilterStore, RemovingAFilterRemovesEveryBindingOfIt) {
  auto n = notifier();
  n->addTimelineFilter(named("x", "X"));
  n->addTimelineFilter(named("y", "Y"));
  n->selectHomeTimelineFilter("x");
  n->selectListTimelineFilter("x", QString("9"), QString("News"));
  n->selectUserTimelineFilter("x", std::nullopt);
  n->selectListTimelineFilter("y", std::nullopt, std::nullopt);
  // The copy gets a new uuid and none of the bindings of "y", so one binding is left at the end:
  // the generic list one.
  n->duplicateTimelineFilter("y");
  // One filter and its three bindings go in a single state change, so the listener runs once, not
  // once per binding.
  int notified = 0;
  const int id = n->addListener([&](const auto&) { ++notified; });
  n->removeTimelineFilter("x");
  n->removeListener(id);
  EXPECT_EQ(notified, 1);
  ASSERT_EQ(n->state().timelineFilters().size(), 2);
  EXPECT_EQ(n->state().timelineFilters()[1].name(), "Y");  // the copy keeps the name
  EXPECT_NE(n->state().timelineFilters()[1].uuid(), "y");
  ASSERT_EQ(n->state().activeTimelineFilters().size(), 1);
  EXPECT_EQ(store->getStringList("activeTimelineFilters")->size(), 1);
}

TEST_F(FilterStore, DamagedItemsAreSkippedAndTheRestIsRead) {
  const QString good1 = QString::fromStdString(named("a", "A").toJson().toJson());
  const QString good2 = QString::fromStdString(named("b", "B").toJson().toJson());
  // Only the first and last items decode. The fourth is valid JSON but lacks "includes" and
  // "excludes".
  store->setStringList("timelineFilters",
                       {good1, "[1,2]", "{not json", R"({"uuid":"c","name":"C"})", good2});
  // The first has an unknown type, the second an unknown "runtimeType" in its data; only the home
  // binding is read.
  store->setStringList(
      "activeTimelineFilters",
      {R"({"uuid":"a","type":"search","data":null})",
       R"({"uuid":"a","type":"list","data":{"name":"n","id":"1","runtimeType":"x"}})",
       R"({"uuid":"a","type":"home","data":null})"});
  // Set up before the notifier is built, since the stored items are decoded, and failures logged,
  // at that point.
  CapturedLog log;
  auto n = notifier();
  ASSERT_EQ(n->state().timelineFilters().size(), 2);
  EXPECT_EQ(n->state().timelineFilters()[1].name(), "B");
  ASSERT_EQ(n->state().activeTimelineFilters().size(), 1);
  int decodeFailures = 0;
  // Searching backwards from position 0 matches only at the start of the line.
  for (const auto& line : log.snapshot())
    if (line.rfind("unable to decode timeline filter", 0) == 0) ++decodeFailures;
  // Two from the filters (the broken JSON and the incomplete "c") and two from the bindings.
  EXPECT_EQ(decodeFailures, 4);  // the array is skipped without a word
}

TEST_F(FilterStore, ADamagedFileOrKeyGivesTheDefaultsAndAWarning) {
  {
    // The inner scope closes the file, so its bytes are on disk before the store reads it.
    QFile f(dir.filePath("prefs.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Cut off inside a string, so the file as a whole fails to parse, not just one item.
    f.write("{\"timelineFilters\": [\"{\\\"uuid\\\"");
  }
  CapturedLog log;
  auto n = reopened();
  EXPECT_TRUE(n->state().timelineFilters().isEmpty());
  EXPECT_TRUE(log.contains("damaged"));

  store->setString("timelineFilters", "not a list");
  n = reopened();
  EXPECT_TRUE(n->state().timelineFilters().isEmpty());
  // The store still works: a new filter is written over the bad value.
  n->addTimelineFilter(named("a", "A"));
  EXPECT_EQ(reopened()->state().timelineFilters().size(), 1);
}

// Items that cannot be read are kept under a key of their own, the user is
// told once, and later writes of the lists leave them there.
TEST_F(FilterStore, DamagedItemsAreKeptUnderAKeyOfTheirOwn) {
  const QString good = QString::fromStdString(named("a", "A").toJson().toJson());
  const QString badBinding = R"({"uuid":"a","type":"search","data":null})";
  store->setStringList("timelineFilters", {good, "{not json", "[1,2]"});
  store->setStringList("activeTimelineFilters", {badBinding});
  auto n = notifier();
  ASSERT_EQ(n->state().timelineFilters().size(), 1);
  // The raw strings are kept unchanged and in order, including the array that decoding passes over
  // silently.
  EXPECT_EQ(store->getStringList("timelineFilters.damaged"), (QStringList{"{not json", "[1,2]"}));
  EXPECT_EQ(store->getStringList("activeTimelineFilters.damaged"), QStringList{badBinding});
  // Both lists had damaged items, yet they share one message.
  ASSERT_EQ(navigator->snackBars.size(), 1u);
  EXPECT_EQ(navigator->snackBars[0].text, plovix::damagedTimelineFiltersText());

  n->addTimelineFilter(named("b", "B"));
  EXPECT_EQ(store->getStringList("timelineFilters")->size(), 2);
  n = reopened();
  EXPECT_EQ(n->state().timelineFilters().size(), 2);
  EXPECT_EQ(store->getStringList("timelineFilters.damaged"), (QStringList{"{not json", "[1,2]"}));
  // The first start moved the damaged items out of the main lists, so the second finds nothing to
  // report and the count stays at one.
  EXPECT_EQ(navigator->snackBars.size(), 1u);
}

// Filters and the bindings that name them reach the file in one write, so
// an end between two writes cannot part them.
TEST_F(FilterStore, FiltersAndBindingsAreOneWrite) {
  int writes = 0;
  // Replaced before notifier() builds the container, so every save made through it passes the
  // counting writer.
  store = std::make_shared<platform::PreferenceStore>(
      dir.filePath("prefs.json"), [&writes](QIODevice& file, const QByteArray& bytes) {
        ++writes;
        // A short write counts as failure: true is returned only when all bytes were taken.
        return file.write(bytes) == bytes.size();
      });
  auto n = notifier();
  n->addTimelineFilter(named("a", "A"));
  n->selectHomeTimelineFilter("a");
  n->selectListTimelineFilter("a", QString("9"), QString("News"));
  // Adding and selecting above saved too; only the removal is to be counted.
  writes = 0;
  n->removeTimelineFilter("a");
  EXPECT_EQ(writes, 1);
  EXPECT_TRUE(reopened()->state().activeTimelineFilters().isEmpty());
}

}  // namespace
}  // namespace plovix_test
