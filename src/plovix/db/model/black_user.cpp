/*
 * Converts block lists and their members to flat database rows and back. The two schemas fix the
 * column order, and the converters and filters address those columns by number counted from 1, so
 * a column moved in a schema must move in its serializer, readers and filters too. A serializer
 * fills the row and returns the key, which is the hash of the identifier text. The typed
 * collections reach these functions through the traits declared in the header.
 */
#include "plovix/db/model/black_user.h"

#include "plovix/db/model/storage.h"

namespace plovix {

using namespace platform::db;
using namespace db_storage;

QString toString(BlackUserListStatueEnum status) {
  return QStringLiteral("BlackUserListStatueEnum.") + (status == BlackUserListStatueEnum::open
                                                           ? QStringLiteral("open")
                                                           : QStringLiteral("close"));
}

// An absent part counts as empty text, so a record never fails to give an identifier. List id
// "local_mute" and user id "42" give "local_mute42"; without a list id the result is "42".
QString BlackUser::id() const { return listId.value_or(QString()) + userId.value_or(QString()); }
QString BlackUserList::id() const {
  return listId.value_or(QString()) + userId.value_or(QString());
}

CollectionSchema blackUserSchema() {
  return {QStringLiteral("BlackUser"),
          {{QStringLiteral("name"), PropertyType::string},
           {QStringLiteral("userId"), PropertyType::string, true},
           {QStringLiteral("screenName"), PropertyType::string},
           {QStringLiteral("listId"), PropertyType::string, true},
           {QStringLiteral("id"), PropertyType::string}}};
}

// Property 8 repeats what listId and userId already say, so that the identifier can be read as a
// column of its own. The status is a byte at property 5, the number used by statusEqualTo and by
// both readers.
CollectionSchema blackUserListSchema() {
  return {QStringLiteral("BlackUserList"),
          {{QStringLiteral("name"), PropertyType::string},
           {QStringLiteral("userId"), PropertyType::string},
           {QStringLiteral("screenName"), PropertyType::string},
           {QStringLiteral("listId"), PropertyType::string, true},
           {QStringLiteral("status"), PropertyType::byte},
           {QStringLiteral("count"), PropertyType::long_},
           {QStringLiteral("listUpdateTime"), PropertyType::dateTime},
           {QStringLiteral("id"), PropertyType::string}}};
}

int64_t serializeBlackUser(const BlackUser& r, Row& out) {
  // Built once and used for both the last column and the key, so the two cannot disagree.
  const QString id = r.id();
  out = {text(r.name), text(r.userId), text(r.screenName), text(r.listId), id};
  return keyHash(id);
}

// Property 5, the stored identifier, is not read back, because id() derives it again from listId
// and userId.
BlackUser deserializeBlackUser(const Row& row) {
  return {stringAt(row, 1), stringAt(row, 2), stringAt(row, 3), stringAt(row, 4)};
}

// Reads one property without building the whole record. The identifier is not optional in the
// record, so an absent one becomes empty text here, while other absent values are passed on as
// they are.
Value deserializeBlackUserProp(const Row& row, int property) {
  const Value& v = propertyAt(row, property);
  if (property == 5 && isAbsent(v)) return QString();
  return v;
}

int64_t serializeBlackUserList(const BlackUserList& r, Row& out) {
  const QString id = r.id();
  out = {text(r.name),      text(r.userId),  text(r.screenName),         text(r.listId),
         int64_t(r.status), number(r.count), dateTime(r.listUpdateTime), id};
  return keyHash(id);
}

BlackUserList deserializeBlackUserList(const Row& row) {
  BlackUserList r;
  r.name = stringAt(row, 1);
  r.userId = stringAt(row, 2);
  r.screenName = stringAt(row, 3);
  r.listId = stringAt(row, 4);
  // The 2 is the number of statuses. A stored 1 reads as close; a 2, a negative number or an
  // absent byte reads as open. Adding a status means raising this number here and in the property
  // reader.
  r.status = enumAt<BlackUserListStatueEnum>(row, 5, 2);
  r.count = longAt(row, 6);
  r.listUpdateTime = dateTimeAt(row, 7);
  return r;
}

Value deserializeBlackUserListProp(const Row& row, int property) {
  const Value& v = propertyAt(row, property);
  // Uses the same fallback as the whole-record reader, so an absent or unknown status gives 0,
  // open, by either way of reading.
  if (property == 5) return int64_t(enumAt<BlackUserListStatueEnum>(row, 5, 2));
  if (property == 8 && isAbsent(v)) return QString();
  return v;
}

namespace BlackUserListQueryFilter {
Query<BlackUserList>& statusEqualTo(Query<BlackUserList>& q, BlackUserListStatueEnum status) {
  return q.equalTo(5, int64_t(status));
}
Query<BlackUserList>& listIdEqualTo(Query<BlackUserList>& q, const QString& value) {
  return q.equalTo(4, value);
}
}  // namespace BlackUserListQueryFilter

namespace BlackUserQueryFilter {
Query<BlackUser>& idEqualTo(Query<BlackUser>& q, const QString& value) {
  return q.equalTo(5, value);
}
}  // namespace BlackUserQueryFilter

}  // namespace plovix
