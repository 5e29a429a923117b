/*
 * Models block lists as two kinds of record: a list, with its status and update time, and a
 * member, which names its list through listId. Converters carry both through database rows, and
 * the traits at the end let typed collections of either record find their converters.
 */
#pragma once
// The users of a subscribed block list and the subscribed lists.

#include "plovix/db/model/traits.h"

#include <QDateTime>

namespace plovix {

using platform::db::keyHash;

// Stored by number, open as 0 and close as 1, so the order is part of the stored data. A new
// status belongs at the end, and the value count given to enumAt in the converters must grow with
// it.
enum class BlackUserListStatueEnum { open, close };
QString toString(BlackUserListStatueEnum status);

struct BlackUser {
  std::optional<QString> name;
  std::optional<QString> userId;
  std::optional<QString> screenName;
  std::optional<QString> listId;
  // listId followed by userId.
  QString id() const;
};

struct BlackUserList {
  std::optional<QString> name;
  std::optional<QString> userId;
  std::optional<QString> screenName;
  std::optional<QString> listId;
  // A new list record starts open; code that wants it closed has to say so.
  BlackUserListStatueEnum status = BlackUserListStatueEnum::open;
  std::optional<int64_t> count;
  std::optional<QDateTime> listUpdateTime;
  QString id() const;
};

platform::db::CollectionSchema blackUserSchema();
platform::db::CollectionSchema blackUserListSchema();

// Replaces the content of out and returns the row's key, the hash of record.id().
int64_t serializeBlackUser(const BlackUser& record, platform::db::Row& out);
BlackUser deserializeBlackUser(const platform::db::Row& row);
platform::db::Value deserializeBlackUserProp(const platform::db::Row& row, int property);

int64_t serializeBlackUserList(const BlackUserList& record, platform::db::Row& out);
BlackUserList deserializeBlackUserList(const platform::db::Row& row);
platform::db::Value deserializeBlackUserListProp(const platform::db::Row& row, int property);

namespace BlackUserListQueryFilter {
platform::db::Query<BlackUserList>& statusEqualTo(
    platform::db::Query<BlackUserList>& q,
    BlackUserListStatueEnum status = BlackUserListStatueEnum::open);
platform::db::Query<BlackUserList>& listIdEqualTo(platform::db::Query<BlackUserList>& q,
                                                  const QString& value);
}  // namespace BlackUserListQueryFilter

namespace BlackUserQueryFilter {
// Compares the stored identifier text, not the key.
platform::db::Query<BlackUser>& idEqualTo(platform::db::Query<BlackUser>& q, const QString& value);
}  // namespace BlackUserQueryFilter

}  // namespace plovix

// These stand outside the namespace because the macro specializes a template of platform::db and
// writes the plovix prefix itself.
PLOVIX_DB_TRAITS(BlackUser, serializeBlackUser, deserializeBlackUser)
PLOVIX_DB_TRAITS(BlackUserList, serializeBlackUserList, deserializeBlackUserList)
