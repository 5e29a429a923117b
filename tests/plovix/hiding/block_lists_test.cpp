// Block lists: the member asset's lines, switching a subscription on and
// off, a sync that fails part way, the reset after an update, and the
// timelines hiding the tweets of listed authors, those blocked from a
// tweet's menu included.

#include "hiding_fixture.h"
#include "platform/prefs/preferences.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/list/model/block_list_asset.h"
#include "plovix/components/list/provider/black_list_show_provider.h"
#include "plovix/components/list/widgets/black_list_show_page.h"
#include "plovix/components/tweet/widgets/tweet_delegates.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/qel_button.h"

#include <QDir>
#include <QMouseEvent>

namespace plovix_test {
namespace {

using plovix::BlackListShowNotifier;
using plovix::BlackListShowState;
using plovix::BlockListMember;
using plovix::BuiltInBlockList;
using Status = plovix::BlackUserListStatueEnum;

// A line is id, screen name and display name, with ## between them. A line that is long enough but
// lacks a field is dropped with one warning, a short one without any.
TEST(BlockListAsset, LinesAndTheirRules) {
  struct Case {
    const char* name;
    QString text;
    QList<BlockListMember> members;
    int warnings;
  };
  // "1##a##b" has seven characters and is skipped although all its fields are there; "1##ab##c"
  // has eight and is read. The five faulty lines have eight or more, so they reach the field check
  // and warn once each. Only the first two separators split, which leaves "A##B" whole, and a
  // repeated line is kept twice.
  const std::vector<Case> cases{
      {"three fields", "11##ann##Ann A\n", {{"11", "ann", "Ann A"}}, 0},
      {"seven characters or fewer", "1##a##b\n\n \n", {}, 0},
      {"eight characters", "1##ab##c", {{"1", "ab", "c"}}, 0},
      {"CRLF",
       "11##ann##Ann A\r\n12##bob##Bob\r\n",
       {{"11", "ann", "Ann A"}, {"12", "bob", "Bob"}},
       0},
      {"a field missing", "12345678\n11##anne\n11####Ann\n##ann##Ann\n11##ann##\n", {}, 5},
      {"a name holding the separator", "11##ann##A##B", {{"11", "ann", "A##B"}}, 0},
      {"twice listed",
       "11##ann##Ann\n11##ann##Ann\n",
       {{"11", "ann", "Ann"}, {"11", "ann", "Ann"}},
       0},
  };
  auto log = platform::Logger::detached("BlockListAssetTest");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int warnings = 0;
    auto sub = log->onRecord([&](const platform::LogRecord& r) {
      // Only warnings count here; the next test counts a record of any level.
      if (r.level == platform::LogLevel::warning) ++warnings;
    });
    EXPECT_EQ(plovix::parseBlockListAsset(c.text, *log), c.members);
    EXPECT_EQ(warnings, c.warnings);
  }
}

TEST(BlockListAsset, TheShippedListIsOursAndReadsCleanly) {
  auto log = platform::Logger::detached("BlockListAssetTest");
  int warnings = 0;
  auto sub = log->onRecord([&](const platform::LogRecord&) { ++warnings; });
  const auto members =
      plovix::parseBlockListAsset(plovix::readBlockListAsset(BuiltInBlockList::id), *log);
  // A lower bound, so the shipped list can grow without a change here.
  EXPECT_GE(members.size(), 5);
  EXPECT_EQ(warnings, 0);
  // Made-up accounts only: ids far above any the service hands out.
  for (const auto& m : members) EXPECT_TRUE(m.id.startsWith("9000")) << m.id.toStdString();
  // Only digits name a shipped list, so no text reaches another resource.
  EXPECT_THROW(plovix::readBlockListAsset("../placeholder.json"), std::runtime_error);
  // Digits alone are not enough: a number with no shipped list behind it throws as well. The
  // missing-asset test further down relies on this same id.
  EXPECT_THROW(plovix::readBlockListAsset("123"), std::runtime_error);
}

// Members served in pages; a page may fail.
struct PagedSource : plovix::BlockListMemberSource {
  // Needs at least one page, because the first request reads index 0 without a check.
  std::vector<QList<BlockListMember>> pages;
  int failAt = -1;  // the 0-based page that throws
  // Each cursor as it was requested, that of the failing page included.
  std::vector<QString> asked;
  // Cursors are "p" and the 0-based index of the page, and an empty one means the first. With
  // three pages the answers carry p1, then p2, then no cursor, which ends the sync.
  QCoro::Task<plovix::BlockListMemberPage> page(QString, QString cursor) override {
    asked.push_back(cursor);
    const int index = cursor.isEmpty() ? 0 : cursor.mid(1).toInt();
    // The index counts from 0 and the message from 1: failAt = 1 reports "page 2 failed". It is
    // noted as asked before it throws.
    if (index == failAt) throw std::runtime_error("page " + std::to_string(index + 1) + " failed");
    plovix::BlockListMemberPage p;
    p.members = pages[size_t(index)];
    if (size_t(index) + 1 < pages.size()) p.nextCursor = "p" + QString::number(index + 1);
    co_return p;
  }
};

// Adds to the hiding fixture a member source that can be swapped and short ways to the page's
// notifier, its first switch and the preferences.
struct BlockLists : HidingFixture {
  std::shared_ptr<PagedSource> source;

