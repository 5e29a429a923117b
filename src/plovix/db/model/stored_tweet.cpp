/*
 * Converts kept tweets to database rows and back, with one column layout for whichever collection
 * is named in the schema call. The serializer, the two readers and the filters rely on that layout
 * by number, and the key is the hash of the tweet's id.
 */
#include "plovix/db/model/stored_tweet.h"

#include "plovix/db/model/storage.h"

namespace plovix {

using namespace platform::db;
using namespace db_storage;

// The collections differ in name only. The JSON at property 6 is the one column besides the
// identifier that is not marked true, and the final flag turns on cards, which are handed over
// beside a record when it is put.
CollectionSchema storedTweetSchema(const QString& collectionName) {
  return {collectionName,
          {{QStringLiteral("tid"), PropertyType::string, true},
           {QStringLiteral("name"), PropertyType::string, true},
           {QStringLiteral("userId"), PropertyType::string, true},
           {QStringLiteral("screenName"), PropertyType::string, true},
           {QStringLiteral("content"), PropertyType::string, true},
           {QStringLiteral("json"), PropertyType::string},
           {QStringLiteral("createdTime"), PropertyType::long_, true},
           {QStringLiteral("markedTime"), PropertyType::long_, true},
           {QStringLiteral("insertTime"), PropertyType::long_, true},
           {QStringLiteral("id"), PropertyType::string}},
          /*cards=*/true};
}

int64_t serializeBookMarks(const StoredTweet& r, Row& out) {
  const QString id = r.id();
  out = {text(r.tid),           text(r.name),
         text(r.userId),        text(r.screenName),
         text(r.content),       text(r.json),
         number(r.createdTime), number(r.markedTime),
         number(r.insertTime),  id};
  return keyHash(id);
}

StoredTweet deserializeBookMarks(const Row& row) {
  // Filled by position, so the nine columns must follow the member order of StoredTweet. The first
  // six members share one type: swapping two of them would still compile and mix up their values.
  return {stringAt(row, 1), stringAt(row, 2), stringAt(row, 3), stringAt(row, 4), stringAt(row, 5),
          stringAt(row, 6), longAt(row, 7),   longAt(row, 8),   longAt(row, 9)};
}

// Property 10 is the identifier, which reads as empty text when absent; other absent values stay
// absent.
Value deserializeBookMarksProp(const Row& row, int property) {
  const Value& v = propertyAt(row, property);
  if (property == 10 && isAbsent(v)) return QString();
  return v;
}

namespace StoredTweetQueryFilter {
Query<StoredTweet>& tidEqualTo(Query<StoredTweet>& q, const QString& value) {
  return q.equalTo(1, value);
}
Query<StoredTweet>& contentContains(Query<StoredTweet>& q, const QString& text) {
  return q.contains(5, text);
}
}  // namespace StoredTweetQueryFilter

}  // namespace plovix
