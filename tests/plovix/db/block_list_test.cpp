/*
 * Exercises the block list and blocked user collections of a local database through the fixture's
 * `db`. A blocked user's row is keyed by its list id and user id joined as text, and the tests pin
 * what follows from that key: overwriting, membership lookup and removal. Lists are rows of their
 * own, found by status or list id, with a status and count the caller writes.
 */
#include "db_fixture.h"

using namespace plovix;
using plovix_test::LocalDatabaseTest;

namespace {

using BlockLists = LocalDatabaseTest;

// Name and third field are derived from the user id, so rows differ only by list and user.
BlackUser member(const char* list, const char* user) {
  return {QString("name ") + user, QString(user), QString("h") + user, QString(list)};
}

TEST_F(BlockLists, IdentifiersJoinListAndUserAndMayCollide) {
  EXPECT_EQ(member("456", "123").id(), "456123");
  db->blackUsers().put(member("456", "123"));
  // "45" + "6123" gives the same "456123" as "456" + "123", so this put replaces the first row
  // instead of adding one.
  db->blackUsers().put(member("45", "6123"));
  EXPECT_EQ(db->blackUsers().count(), 1);
  auto kept = db->blackUsers().get("456123");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->listId, "45");  // the later write
  EXPECT_EQ(kept->userId, "6123");
}

TEST_F(BlockLists, TheQueriesOfTimelineFiltering) {
  BlackUserList open{QString("spam"), {}, {}, QString("L1"), BlackUserListStatueEnum::open, 2, {}};
  BlackUserList closed{
      QString("other"), {}, {}, QString("L2"), BlackUserListStatueEnum::close, 0, {}};
  db->writeTxn([&] {
    db->blackUserLists().putAll({open, closed});
    db->blackUsers().putAll({member("L1", "7"), member("L1", "8"), member("L2", "9")});
  });

  auto q = db->blackUserLists().filter();
  auto openLists = BlackUserListQueryFilter::statusEqualTo(q).findAll();
  ASSERT_EQ(openLists.size(), 1u);
  EXPECT_EQ(openLists[0].listId, "L1");
  EXPECT_FALSE(openLists[0].userId);  // no owner named

  // Membership: the stored identifier text, list id then author id.
  auto isBlocked = [&](const QString& list, const QString& author) {
    auto m = db->blackUsers().filter();
    // No separator goes between the parts: list "L1" and author "7" look up "L17". The list id
    // must come first, as in `id()`.
    auto found = BlackUserQueryFilter::idEqualTo(m, list + author).limit(1).findFirst();
    return found && !found->id().isEmpty();
  };
  EXPECT_TRUE(isBlocked("L1", "7"));
  EXPECT_FALSE(isBlocked("L1", "9"));
  EXPECT_FALSE(isBlocked("l1", "7"));  // case-sensitive

  auto byId = db->blackUserLists().filter();
  EXPECT_EQ(BlackUserListQueryFilter::listIdEqualTo(byId, "L2").findFirst()->name, "other");
  EXPECT_EQ(db->blackUserLists().filter().findAll().size(), 2u);
  EXPECT_EQ(db->blackUsers().count(), 3);
}

TEST_F(BlockLists, TurningAListOnReplacesEveryMember) {
  db->blackUsers().putAll({member("L1", "1"), member("L2", "2")});
  db->blackUserLists().put(
      {QString("n"), {}, {}, QString("L3"), BlackUserListStatueEnum::close, 0, {}});
  db->writeTxn([&] {
    // Clearing first drops members of other lists too, since putAll alone would leave "L11" and
    // "L22" beside the new rows.
    db->blackUsers().clear();
    db->blackUsers().putAll({member("L3", "5"), member("L3", "6")});
    auto q = db->blackUserLists().filter();
    auto list = BlackUserListQueryFilter::listIdEqualTo(q, "L3").findFirst();
    // A failure here returns from the lambda only; the checks after the transaction still run.
    ASSERT_TRUE(list);
    list->status = BlackUserListStatueEnum::open;
    list->count = 2;
    db->blackUserLists().put(*list);
  });
  EXPECT_EQ(db->blackUsers().count(), 2);
  // "L11" is user "1" of list "L1", stored before the switch.
  EXPECT_FALSE(db->blackUsers().get("L11"));
  EXPECT_EQ(db->blackUserLists().get("L3")->count, 2);
  EXPECT_EQ(db->blackUserLists().get("L3")->status, BlackUserListStatueEnum::open);
}

}  // namespace
