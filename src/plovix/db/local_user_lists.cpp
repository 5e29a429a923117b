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
void ensureOpenList(LocalDatabase& db, LocalUserList list) {
  const QString id = localUserListId(list);
  auto lists = db.blackUserLists();
  BlackUserList row;
  if (auto existing = lists.get(id)) row = *existing;
  row.name = listName(list);
  row.listId = id;
  row.status = BlackUserListStatueEnum::open;
  row.count = db.blackUsers().filter().equalTo(kMemberListId, id).count();
  row.listUpdateTime = QDateTime::currentDateTime();
  lists.put(row);
}

}  // namespace

QString localUserListId(LocalUserList list) {
  return list == LocalUserList::blocked ? QStringLiteral("local_block")
                                        : QStringLiteral("local_mute");
}

void addToLocalUserList(LocalDatabase& db, LocalUserList list, const UserData& user) {
  if (user.id().isEmpty()) return;
  db.writeTxn([&] {
    BlackUser member;
    member.name = user.name();
    member.userId = user.id();
    member.screenName = user.screenName();
    member.listId = localUserListId(list);
    db.blackUsers().put(member);
    ensureOpenList(db, list);
  });
}

void removeFromLocalUserList(LocalDatabase& db, LocalUserList list, const QString& userId) {
  if (userId.isEmpty()) return;
  db.writeTxn([&] {
    db.blackUsers().remove(localUserListId(list) + userId);
    ensureOpenList(db, list);
  });
}

bool isInLocalUserList(const LocalDatabase& db, LocalUserList list, const QString& userId) {
  if (userId.isEmpty()) return false;
  return db.blackUsers().get(localUserListId(list) + userId).has_value();
}

}  // namespace plovix
