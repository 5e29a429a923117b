#include "plovix/db/local_database.h"

namespace plovix {

std::shared_ptr<LocalDatabase> LocalDatabase::open(const QString& directory, int64_t maxSizeBytes) {
  auto db = platform::db::Database::open(
      {directory, QStringLiteral("default"), maxSizeBytes},
      {blackUserSchema(), blackUserListSchema(), downloadSchema(), frameTempSchema(),
       storedTweetSchema(QStringLiteral("BookMarks")), storedTweetSchema(QStringLiteral("MyLikes")),
       storedTweetSchema(QStringLiteral("MyTweets")), changelogSchema()});
  return std::shared_ptr<LocalDatabase>(new LocalDatabase(std::move(db)));
}

}  // namespace plovix
