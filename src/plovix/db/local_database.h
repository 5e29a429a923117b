#pragma once
// The one local database instance and its eight collections.

#include "plovix/db/model/black_user.h"
#include "plovix/db/model/download.h"
#include "plovix/db/model/stored_tweet.h"

#include <QStringList>

namespace plovix {

// What the user chose when another process holds the database at start.
enum class DatabaseBusyChoice { runWithoutStore, quit };

// The user chose to quit while the database was held: start-up ends
// without an error.
class QuitAtStart : public std::runtime_error {
 public:
  QuitAtStart() : std::runtime_error("the user quit at start") {}
};

class LocalDatabase {
 public:
  // Opens "default" in `directory` with the collections in their order;
  // throws platform::db::DatabaseError when it cannot.
  static std::shared_ptr<LocalDatabase> open(const QString& directory,
                                             int64_t maxSizeBytes = 128ll * 1024 * 1024);
  static std::shared_ptr<LocalDatabase> open(const platform::db::OpenOptions& options);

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

  // `tell` hears, once and on the program's thread, that a read or write met
  // damage in the file; the next start then keeps the file aside.
  void onDamageMet(std::function<void(const QString& text)> tell) {
    *tellDamage_ = std::move(tell);
  }
  // When damage is met, leaves `marker` for the next start to find.
  void markDamageIn(const QString& marker);

 private:
  explicit LocalDatabase(std::shared_ptr<platform::db::Database> db) : db_(std::move(db)) {}
  std::shared_ptr<platform::db::Database> db_;
  std::shared_ptr<std::function<void(const QString&)>> tellDamage_ =
      std::make_shared<std::function<void(const QString&)>>();
};

struct LocalDatabaseStartOptions {
  int64_t maxSizeBytes = 128ll * 1024 * 1024;
  // How long the start waits for another process holding the file, a
  // little longer than a write does.
  int busyWaitMs = 6000;
  // Asked when the file stays held; without it the start fails.
  std::function<DatabaseBusyChoice()> whenBusy;
};

struct LocalDatabaseStart {
  std::shared_ptr<LocalDatabase> database;
  // What the user is told once the window is up.
  QStringList notices;
};

// What the user learns at start of the writes the last close kept for a
// held database: saved now, some or all lost, or still waiting; empty when
// there were none.
QString keptWritesText(const platform::db::KeptWrites& kept);

// Opens the database at start with the card heights cleared. What it
// cannot use never stops the start: a damaged file is moved aside under a
// dated name and a new one made; a read-only folder or a full disk gives a
// database in memory holding what the file held; a held file is waited for,
// then the user chooses between running without it and quitting
// (QuitAtStart). Other failures throw.
LocalDatabaseStart openLocalDatabaseAtStart(const QString& directory,
                                            const LocalDatabaseStartOptions& options = {});

}  // namespace plovix
