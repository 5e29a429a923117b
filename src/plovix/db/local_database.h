#pragma once
// The one local database instance and its eight collections.

#include "plovix/db/model/black_user.h"
#include "plovix/db/model/download.h"
#include "plovix/db/model/stored_tweet.h"

#include <QHash>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <optional>

namespace plovix {

// What the user chose when another process holds the database at start.
enum class DatabaseBusyChoice { runWithoutStore, quit };

// The user chose to quit while the database was held: start-up ends
// without an error.
class QuitAtStart : public std::runtime_error {
 public:
  QuitAtStart() : std::runtime_error("the user quit at start") {}
};

struct LocalDatabaseStart;

class LocalDatabase {
 public:
  // Opens "default" in `directory` with the collections in their order;
  // throws platform::db::DatabaseError when it cannot.
  static std::shared_ptr<LocalDatabase> open(const QString& directory,
                                             int64_t maxSizeBytes = 128ll * 1024 * 1024);
  static std::shared_ptr<LocalDatabase> open(const platform::db::OpenOptions& options);
  // The database of `file`, not there yet: `open` opens (and makes) it at
  // the first use, on that use's thread; a failing open throws there and is
  // tried again at the next use.
  static std::shared_ptr<LocalDatabase> openAtFirstUse(QString file,
                                                       std::function<LocalDatabaseStart()> open);

  // Opens it when it is not open yet; throws as the open does.
  platform::db::Database& database() const;
  void writeTxn(const std::function<void()>& body) { database().writeTxn(body); }
  // False while it is not open and its file is not there: nothing was ever
  // kept, so a read would find nothing. Answered without opening it.
  bool mayHoldRecords() const;
  // The clock of the writes that wait for another program; the system's
  // when none.
  void setClock(platform::Clock* clock);

  platform::db::Collection<BlackUser> blackUsers() const { return {database(), 0}; }
  platform::db::Collection<BlackUserList> blackUserLists() const { return {database(), 1}; }
  platform::db::Collection<Download> downloads() const { return {database(), 2}; }
  platform::db::Collection<FrameTemp> frameTemps() const { return {database(), 3}; }
  platform::db::Collection<BookMarks> bookMarks() const { return {database(), 4}; }
  platform::db::Collection<MyLikes> myLikes() const { return {database(), 5}; }
  platform::db::Collection<MyTweets> myTweets() const { return {database(), 6}; }
  platform::db::Collection<Changelog> changelogs() const { return {database(), 7}; }

  // The measured heights of this run's tweet cards, by tweet id. They serve
  // this run alone, so they are kept in memory, never in the file.
  std::optional<double> cardHeight(const QString& tweetId) const;
  void setCardHeight(const QString& tweetId, double height);
  void clearCardHeights() { cardHeights_.clear(); }

  // `tell` hears, once and on the program's thread, that a read or write met
  // damage in the file (the next start then keeps the file aside), and what
  // an open at the first use has to say (as the start's notices).
  void onDamageMet(std::function<void(const QString& text)> tell) {
    *tellDamage_ = std::move(tell);
  }
  // When damage is met, leaves `marker` for the next start to find.
  void markDamageIn(const QString& marker);

 private:
  explicit LocalDatabase(std::shared_ptr<platform::db::Database> db)
      : db_(std::move(db)), open_now_(db_ != nullptr) {}
  void openNow() const;
  mutable std::shared_ptr<platform::db::Database> db_;
  // A first use may come on a worker as the window's thread reads: one opens,
  // the other waits for it.
  mutable std::mutex opening_;
  mutable std::atomic<bool> open_now_{false};
  // Until the first use opens it.
  QString file_;
  mutable std::function<LocalDatabaseStart()> open_;
  platform::Clock* clock_ = nullptr;
  QHash<int64_t, double> cardHeights_;
  mutable std::shared_ptr<std::function<void(const QString&)>> tellDamage_ =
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

// Opens the database at start. A data folder that holds none of it yet
// gets one opened (and made) at its first use: a first start reads and
// writes nothing of it before the first page, which has nothing to filter.
// What it cannot use never stops the start: a damaged file is moved aside
// under a dated name and a new one made; a read-only folder or a full disk
// gives a database in memory holding what the file held; a held file is
// waited for, then the user chooses between running without it and quitting
// (QuitAtStart). Other failures throw.
LocalDatabaseStart openLocalDatabaseAtStart(const QString& directory,
                                            const LocalDatabaseStartOptions& options = {});
// Whether `directory` holds anything of the database: its file, its log,
// writes kept for it or a mark of damage met in it.
bool localDatabaseMadeIn(const QString& directory);

}  // namespace plovix
