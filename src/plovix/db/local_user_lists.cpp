/*
 * Keeps this device's blocks and mutes in the local database, as one row for each list and member
 * rows that point to it. Adding and removing each change the member first and then refresh the
 * list row in the same write, while the lookup goes by the member's key alone.
 */
#include "plovix/db/local_user_lists.h"

#include "plovix/api/twitter/data/user_data.h"
#include "plovix/db/local_database.h"

namespace plovix {

namespace {

// BlackUser's "listId" property.
constexpr int kMemberListId = 4;

QString listName(LocalUserList list) {
  return list == LocalUserList::blocked ? QStringLiteral("Blocked on this device")
                                        : QStringLiteral("Muted on this device");
}

// The list row is what makes the timelines read the members: keep it open.
void ensureOpenList(platform::db::Collection<BlackUser> members,
                    platform::db::Collection<BlackUserList> lists, LocalUserList list) {
  const QString id = localUserListId(list);
  BlackUserList row;
  // Starting from the stored row keeps the fields not set below.
  if (auto existing = lists.get(id)) row = *existing;
  row.name = listName(list);
  row.listId = id;
  row.status = BlackUserListStatueEnum::open;
  // Counted anew after the member's change, so adding a user twice cannot skew it.
  row.count = members.filter().equalTo(kMemberListId, id).count();
  row.listUpdateTime = QDateTime::currentDateTime();
  lists.put(row);
}

}  // namespace

// Also the front of a member's key: blocked user 42 is looked up as "local_block42", so changing
// an id loses the members already stored.
QString localUserListId(LocalUserList list) {
  return list == LocalUserList::blocked ? QStringLiteral("local_block")
                                        : QStringLiteral("local_mute");
}

bool addToLocalUserList(LocalDatabase& db, LocalUserList list, const UserData& user) {
  if (user.id().isEmpty()) return true;
  BlackUser member;
  member.name = user.name();
  member.userId = user.id();
  member.screenName = user.screenName();
  member.listId = localUserListId(list);
  // Captured by value, since the write may wait until after this call returns.
  return db.database().writeSoon(
      [members = db.blackUsers(), lists = db.blackUserLists(), member, list]() mutable {
        members.put(member);
        ensureOpenList(members, lists, list);
      });
}

// Removing the last member leaves the list row, open with a count of 0.
bool removeFromLocalUserList(LocalDatabase& db, LocalUserList list, const QString& userId) {
  if (userId.isEmpty()) return true;
  return db.database().writeSoon([members = db.blackUsers(), lists = db.blackUserLists(),
                                  key = localUserListId(list) + userId, list]() mutable {
    members.remove(key);
    ensureOpenList(members, lists, list);
  });
}

QString localListWaitingText() {
  return QStringLiteral(
      "Another program is using the local database: the change is saved as soon as it is free.");
}

bool isInLocalUserList(const LocalDatabase& db, LocalUserList list, const QString& userId) {
  if (userId.isEmpty()) return false;
  return db.blackUsers().get(localUserListId(list) + userId).has_value();
}

}  // namespace plovix
