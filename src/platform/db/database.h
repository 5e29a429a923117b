#pragma once
// One embedded database: a SQLite file in WAL mode, one table per
// collection keyed by the record's 64-bit key, a page cap for its size
// limit. Writes run in write transactions that commit or roll back whole;
// watchers of a collection are told after a commit that changed it.
// Every value is a bound parameter. UI-thread only: a write never waits for
// another program holding the file (that would hold the window); writeSoon
// keeps such a write and tries it again later on the clock. What still
// waits when the database closes is kept in a file beside it (its changes,
// made on a private copy) and applied when the file is next opened.

#include "platform/async/lifetime.h"
#include "platform/db/schema.h"

#include <QHash>
#include <QMutex>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {
class Clock;
}

namespace platform::db {

struct Condition {
  enum class Op { equalTo, contains };
  int property = 0;  // 1-based
  Op op = Op::equalTo;
  Value value;
};

struct QuerySpec {
  std::vector<Condition> conditions;  // joined with "and"
  int sortProperty = 0;               // 0: no sort
  bool descending = false;
  std::optional<int64_t> limit;
};

struct OpenOptions {
  QString directory;
  QString name = QStringLiteral("default");
  int64_t maxSizeBytes = 128ll * 1024 * 1024;
  // How long the open waits for another process holding the file.
  int openBusyTimeoutMs = 2000;
  // How long the close waits for it before it keeps what still waits for
  // the next open.
  int closeBusyTimeoutMs = 2000;
  // Kept in memory only, nothing written to the folder; with `seedFromFile`
  // it starts with what the file holds, when it can be read.
  bool inMemory = false;
  bool seedFromFile = false;
};

// Ends a watch when destroyed.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::move(other.cancel_)) {
    other.cancel_ = nullptr;
  }
  Subscription& operator=(Subscription&& other) noexcept;
  ~Subscription() { cancel(); }
  void cancel();

 private:
  std::function<void()> cancel_;
};

// Read-only connections of its own to a database file, reading one text
// property of one collection by key: large values are read on workers
// while the database serves the UI thread. Usable from any thread; calls
// that overlap each get a connection of their own (up to one per core), and
// each call reads from one snapshot.
class TextReader {
 public:
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  // As Database::utf8Values.
  std::vector<std::string> utf8Values(const std::vector<int64_t>& keys) const;
  // The same, each value handed to `each` as it is read (valid during the
  // call only), without a copy.
  void forEachUtf8Value(const std::vector<int64_t>& keys,
                        const std::function<void(std::string_view)>& each) const;
  // The same, a row with a card (CollectionSchema::cards) handed to `card`
  // instead, from the same snapshot; a card it refuses (answers false), and
  // a row without one, go to `each` with the text.
  void forEachCardOrUtf8Value(const std::vector<int64_t>& keys,
                              const std::function<bool(std::string_view)>& card,
                              const std::function<void(std::string_view)>& each) const;
  // As Database::findKeys, in the reader's collection.
  std::vector<int64_t> findKeys(const QuerySpec& query) const;
  // Opens one more connection, up to the reader's number, for a read to
  // come: a caller waiting for the keys of its read opens it meanwhile.
  void openSpareLane() const;

 private:
  friend class Database;
  struct Lane;
  class Held;
  TextReader() = default;
  // A connection, or null when none can be opened.
  std::unique_ptr<Lane> openLane() const;
  CollectionSchema schema_;
  QByteArray path_;
  QByteArray sql_, cardSql_;  // no card statement without cards
  QByteArray table_, column_;
  mutable size_t most_ = 1;
  mutable QMutex mutex_;
  mutable QWaitCondition freed_;
  mutable std::vector<std::unique_ptr<Lane>> idle_;
  mutable size_t open_ = 0;
};

// What the open made of the writes a close kept for it.
struct KeptWrites {
  int64_t saved = 0;    // writes kept, now in the database
  int64_t lost = 0;     // writes that could not be kept
  int64_t dropped = 0;  // changes of the kept writes that no longer applied
  // The database took none of them (held, full): they wait for a later open.
  bool stillWaiting = false;
  bool any() const { return saved || lost || dropped || stillWaiting; }
};

