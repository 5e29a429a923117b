// Another program holds the database's write lock while each writer of the
// user's data runs: nothing escapes as an error, the window waits for none
// of them, and once the lock is let go each change has landed or the user
// was told that nothing changed.

#include "hiding_fixture.h"
#include "plovix/components/download/widgets/download_page.h"
#include "plovix/components/list/model/block_list_asset.h"
#include "plovix/components/list/provider/black_list_show_provider.h"
#include "plovix/components/settings/widgets/clear_page.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/db/app_records.h"

#include <QElapsedTimer>

#include <sqlite3.h>

namespace plovix_test {
namespace {

using plovix::BlackListShowNotifier;
using plovix::BuiltInBlockList;
using Status = plovix::BlackUserListStatueEnum;

// Runs writes to the user's data while a second SQLite connection holds the write lock on the same
// file, then releases the lock and checks what landed. The cases form a table: before prepares
// data while the file is free, act runs under the lock, and after looks at the result once the
// lock is gone and the virtual clock has moved on. Each row gets a newly opened database in its
// own directory and a new container, so no stored data passes between rows. The helpers here read
// through the current row's container and database.
struct HeldDatabase : HidingFixture {
  std::shared_ptr<BlackListShowNotifier> page() {
    // Listening before the read, and keeping the subscription in hold, leaves the provider with a
    // listener after this returns, as an open page would.
    hold = container->listen(*plovix::blacklistShowProvider(""), [](const auto&) {});
    return container->read(plovix::blacklistShowProvider("")->notifier());
  }
  platform::Preferences prefs() { return container->read(*plovix::preferencesProvider("")); }
  bool hasDownload(const QString& id) {
    auto q = db().downloads().filter();
    return plovix::DownloadQueryFilter::idEqualTo(q, id).findFirst().has_value();
  }
};

// Counted from the asset itself, so the expectation follows the shipped list when that changes.
int shippedMembers() {
  return int(plovix::parseBlockListAsset(plovix::readBlockListAsset(BuiltInBlockList::id),
                                         platform::Logger::get("t"))
                 .size());
}

const plovix::UserData kUser({.id = "b1", .name = "B", .screenName = "b"});

TEST_F(HeldDatabase, EveryWriterOfTheUsersDataLetsAHeldFileGo) {
  struct Case {
    const char* what;
    // May be empty, which the loop checks. act and after are called unchecked, so a row must set
    // both.
    std::function<void(HeldDatabase&)> before;
    std::function<void(HeldDatabase&)> act;  // runs while the file is held
    std::function<void(HeldDatabase&)> after;
    // Empty skips the snack bar check; it does not assert that nothing was shown.
    QString told;  // the message the user gets, when any
  };
  const std::vector<Case> cases = {
      {"blocking from a tweet's menu or the user page",
       {},
       [](HeldDatabase& t) {
         // False here does not mean the block is lost: after the release b1 is a member and the
         // list is open.
         EXPECT_FALSE(plovix::addToLocalUserList(t.db(), plovix::LocalUserList::blocked, kUser));
       },
       [](HeldDatabase& t) {
         EXPECT_EQ(t.membersOf("local_block"), std::vector<QString>{"b1"});
         EXPECT_EQ(t.listRow("local_block")->status, Status::open);
       },
       {}},
      {"undoing a block on the block lists page",
       [](HeldDatabase& t) {
         plovix::addToLocalUserList(t.db(), plovix::LocalUserList::blocked, kUser);
         // The loop sets this flag to false for each row. Without true here, opening the page
         // would also start the reset of the subscriptions.
         t.prefs().setBool(plovix::blackUserListVersionKey(), true);
       },
       [](HeldDatabase& t) { t.page()->removeLocalMember(plovix::LocalUserList::blocked, "b1"); },
       [](HeldDatabase& t) { EXPECT_TRUE(t.membersOf("local_block").empty()); },
       plovix::localListWaitingText()},
      {"the reset of the subscriptions as the page opens after an update",
       [](HeldDatabase& t) { t.putList(BuiltInBlockList::id, Status::open, {"old1"}); },
       [](HeldDatabase& t) {
         // The stored row is still open with old1 in it, since the reset cannot write yet. The
         // page's state is ahead of the file.
         auto n = t.page();
         ASSERT_TRUE(n->state().is(plovix::BlackListShowState::Kind::data));
         // Shown as it will be.
         EXPECT_FALSE(n->state().subscriptions()[0].blackUserChecked());
       },
       [](HeldDatabase& t) {
         EXPECT_TRUE(t.membersOf(BuiltInBlockList::id).empty());
         EXPECT_EQ(t.listRow(BuiltInBlockList::id)->status, Status::close);
         EXPECT_TRUE(t.prefs().getBool(plovix::blackUserListVersionKey(), false));
       },
       {}},
      {"switching a subscription on while the reset waits",
       [](HeldDatabase& t) { t.putList(BuiltInBlockList::id, Status::open, {"old1"}); },
       [](HeldDatabase& t) {
         auto n = t.page();
         // Opening the page has already put the reset in line, so this change comes second. In the
         // other order the list would end up empty and closed.
         EXPECT_TRUE(finish(n->setSubscribed(BuiltInBlockList::id, true)));
         EXPECT_TRUE(n->state().subscriptions()[0].blackUserChecked());
       },
       // Written after the reset, which does not undo it.
       [](HeldDatabase& t) {
         // An old1 left beside the shipped members would make this count one too high.
         EXPECT_EQ(t.membersOf(BuiltInBlockList::id).size(), size_t(shippedMembers()));
         EXPECT_EQ(t.listRow(BuiltInBlockList::id)->status, Status::open);
       },
       plovix::localListWaitingText()},
      {"switching a subscription off",
       [](HeldDatabase& t) {
         t.prefs().setBool(plovix::blackUserListVersionKey(), true);
         t.putList(BuiltInBlockList::id, Status::open, {"k1"});
       },
       [](HeldDatabase& t) {
         auto n = t.page();
         EXPECT_TRUE(finish(n->setSubscribed(BuiltInBlockList::id, false)));
         EXPECT_FALSE(n->state().subscriptions()[0].blackUserChecked());
       },
       [](HeldDatabase& t) {
         EXPECT_EQ(t.listRow(BuiltInBlockList::id)->status, Status::close);
         // Switching off closes the row but keeps its members, unlike the reset, which empties the
         // list.
         EXPECT_EQ(t.membersOf(BuiltInBlockList::id), std::vector<QString>{"k1"});
       },
       plovix::localListWaitingText()},
      {"queueing a download",
       {},
       [](HeldDatabase& t) {
         EXPECT_EQ(
             plovix::queueDownload(t.db(), {"https://video.example/v/a.mp4", "", 2.0}, t.clock),
             plovix::QueueResult::waiting);
       },
       [](HeldDatabase& t) { EXPECT_TRUE(t.hasDownload("a.mp4")); },
       {}},
      {"deleting a download",
       [](HeldDatabase& t) {
         plovix::queueDownload(t.db(), {"https://video.example/v/a.mp4", "", 2.0}, t.clock);
       },
       [](HeldDatabase& t) {
         // Reading works here: BEGIN IMMEDIATE keeps other writers out but still lets readers in.
         auto rows = t.db().downloads().filter().findAll();
         ASSERT_EQ(rows.size(), 1u);
         plovix::DownloadItem item(*t.container, rows[0], nullptr);
         item.deleteNow();
       },
       [](HeldDatabase& t) { EXPECT_FALSE(t.hasDownload("a.mp4")); },
       plovix::downloadsWaitingText()},
      {"clearing the kept bookmarks",
       [](HeldDatabase& t) { t.db().setCardHeight("7", 90); },
       [](HeldDatabase& t) {
         std::vector<QString> toasts;
         // This page reports through the callback it is given, so the message is checked here and
         // told stays empty.
         plovix::ClearPage clear(t.database, [&](const QString& text) { toasts.push_back(text); });
         clear.clear();
         EXPECT_EQ(toasts, std::vector<QString>{plovix::clearHeldText()});
       },
       // Nothing cleared, and the user was told so.
       [](HeldDatabase& t) { EXPECT_EQ(t.db().cardHeight("7"), 90.0); },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Dropped as listener, container, database, the reverse of the order in which they are built.
    hold.close();
    container.reset();
    database.reset();
    QTemporaryDir dir;
    database = plovix::LocalDatabase::open(dir.path());
    // Waiting writes follow the virtual clock, so the test decides when they are tried again.
    database->database().setClock(&clock);
    navigator->snackBars.clear();
    make({plovix::twitterApiV3ProviderSync.overrideWithValue(ketrion_test::buildClient(server))});
    prefs().setBool(plovix::blackUserListVersionKey(), false);  // as after an update
    if (c.before) c.before(*this);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(database->database().path().toUtf8().constData(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once. A plain BEGIN takes none until its first write, and
    // act would then run against a free file.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer window;
    window.start();
    EXPECT_NO_THROW(c.act(*this));
    // This is real time, not the virtual clock, so a writer that blocks on the lock shows up here.
    EXPECT_LT(window.elapsed(), 1500) << "a write waited for the other program";
    if (!c.told.isEmpty()) {
      EXPECT_EQ(snackTexts(), std::vector<QString>{c.told});
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Must come after the COMMIT and before the checks: moving the clock is what lets the waiting
    // writes run.
    clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(database->database().waitingWrites(), 0u);
    c.after(*this);
    hold.close();
    container.reset();
    // Closed before dir goes out of scope and deletes the directory that holds the file.
    database.reset();
  }
}

}  // namespace
}  // namespace plovix_test
