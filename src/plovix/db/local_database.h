#pragma once
// The one local database instance and its eight collections.

#include "plovix/db/model/black_user.h"
#include "plovix/db/model/download.h"
#include "plovix/db/model/stored_tweet.h"

namespace plovix {

class LocalDatabase {
 public:
  // Opens "default" in `directory` with the collections in their order;
  // throws platform::db::DatabaseError when it cannot.
  static std::shared_ptr<LocalDatabase> open(const QString& directory,
                                             int64_t maxSizeBytes = 128ll * 1024 * 1024);

  platform::db::Database& database() const { return *db_; }
  void writeTxn(const std::function<void()>& body) { db_->writeTxn(body); }

  platform::db::Collection<BlackUser> blackUsers() const { return {*db_, 0}; }
  platform::db::Collection<BlackUserList> blackUserLists() const { return {*db_, 1}; }
  platform::db::Collection<Download> downloads() const { return {*db_, 2}; }
  platform::db::Collection<FrameTemp> frameTemps() const { return {*db_, 3}; }
  platform::db::Collection<BookMarks> bookMarks() const { return {*db_, 4}; }
  platform::db::Collection<MyLikes> myLikes() const { return {*db_, 5}; }
  platform::db::Collection<MyTweets> myTweets() const { return {*db_, 6}; }
  platform::db::Collection<Changelog> changelogs() const { return {*db_, 7}; }

 private:
  explicit LocalDatabase(std::shared_ptr<platform::db::Database> db) : db_(std::move(db)) {}
  std::shared_ptr<platform::db::Database> db_;
};

}  // namespace plovix