class Database {
 public:
  // Opens (creating when missing) <directory>/<name>.sqlite with the
  // collections in order; throws DatabaseError when it cannot, its kind
  // telling a damaged file, a busy one and a read-only one apart.
  static std::shared_ptr<Database> open(const OpenOptions& options,
                                        std::vector<CollectionSchema> schemas);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  QString path() const { return path_; }
  // What the database's own quick check finds wrong; empty when nothing.
  QString quickCheck() const;
  // Called once, on the thread that met it, when a statement finds the file
  // damaged; the statement still throws.
  void setOnDamaged(std::function<void()> onDamaged) { onDamaged_ = std::move(onDamaged); }
  // Damage met elsewhere (another connection to the file): heard as its own.
  void reportDamage() const;
  const CollectionSchema& schema(int collection) const;

  // Runs `body` in one write transaction: commits when it returns, rolls
  // back and rethrows when it throws. A nested call is all or nothing within
  // the outer one.
  // Fails at once, as busy, when another connection holds the file.
  void writeTxn(const std::function<void()>& body);
  bool inWriteTxn() const { return txnDepth_ > 0; }

  // writeTxn without waiting and without losing the write: runs `body` now
  // when the file is free (a failure then throws as writeTxn's does); when
  // another connection holds it, keeps `body`, after the writes kept before
  // it, and tries them again on the clock, in order, until it lets go.
  // `failedLater` hears a later try that failed otherwise (the write is
  // then dropped; logged when none). True when it ran now.
  using LaterFailure = std::function<void(const std::exception&)>;
  bool writeSoon(std::function<void()> body, LaterFailure failedLater = {});
  // Writes kept for a held file, not written yet.
  size_t waitingWrites() const;
  // What this open did with the writes the last close kept.
  const KeptWrites& keptWritesAtOpen() const { return keptWrites_; }
  // The clock of the tries again; the system's when none.
  void setClock(Clock* clock);

  // Writes outside writeTxn run in a transaction of their own. A record of a
  // collection with cards keeps `card`, or none when it is null.
  void put(int collection, int64_t key, const Row& row, const QByteArray* card = nullptr);
  bool remove(int collection, int64_t key);
  void clear(int collection);

  std::optional<Row> get(int collection, int64_t key) const;
  int64_t count(int collection) const;
  std::vector<Row> find(int collection, const QuerySpec& query) const;
  // One property (1-based) of every match, in one statement: for reading a
  // large column of many rows.
  std::vector<Value> findValues(int collection, const QuerySpec& query, int property) const;
  // The keys of the matches, in key order unless the query sorts; reads no
  // other column.
  std::vector<int64_t> findKeys(int collection, const QuerySpec& query) const;
  // One text property of the rows with these keys, in the keys' order, as
  // the UTF-8 bytes stored: a key no row has is left out, an absent value
  // is "". For reading a large column of a part of the matches at a time.
  std::vector<std::string> utf8Values(int collection, const std::vector<int64_t>& keys,
                                      int property) const;
  // A reader of one text property for a worker; none for a database kept
  // in memory, or when the file cannot be opened once more.
  std::shared_ptr<const TextReader> textReader(int collection, int property) const;
  int64_t count(int collection, const QuerySpec& query) const;

  // Calls `onChange` after every commit that changed the collection.
  Subscription watch(int collection, std::function<void()> onChange);

 private:
  Database() = default;
  struct Statement;
  void exec(const char* sql) const;
  void check(int rc, const char* what) const;
  bool diskIsFull() const;
  void seedFrom(const QString& file);
  void ownTxn(const std::function<void()>& body);
  void markChanged(int collection);
  void notify();
  Statement prepare(const QString& sql) const;
  void retryWaiting();
  void scheduleRetry();
  void flushWaitingAtClose();
  // The writes still waiting at close, run on a private copy of the file:
  // their changes go to the kept-writes file.
  void keepForNextOpen(std::vector<std::function<void()>> writes);
  void applyKeptWrites();

  sqlite3* db_ = nullptr;
  mutable QHash<QString, sqlite3_stmt*> statements_;
  QString path_;
  std::vector<CollectionSchema> schemas_;
  int txnDepth_ = 0;
  std::vector<bool> changed_;
  struct Watcher {
    uint64_t id;
    int collection;
    std::shared_ptr<std::function<void()>> onChange;
  };
  std::vector<Watcher> watchers_;
  uint64_t nextWatcher_ = 0;
  std::function<void()> onDamaged_;
  mutable bool damageMet_ = false;
  // How long BEGIN IMMEDIATE waits for another connection: only while the
  // file is opened, before any window shows.
  int beginWaitMs_ = 0;
  int closeWaitMs_ = 2000;
  struct Waiting;
  std::unique_ptr<Waiting> waiting_;
  KeptWrites keptWrites_;
  platform::Lifetime lifetime_;  // a subscription outliving the database does nothing
};

}  // namespace platform::db
