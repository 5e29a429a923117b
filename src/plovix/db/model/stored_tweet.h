/*
 * Defines the one record used for bookmarks, likes and own tweets, along with its converters and
 * search filters. The three record names are aliases of the same type, so the likes and own-tweets
 * converters simply forward to the bookmarks ones, and a change to the layout reaches all three
 * collections.
 */
#pragma once
// A tweet kept locally: one schema for the bookmarks, likes and own tweets
// collections.

#include "plovix/db/model/traits.h"

namespace plovix {

// The json text is what a tweet is rebuilt from; the other fields are copies taken out of it for
// searching. The member order matters, because the reader fills the record by position.
struct StoredTweet {
  std::optional<QString> tid;
  std::optional<QString> name;
  std::optional<QString> userId;
  std::optional<QString> screenName;
  std::optional<QString> content;
  std::optional<QString> json;
  std::optional<int64_t> createdTime;
  std::optional<int64_t> markedTime;
  std::optional<int64_t> insertTime;
  // The tweet's id alone identifies the row, so the same tweet has the same key in whichever of
  // the collections it is kept.
  QString id() const { return tid.value_or(QString()); }
};
using BookMarks = StoredTweet;
using MyLikes = StoredTweet;
using MyTweets = StoredTweet;

platform::db::CollectionSchema storedTweetSchema(const QString& collectionName);

int64_t serializeBookMarks(const StoredTweet& record, platform::db::Row& out);
StoredTweet deserializeBookMarks(const platform::db::Row& row);
// Serves all three collections.
platform::db::Value deserializeBookMarksProp(const platform::db::Row& row, int property);
inline int64_t serializeMyLikes(const StoredTweet& r, platform::db::Row& out) {
  return serializeBookMarks(r, out);
}
inline StoredTweet deserializeMyLikes(const platform::db::Row& row) {
  return deserializeBookMarks(row);
}
inline int64_t serializeMyTweets(const StoredTweet& r, platform::db::Row& out) {
  return serializeBookMarks(r, out);
}
inline StoredTweet deserializeMyTweets(const platform::db::Row& row) {
  return deserializeBookMarks(row);
}

// The filters of the three collections.
namespace StoredTweetQueryFilter {
platform::db::Query<StoredTweet>& tidEqualTo(platform::db::Query<StoredTweet>& q,
                                             const QString& value);
// Case-sensitive substring of the tweet's text.
platform::db::Query<StoredTweet>& contentContains(platform::db::Query<StoredTweet>& q,
                                                  const QString& text);
}  // namespace StoredTweetQueryFilter
namespace BookMarksQueryFilter = StoredTweetQueryFilter;
namespace MyLikesQueryFilter = StoredTweetQueryFilter;
namespace MyTweetsQueryFilter = StoredTweetQueryFilter;

}  // namespace plovix

// One specialization serves all three names. A second one for an alias would define the same
// template specialization twice and not compile.
PLOVIX_DB_TRAITS(StoredTweet, serializeBookMarks, deserializeBookMarks)