  // Builds the container with the paged source in place of the shipped asset. It has to run before
  // page() and prefs(), which read from the container. The caller keeps a pointer to the same
  // source, so a later change to failAt reaches the next sync.
  void useSource(std::shared_ptr<PagedSource> s) {
    source = std::move(s);
    make({plovix::twitterApiV3ProviderSync.overrideWithValue(ketrion_test::buildClient(server)),
          plovix::blockListMemberSourceProvider.overrideWithValue(
              std::shared_ptr<plovix::BlockListMemberSource>(source))});
  }
  // Listens before it reads the notifier, and keeps the subscription in hold so the provider stays
  // in use for the rest of the test. The listener itself has nothing to do. A test that drops the
  // container closes hold first.
  std::shared_ptr<BlackListShowNotifier> page() {
    hold = container->listen(*plovix::blacklistShowProvider(""), [](const auto&) {});
    return container->read(plovix::blacklistShowProvider("")->notifier());
  }
  // Looks at the first subscription, with an empty list entry as the fallback, so a page without
  // subscriptions does not read out of range.
  static bool switchOf(const BlackListShowState& s) {
    return s.subscriptions().value(0, plovix::TwitterListData({})).blackUserChecked();
  }
  platform::Preferences prefs() { return container->read(*plovix::preferencesProvider("")); }
};

TEST_F(BlockLists, SwitchingOnStoresTheAssetAndOffKeepsTheMembers) {
  // Another list and a local list hold members of their own.
  putList("L9", Status::open, {"x1"});
  plovix::addToLocalUserList(db(), plovix::LocalUserList::blocked,
                             plovix::UserData({.id = "b1", .name = "B", .screenName = "b"}));
  auto n = page();
  ASSERT_TRUE(n->state().is(BlackListShowState::Kind::data));
  ASSERT_EQ(n->state().ownerships().size(), 1);
  EXPECT_EQ(n->state().ownerships()[0].name(), "My Blocked Users");
  EXPECT_EQ(n->state().subscriptions()[0].id(), BuiltInBlockList::id);
  EXPECT_FALSE(switchOf(n->state()));
  // Only the blocked list has an entry, so only that one is shown; a local list without accounts
  // does not appear.
  ASSERT_EQ(n->state().locals().size(), 1);
  EXPECT_EQ(n->state().locals()[0].members[0].screenName, "b");

  EXPECT_TRUE(finish(n->setSubscribed(BuiltInBlockList::id, true)));
  // The expected count is taken from the asset itself, so the test holds when the shipped list
  // changes.
  const auto shipped = plovix::parseBlockListAsset(plovix::readBlockListAsset(BuiltInBlockList::id),
                                                   platform::Logger::get("t"));
  EXPECT_EQ(membersOf(BuiltInBlockList::id).size(), size_t(shipped.size()));
  EXPECT_EQ(listRow(BuiltInBlockList::id)->status, Status::open);
  EXPECT_EQ(listRow(BuiltInBlockList::id)->count, shipped.size());
  EXPECT_TRUE(switchOf(n->state()));
  // Two texts, one overlay: the second replaces the first once the number of members is known, and
  // a single dismissal closes it.
  EXPECT_EQ(toasts->loading, (std::vector<QString>{"sync black list....",
                                                   QString("sync count: %1").arg(shipped.size())}));
  EXPECT_EQ(toasts->dismissed, 1);
  // Only that list's members were replaced.
  EXPECT_EQ(membersOf("L9"), std::vector<QString>{"x1"});
  EXPECT_EQ(membersOf("local_block"), std::vector<QString>{"b1"});

  // Switching off changes the status of the row only. The members stay stored, so it is the status
  // that decides whether a list hides anything.
  EXPECT_TRUE(finish(n->setSubscribed(BuiltInBlockList::id, false)));
  EXPECT_EQ(listRow(BuiltInBlockList::id)->status, Status::close);
  EXPECT_EQ(membersOf(BuiltInBlockList::id).size(), size_t(shipped.size()));
  EXPECT_FALSE(switchOf(n->state()));
  // Switching off closes an overlay of its own, hence two in all.
  EXPECT_EQ(toasts->dismissed, 2);
  EXPECT_TRUE(navigator->snackBars.empty());
}

// Members are gathered from all pages before anything is written, so a failure in the middle
// leaves the stored list as it was.
TEST_F(BlockLists, ASyncFailingOnPageTwoClosesTheOverlayAndLosesNothing) {
  auto s = std::make_shared<PagedSource>();
  s->pages = {{{"n1", "new1", "New 1"}}, {{"n2", "new2", "New 2"}}, {{"n3", "new3", "New 3"}}};
  s->failAt = 1;
  useSource(s);
  putList(BuiltInBlockList::id, Status::open, {"old1", "old2"});
  putList("L9", Status::open, {"x1"});
  prefs().setBool(plovix::blackUserListVersionKey(), true);  // no reset in the way
  auto n = page();
  EXPECT_TRUE(switchOf(n->state()));

  // The failure comes back as false and a snack bar, not as an exception.
  EXPECT_FALSE(finish(n->setSubscribed(BuiltInBlockList::id, true)));
  // The second request failed, so the third page was never asked for.
  EXPECT_EQ(s->asked, (std::vector<QString>{"", "p1"}));
  EXPECT_EQ(toasts->dismissed, 1);
  ASSERT_EQ(navigator->snackBars.size(), 1u);
  EXPECT_EQ(snackTexts()[0], "sync black list failed: page 2 failed");
  // Nothing written: the old members, the row and the other list as they were.
  EXPECT_EQ(membersOf(BuiltInBlockList::id), (std::vector<QString>{"old1", "old2"}));
  EXPECT_EQ(listRow(BuiltInBlockList::id)->status, Status::open);
  EXPECT_EQ(listRow(BuiltInBlockList::id)->count, 2);
  EXPECT_EQ(membersOf("L9"), std::vector<QString>{"x1"});
  EXPECT_TRUE(switchOf(n->state()));

  // All three pages: stored in one piece.
  s->failAt = -1;
  // The same notifier is used again, so a failed sync does not block the next one.
  EXPECT_TRUE(finish(n->setSubscribed(BuiltInBlockList::id, true)));
  // The new members replace old1 and old2 rather than joining them.
  EXPECT_EQ(membersOf(BuiltInBlockList::id), (std::vector<QString>{"n1", "n2", "n3"}));
  EXPECT_EQ(listRow(BuiltInBlockList::id)->count, 3);
}

// The id is all digits and so passes the rule for names, but no asset belongs to it. The error
// takes the same way out as a failed page: overlay closed, snack bar shown, members kept.
TEST_F(BlockLists, AMissingAssetIsReportedAndTheOverlayCloses) {
  auto n = page();
  putList("123", Status::close, {"k1"});
  EXPECT_FALSE(finish(n->setSubscribed("123", true)));
  EXPECT_EQ(toasts->dismissed, 1);
  EXPECT_EQ(snackTexts(), std::vector<QString>{"sync black list failed: the block list asset is "
                                               "missing"});
  EXPECT_EQ(membersOf("123"), std::vector<QString>{"k1"});
}

// A preference key for the running version marks the reset as done. While it is unset, loading the
// page closes the subscription and empties it, then sets the key.
TEST_F(BlockLists, AnUpdateResetsTheSubscriptionsButNotTheLocalLists) {
  putList(BuiltInBlockList::id, Status::open, {"old1"});
  plovix::addToLocalUserList(db(), plovix::LocalUserList::muted,
                             plovix::UserData({.id = "m1", .name = "M", .screenName = "m"}));
  EXPECT_FALSE(prefs().getBool(plovix::blackUserListVersionKey(), false));
  // Creating the notifier loads the page, and that load carries out the reset.
  auto n = page();
  EXPECT_TRUE(prefs().getBool(plovix::blackUserListVersionKey(), false));
  EXPECT_EQ(listRow(BuiltInBlockList::id)->status, Status::close);
  EXPECT_EQ(listRow(BuiltInBlockList::id)->count, 0);
  EXPECT_TRUE(membersOf(BuiltInBlockList::id).empty());
  // The page shows what is stored at once.
  EXPECT_FALSE(switchOf(n->state()));
  EXPECT_EQ(membersOf("local_mute"), std::vector<QString>{"m1"});
  EXPECT_EQ(listRow("local_mute")->status, Status::open);
  EXPECT_EQ(listRow("local_mute")->count, 1);

  // Once per version.
  putList(BuiltInBlockList::id, Status::open, {"new1"});
  // The key is set by now, so a second load leaves the newly stored members and the open status
  // alone.
  n->load();
  EXPECT_EQ(membersOf(BuiltInBlockList::id), std::vector<QString>{"new1"});
  EXPECT_TRUE(switchOf(n->state()));
}

// pageByAuthors(3) gives tweets 1 to 3 by the authors a1 to a3. With a2 on the open list, tweet 2
// drops out.
TEST_F(BlockLists, ATimelineHidesTheTweetsOfAnOpenListsMembers) {
  auto s = std::make_shared<PagedSource>();
  s->pages = {{{"a2", "user2", "Two"}}};
  useSource(s);
  // Marks the reset as done, so that opening the page does not carry it out in this test.
  prefs().setBool(plovix::blackUserListVersionKey(), true);
  auto n = page();
  ASSERT_TRUE(finish(n->setSubscribed(BuiltInBlockList::id, true)));

  auto t = timeline();
  t->loadInitial();
  // The load has to be started first, since this answers the request it sent.
  last().answer(pageByAuthors(3));
  waitFor([&] { return t->state().is(Kind::data); });
  EXPECT_EQ(idsOf(t->state()), (std::vector<QString>{"1", "3"}));

  // Switched off: shown again on the next load.
  ASSERT_TRUE(finish(n->setSubscribed(BuiltInBlockList::id, false)));
  t->load({.clearPrevious = true});
  last().answer(pageByAuthors(3));
  waitFor([&] { return t->state().is(Kind::data); });
  // a2 is still stored as a member at this point, so tweet 2 returns because the list is closed.
  EXPECT_EQ(idsOf(t->state()), (std::vector<QString>{"1", "2", "3"}));
}

// Blocks a2 and mutes a3 through the menu, then checks that both are hidden by what is on disk and
// that undoing the block frees a2 only.
TEST_F(BlockLists, BlockFromATweetsMenuHidesTheAuthorAfterARestartAndIsUndoneOnThePage) {
  auto t = timeline();
  t->loadInitial();
  last().answer(pageByAuthors(3));
  waitFor([&] { return t->state().is(Kind::data); });
  const auto second = t->state().tweets()[1];
  ASSERT_EQ(second.user().id(), "a2");
  {
    // The menu acts from a widget of the running program's scope.
    QWidget root;
    // The menu action finds the container through the widget it is called from, so ref must sit
    // below a scope. Both are children of root and go with it at the closing brace, before the
    // container they refer to is dropped.
    new platform::state::ProviderScope(&root, *container, {});
    auto* ref = new QWidget(&root);
    plovix::defaultTweetDelegates(second, nullptr).onBlock(ref);
    plovix::defaultTweetDelegates(t->state().tweets()[2], nullptr).onMute(ref);
  }

  // A restart: the database and the container made anew.
  hold.close();
  // The container goes before the database its providers work with, and both are gone before the
  // same directory is opened again. What is hidden afterwards can only come from the stored files.
  container.reset();
  database.reset();
  database = plovix::LocalDatabase::open(dbDir.path());
  make();
  auto again = timeline();
  again->loadInitial();
  last().answer(pageByAuthors(3));
  waitFor([&] { return again->state().is(Kind::data); });
  // Tweet 2 is missing through the block and tweet 3 through the mute.
  EXPECT_EQ(idsOf(again->state()), std::vector<QString>{"1"});

  // The block lists page shows both local lists; unblocking brings the
  // author back.
  QWidget window;
  window.resize(480, 800);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  // The layout hands the page to the window, which deletes it at the end of the test.
  layout->addWidget(new plovix::BlackListShowPage(*container, ""));
  window.show();
  QCoreApplication::processEvents();
  // The button is found by its object name, "undo_" and the id of the account.
  auto* undo = window.findChild<qel::QelButton*>("undo_a2");
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(window.findChild<QWidget*>("local_mute"), nullptr);
  undo->click();
  // Read right after the click: the removal is done within it, without waiting for events.
  EXPECT_TRUE(membersOf("local_block").empty());
  again->load({.clearPrevious = true});
  last().answer(pageByAuthors(3));
  // The earlier state was loaded too, with one tweet. Waiting for two makes sure the new answer
  // has been taken in.
  waitFor([&] { return again->state().is(Kind::data) && again->state().tweets().size() == 2; });
  // a3 is still muted, so tweet 3 stays hidden.
  EXPECT_EQ(idsOf(again->state()), (std::vector<QString>{"1", "2"}));
}

// The state is read straight after each write, without a call to load(), so the notifier has to
// follow the stored lists by itself.
TEST_F(BlockLists, AnAccountHiddenFromAMenuWhileThePageIsOpenShowsOnIt) {
  auto n = page();
  ASSERT_TRUE(n->state().is(BlackListShowState::Kind::data));
  EXPECT_TRUE(n->state().locals().empty());
  plovix::addToLocalUserList(db(), plovix::LocalUserList::blocked,
                             plovix::UserData({.id = "b1", .name = "B", .screenName = "b"}));
  ASSERT_EQ(n->state().locals().size(), 1);
  EXPECT_EQ(n->state().locals()[0].members[0].screenName, "b");
  plovix::addToLocalUserList(db(), plovix::LocalUserList::muted,
                             plovix::UserData({.id = "m1", .name = "M", .screenName = "m"}));
  EXPECT_EQ(n->state().locals().size(), 2);
  plovix::removeFromLocalUserList(db(), plovix::LocalUserList::blocked, "b1");
  // b1 was the only blocked account, so the blocked list leaves the page and the muted one moves
  // up to first place.
  ASSERT_EQ(n->state().locals().size(), 1);
  EXPECT_EQ(n->state().locals()[0].list, plovix::LocalUserList::muted);
  // The subscriptions are as they were.
  EXPECT_EQ(n->state().subscriptions()[0].id(), BuiltInBlockList::id);
}

// The pictures are written for looking at and not compared; the checks cover which entries carry a
// switch.
TEST_F(BlockLists, ThePageInLightAndDark) {
  putList("L9", Status::open, {});
  plovix::addToLocalUserList(
      db(), plovix::LocalUserList::blocked,
      plovix::UserData({.id = "b1", .name = "Spam Sender", .screenName = "spam"}));
  prefs().setBool(plovix::blackUserListVersionKey(), true);
  QDir().mkpath(PLOVIX_HIDING_RENDER_DIR);
  // 0 is the light theme and 1 the dark one, as the file names below have it.
  for (int theme : {0, 1}) {
    QWidget window;
    window.resize(480, 720);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Owned by the window through the layout, so each round ends with its page deleted while the
    // container is still there.
    auto* page = new plovix::BlackListShowPage(*container, "");
    layout->addWidget(page);
    setTheme(window, theme);
    window.show();
    // Several rounds, because handling one event can post another, such as a new layout or
    // repaint, that the picture needs.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    // The owner entry has no switch; the subscription has one.
    auto* owner = window.findChild<QWidget*>("owner_entry");
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->findChild<qel::SwitchIndicator*>(), nullptr);
    // Stops the test when the entry is missing, since the next check calls through the same
    // lookup.
    ASSERT_NE(window.findChild<QWidget*>(BuiltInBlockList::id), nullptr);
    EXPECT_NE(window.findChild<QWidget*>(BuiltInBlockList::id)->findChild<qel::SwitchIndicator*>(),
              nullptr);
    window.grab().save(QDir(PLOVIX_HIDING_RENDER_DIR)
                           .filePath(QString("block_lists_%1.png").arg(theme ? "dark" : "light")));
  }
}

}  // namespace
}  // namespace plovix_test
