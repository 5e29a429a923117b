#include "platform/db/database.h"

#include "platform/async/clock.h"
#include "platform/db/kept_writes.h"
#include "platform/logging/logger.h"
#include "platform/prefs/atomic_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <deque>
#include <memory>
#include <sqlite3.h>
#include <string_view>
#include <utility>

namespace platform::db {

namespace {

QString quoted(const QString& name) {
  QString out = name;
  out.replace(u'"', QStringLiteral("\"\""));
  return u'"' + out + u'"';
}

// The table of a collection's cards.
QString cardTableOf(const CollectionSchema& s) {
  return quoted(s.name + QStringLiteral("__cards"));
}

const char* columnType(PropertyType type) {
  switch (type) {
    case PropertyType::string:
      return "TEXT";
    case PropertyType::double_:
      return "REAL";
    default:
      return "INTEGER";
  }
}

[[noreturn]] void unknownProperty(int property) {
  throw std::invalid_argument("Unknown property: " + std::to_string(property));
}

// "instr(text, part) > 0" in one search of the bytes: a match of UTF-8
// bytes is a match of characters, and SQLite's instr compares at every
// character, which is most of a search over tens of thousands of kept texts.
void containsText(sqlite3_context* context, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
  const std::string_view haystack(text ? text : "", size_t(sqlite3_value_bytes(args[0])));
  const auto* part = reinterpret_cast<const char*>(sqlite3_value_text(args[1]));
  const std::string_view needle(part ? part : "", size_t(sqlite3_value_bytes(args[1])));
  sqlite3_result_int(context, haystack.find(needle) != std::string_view::npos ? 1 : 0);
}

int bindValue(sqlite3_stmt* stmt, int at, const Value& value) {
  if (isAbsent(value)) return sqlite3_bind_null(stmt, at);
  if (auto s = std::get_if<QString>(&value)) {
    const QByteArray utf8 = s->toUtf8();
    return sqlite3_bind_text(stmt, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
  }
  if (auto l = std::get_if<int64_t>(&value)) return sqlite3_bind_int64(stmt, at, *l);
  if (auto d = std::get_if<double>(&value)) return sqlite3_bind_double(stmt, at, *d);
  if (auto b = std::get_if<bool>(&value)) return sqlite3_bind_int(stmt, at, *b ? 1 : 0);
  return SQLITE_OK;
}

// Before the library's first use: its count of the memory it holds takes a
// mutex of the whole process at every allocation, and the search's workers,
// each on its own connection, queued on it for most of their time.
void configureLibraryOnce() {
  [[maybe_unused]] static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

// The functions the queries here use, on each connection.
int addFunctions(sqlite3* db) {
  return sqlite3_create_function_v2(db, "contains_text", 2,
                                    SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                    containsText, nullptr, nullptr, nullptr);
}

}  // namespace

struct Database::Waiting {
  struct Write {
    std::function<void()> body;
    LaterFailure failedLater;
  };
  std::deque<Write> writes;
  Clock* clock = nullptr;
  TimerHandle retry;
  ~Waiting() { retry.cancel(); }
};

namespace {
// How often a held file is tried again.
constexpr Duration kRetryEvery{2000};

const platform::Logger& databaseLog() { return platform::Logger::get(QStringLiteral("Database")); }

bool heldElsewhere(const DatabaseError& e) { return e.kind() == DatabaseErrorKind::busy; }
}  // namespace

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    cancel();
    cancel_ = std::move(other.cancel_);
    other.cancel_ = nullptr;
  }
  return *this;
}

void Subscription::cancel() {
  if (cancel_) std::exchange(cancel_, nullptr)();
}

// A prepared statement taken from the cache; reset when it goes.
struct Database::Statement {
  sqlite3_stmt* stmt = nullptr;
  const Database* owner = nullptr;
  Statement(sqlite3_stmt* s, const Database* o) : stmt(s), owner(o) {}
  Statement(const Statement&) = delete;
  ~Statement() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  void bind(int at, const Value& value) const { owner->check(bindValue(stmt, at, value), "bind"); }
  bool step() const {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    owner->check(rc, "step");
    return false;
  }
  Value column(int at, PropertyType type) const {
    if (sqlite3_column_type(stmt, at) == SQLITE_NULL) return std::monostate{};
    switch (type) {
      case PropertyType::string: {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, at));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt, at));
      }
      case PropertyType::double_:
        return sqlite3_column_double(stmt, at);
      case PropertyType::bool_:
        return sqlite3_column_int64(stmt, at) != 0;
      default:
        return int64_t(sqlite3_column_int64(stmt, at));
    }
  }
};

std::shared_ptr<Database> Database::open(const OpenOptions& options,
                                         std::vector<CollectionSchema> schemas) {
  configureLibraryOnce();
  std::shared_ptr<Database> db(new Database());
  const QString file = QDir(options.directory).filePath(options.name + QStringLiteral(".sqlite"));
  db->path_ = options.inMemory ? QStringLiteral(":memory:") : file;
  db->schemas_ = std::move(schemas);
  db->changed_.assign(db->schemas_.size(), false);
  db->closeWaitMs_ = options.closeBusyTimeoutMs;
  const int rc = sqlite3_open_v2(db->path_.toUtf8().constData(), &db->db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    const std::string what = "cannot open " + db->path_.toStdString();
    if (!db->db_) throw DatabaseError(DatabaseErrorKind::open, what + ": " + sqlite3_errstr(rc));
    db->check(rc, what.c_str());
  }
  sqlite3_extended_result_codes(db->db_, 1);
  sqlite3_busy_timeout(db->db_, options.openBusyTimeoutMs);
  db->check(addFunctions(db->db_), "open");
  if (options.inMemory && options.seedFromFile) db->seedFrom(file);
  db->exec("PRAGMA journal_mode=WAL");
  // In WAL mode a commit that returned survives a crash of the process.
  db->exec("PRAGMA synchronous=NORMAL");
  {
    auto st = db->prepare(QStringLiteral("PRAGMA page_size"));
    const int64_t pageSize = st.step() ? sqlite3_column_int64(st.stmt, 0) : 4096;
    const int64_t pages = std::max<int64_t>(1, options.maxSizeBytes / pageSize);
    db->exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages).toUtf8().constData());
  }
  db->beginWaitMs_ = options.openBusyTimeoutMs;
  db->writeTxn([&] {
    for (const auto& schema : db->schemas_) {
      QStringList columns{QStringLiteral("\"key\" INTEGER PRIMARY KEY")};
      for (const auto& p : schema.properties)
        columns << quoted(p.name) + u' ' + QLatin1String(columnType(p.type));
      db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                   .arg(quoted(schema.name), columns.join(QStringLiteral(", ")))
                   .toUtf8()
                   .constData());
      if (schema.cards) {
        db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"key\" INTEGER PRIMARY KEY, "
                                "\"card\" BLOB NOT NULL)")
                     .arg(cardTableOf(schema))
                     .toUtf8()
                     .constData());
        // A card is of its record as written: any write of the record, by
        // this program or one that knows no cards, drops it (a write with a
        // card puts the new one after).
        for (const auto& [event, row] :
             {std::pair{"INSERT", "NEW"}, std::pair{"UPDATE", "OLD"}, std::pair{"DELETE", "OLD"}})
          db->exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 BEGIN "
                                  "DELETE FROM %4 WHERE \"key\" = %5.\"key\"; END")
                       .arg(quoted(schema.name + QStringLiteral("__cards_") +
                                   QString::fromLatin1(event).toLower()),
                            QLatin1String(event), quoted(schema.name), cardTableOf(schema),
                            QLatin1String(row))
                       .toUtf8()
                       .constData());
      }
      for (const auto& p : schema.properties) {
        if (!p.indexed) continue;
        db->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                     .arg(quoted(schema.name + u'_' + p.name), quoted(schema.name), quoted(p.name))
                     .toUtf8()
                     .constData());
      }
    }
  });
  // While the open may still wait for the file.
  if (!options.inMemory) db->applyKeptWrites();
  // Reads wait briefly for another process (in WAL mode they seldom must);
  // writes from now on never do.
  sqlite3_busy_timeout(db->db_, 2000);
  db->beginWaitMs_ = 0;
  return db;
}

void Database::seedFrom(const QString& file) {
  if (!QFileInfo(file).isFile()) return;
  // Read only; without a writable folder the log beside it may be
  // unreadable, and the file is then read as it stands.
  for (const char* mode : {"?mode=ro", "?mode=ro&immutable=1"}) {
    const QByteArray uri = QUrl::fromLocalFile(file).toEncoded() + mode;
    sqlite3* source = nullptr;
    int rc =
        sqlite3_open_v2(uri.constData(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
      if (sqlite3_backup* copy = sqlite3_backup_init(db_, "main", source, "main")) {
        rc = sqlite3_backup_step(copy, -1);
        sqlite3_backup_finish(copy);
      } else {
        rc = SQLITE_ERROR;
      }
    }
    sqlite3_close_v2(source);
    if (rc == SQLITE_DONE) return;
  }
  platform::Logger::get(QStringLiteral("Database"))
      .warning(QStringLiteral("the kept data cannot be read; starting empty"));
}

QString Database::quickCheck() const {
  auto st = prepare(QStringLiteral("PRAGMA quick_check(1)"));
  const QString result =
      st.step() ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0)))
                : QString();
  return result == QStringLiteral("ok") ? QString() : result;
}

Database::~Database() {
  flushWaitingAtClose();
  lifetime_.end();
  for (auto* stmt : statements_) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

const CollectionSchema& Database::schema(int collection) const {
  return schemas_.at(size_t(collection));
}

namespace {

// The kind of a failure its code alone tells.
DatabaseErrorKind kindOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return DatabaseErrorKind::busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return DatabaseErrorKind::damaged;
    case SQLITE_READONLY:
      return DatabaseErrorKind::readOnly;
    case SQLITE_CANTOPEN:
      return DatabaseErrorKind::open;
    default:
      return DatabaseErrorKind::other;
  }
}

}  // namespace

void Database::check(int rc, const char* what) const {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  const int primary = rc & 0xff;
  if (primary == SQLITE_FULL) {
    if (diskIsFull())
      throw DatabaseError(DatabaseErrorKind::diskFull, diskFullMessage().toStdString());
    throw DatabaseError(DatabaseErrorKind::full, databaseFullMessage().toStdString());
  }
  if (primary == SQLITE_IOERR && diskIsFull())
    throw DatabaseError(DatabaseErrorKind::diskFull, diskFullMessage().toStdString());
  const DatabaseErrorKind kind = kindOf(rc);
  if (kind == DatabaseErrorKind::damaged) reportDamage();
  throw DatabaseError(kind, std::string(what) + ": " + sqlite3_errmsg(db_));
}

void Database::reportDamage() const {
  if (onDamaged_ && !std::exchange(damageMet_, true)) onDamaged_();
}

bool Database::diskIsFull() const {
  // The store's own limit fails a write with no error of the system.
  const int error = sqlite3_system_errno(db_);
#ifdef Q_OS_WIN
  if (error == 112 || error == 39) return true;  // ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL
#else
  if (error == ENOSPC || error == EDQUOT) return true;
#endif
  if (path_ == QStringLiteral(":memory:")) return false;
  const QStorageInfo storage(QFileInfo(path_).absolutePath());
  return storage.isValid() && storage.bytesAvailable() < 1024 * 1024;
}

void Database::exec(const char* sql) const {
  check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), sql);
}

Database::Statement Database::prepare(const QString& sql) const {
  auto& cache = statements_;
  auto it = cache.find(sql);
  if (it == cache.end()) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    check(sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                             &stmt, nullptr),
          "prepare");
    it = cache.insert(sql, stmt);
  }
  return Statement(*it, this);
}

void Database::writeTxn(const std::function<void()>& body) {
  if (txnDepth_ > 0) {
    // A nested transaction is a savepoint: it too keeps all or nothing.
    exec("SAVEPOINT nested");
    ++txnDepth_;
    try {
      body();
    } catch (...) {
      --txnDepth_;
      if (!sqlite3_get_autocommit(db_)) {
        sqlite3_exec(db_, "ROLLBACK TO nested", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "RELEASE nested", nullptr, nullptr, nullptr);
      }
      throw;
    }
    --txnDepth_;
    exec("RELEASE nested");
    return;
  }
  sqlite3_busy_timeout(db_, beginWaitMs_);
  const int began = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(db_, 2000);
  check(began, "BEGIN IMMEDIATE");
  txnDepth_ = 1;
  try {
    body();
    exec("COMMIT");
  } catch (...) {
    txnDepth_ = 0;
    std::fill(changed_.begin(), changed_.end(), false);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  txnDepth_ = 0;
  notify();
}

bool Database::writeSoon(std::function<void()> body, LaterFailure failedLater) {
  if (!waiting_) waiting_ = std::make_unique<Waiting>();
  // Inside a transaction the file is ours already; behind kept writes, the
  // order stays.
  if (txnDepth_ == 0 && !waiting_->writes.empty()) {
    waiting_->writes.push_back({std::move(body), std::move(failedLater)});
    return false;
  }
  try {
    writeTxn(body);
    return true;
  } catch (const DatabaseError& e) {
    if (txnDepth_ > 0 || !heldElsewhere(e)) throw;
  }
  databaseLog().info(QStringLiteral("another program holds the database; a write waits for it"));
  waiting_->writes.push_back({std::move(body), std::move(failedLater)});
  scheduleRetry();
  return false;
}

size_t Database::waitingWrites() const { return waiting_ ? waiting_->writes.size() : 0; }

void Database::setClock(Clock* clock) {
  if (!waiting_) waiting_ = std::make_unique<Waiting>();
  waiting_->clock = clock;
}

void Database::scheduleRetry() {
  Clock& clock = waiting_->clock ? *waiting_->clock : Clock::system();
  if (waiting_->retry.isActive()) return;
  waiting_->retry =
      clock.singleShot(kRetryEvery, [this, ticket = lifetime_.ticket(), alive = clock.ticket()] {
        if (ticket && alive) retryWaiting();
      });
}

void Database::retryWaiting() {
  auto& writes = waiting_->writes;
  while (!writes.empty()) {
    Waiting::Write write = std::move(writes.front());
    writes.pop_front();
    try {
      writeTxn(write.body);
      continue;
    } catch (const DatabaseError& e) {
      if (heldElsewhere(e)) {
        writes.push_front(std::move(write));
        scheduleRetry();
        return;
      }
      databaseLog().warning(
          QStringLiteral("a write kept for later failed: %1").arg(QString::fromUtf8(e.what())));
      if (write.failedLater) write.failedLater(e);
    } catch (const std::exception& e) {
      databaseLog().warning(
          QStringLiteral("a write kept for later failed: %1").arg(QString::fromUtf8(e.what())));
      if (write.failedLater) write.failedLater(e);
    }
  }
  databaseLog().info(QStringLiteral("the writes that waited for the database are done"));
}

// At close the window is gone: the file is waited for once, briefly, so
// that what waited is written now when the other program lets go in time;
// otherwise it is kept for the next open.
void Database::flushWaitingAtClose() {
  if (!waiting_ || waiting_->writes.empty()) return;
  watchers_.clear();
  auto writes = std::move(waiting_->writes);
  beginWaitMs_ = closeWaitMs_;
  try {
    writeTxn([&] {
      for (auto& write : writes) {
        try {
          writeTxn(write.body);
        } catch (const std::exception&) {
          // One that fails is left out; the others are kept.
        }
      }
    });
    return;
  } catch (const std::exception& e) {
    databaseLog().info(QStringLiteral("%1 writes still wait for the database at close: %2")
                           .arg(writes.size())
                           .arg(QString::fromUtf8(e.what())));
  }
  std::vector<std::function<void()>> bodies;
  for (auto& write : writes) bodies.push_back(std::move(write.body));
  keepForNextOpen(std::move(bodies));
}

namespace {

// A private copy of the database as it stands, read while another program
// holds it for writing (readers are never held back in WAL mode); null when
// it cannot be made.
sqlite3* privateCopyOf(sqlite3* db) {
  sqlite3* copy = nullptr;
  // An empty name: a temporary database of this connection alone.
  if (sqlite3_open_v2("", &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
          SQLITE_OK ||
      addFunctions(copy) != SQLITE_OK) {
    sqlite3_close_v2(copy);
    return nullptr;
  }
  sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db, "main");
  const int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
  if (backup) sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) {
    sqlite3_close_v2(copy);
    return nullptr;
  }
  return copy;
}

}  // namespace

void Database::keepForNextOpen(std::vector<std::function<void()>> writes) {
  if (path_ == QStringLiteral(":memory:")) return;  // nothing is kept: the user knows
  KeptWritesFile file;
  const QString path = keptWritesPathOf(path_);
  // An earlier close's writes that no open has taken yet come first.
  QFile earlier(path);
  if (earlier.exists()) {
    std::optional<KeptWritesFile> before;
    if (earlier.open(QIODevice::ReadOnly)) before = readKeptWrites(earlier.readAll());
    earlier.close();
    if (before) {
      file = *before;
    } else {
      file.lost += 1;  // it counted at least one
    }
  }
  sqlite3_session* session = nullptr;
  sqlite3* copy = privateCopyOf(db_);
  if (copy && sqlite3session_create(copy, "main", &session) == SQLITE_OK &&
      sqlite3session_attach(session, nullptr) == SQLITE_OK) {
    // The writes run on the copy as they would have on the file, each all
    // or nothing; the session records what they change.
    sqlite3* own = std::exchange(db_, copy);
    auto ownStatements = std::exchange(statements_, {});
    int64_t kept = 0;
    for (auto& write : writes) {
      try {
        writeTxn(write);
        ++kept;
      } catch (const std::exception& e) {
        databaseLog().warning(QStringLiteral("a write that waited for the database failed: %1")
                                  .arg(QString::fromUtf8(e.what())));
        ++file.lost;
      }
    }
    for (auto* stmt : statements_) sqlite3_finalize(stmt);
    statements_ = std::move(ownStatements);
    db_ = own;
    int size = 0;
    void* changes = nullptr;
    if (sqlite3session_changeset(session, &size, &changes) == SQLITE_OK) {
      QByteArray recorded(static_cast<const char*>(changes), size);
      if (!file.changes.isEmpty() && !recorded.isEmpty()) {
        int joinedSize = 0;
        void* joined = nullptr;
        if (sqlite3changeset_concat(int(file.changes.size()), file.changes.data(), size, changes,
                                    &joinedSize, &joined) == SQLITE_OK) {
          file.changes = QByteArray(static_cast<const char*>(joined), joinedSize);
          file.kept += kept;
        } else {
          file.lost += kept;
        }
        sqlite3_free(joined);
      } else {
        if (!recorded.isEmpty()) file.changes = recorded;
        file.kept += kept;
      }
    } else {
      file.lost += kept;
    }
    sqlite3_free(changes);
  } else {
    file.lost += int64_t(writes.size());
  }
  if (session) sqlite3session_delete(session);
  sqlite3_close_v2(copy);

  const FileWriteResult written = replaceFileAtomically(path, writeKeptWrites(file));
  if (written.ok()) {
    databaseLog().warning(QStringLiteral("another program holds the database at close: %1 writes "
                                         "are kept for the next start, %2 lost")
                              .arg(file.kept)
                              .arg(file.lost));
  } else {
    databaseLog().warning(QStringLiteral("%1 writes that waited for the database are lost: %2")
                              .arg(writes.size())
                              .arg(written.detail));
  }
}

namespace {

struct ApplyCounts {
  int64_t dropped = 0;
};

// The kept writes are the latest: a row changed since gets their values;
// a change to a row that is gone is dropped (a removal of one is done).
int onKeptWriteConflict(void* context, int kind, sqlite3_changeset_iter* change) {
  auto* counts = static_cast<ApplyCounts*>(context);
  if (kind == SQLITE_CHANGESET_DATA || kind == SQLITE_CHANGESET_CONFLICT)
    return SQLITE_CHANGESET_REPLACE;
  const char* table = nullptr;
  int columns = 0, op = 0, indirect = 0;
  sqlite3changeset_op(change, &table, &columns, &op, &indirect);
  if (!(kind == SQLITE_CHANGESET_NOTFOUND && op == SQLITE_DELETE)) ++counts->dropped;
  return SQLITE_CHANGESET_OMIT;
}

// The kept changes did not apply, for themselves, not for the file.
struct KeptChangesRefused {
  int rc;
};

}  // namespace

void Database::applyKeptWrites() {
  const QString path = keptWritesPathOf(path_);
  QFile kept(path);
  if (!kept.exists()) return;
  if (!kept.open(QIODevice::ReadOnly)) {
    databaseLog().warning(QStringLiteral("the writes kept at the last close cannot be read: %1")
                              .arg(kept.errorString()));
    keptWrites_.stillWaiting = true;
    return;
  }
  const std::optional<KeptWritesFile> file = readKeptWrites(kept.readAll());
  kept.close();
  // What cannot be applied is kept aside, never removed.
  const auto keepAside = [&](const QString& why) {
    databaseLog().warning(
        QStringLiteral("the writes kept at the last close cannot be applied: %1").arg(why));
    keptWrites_.lost = file ? file->kept + file->lost : 1;
    if (!moveFileAside(path, QDateTime::currentDateTime())) QFile::remove(path);
  };
  if (!file) {
    keepAside(QStringLiteral("the file is damaged"));
    return;
  }
  ApplyCounts counts;
  try {
    writeTxn([&] {
      if (file->changes.isEmpty()) return;
      QByteArray changes = file->changes;
      const int rc = sqlite3changeset_apply(db_, int(changes.size()), changes.data(), nullptr,
                                            onKeptWriteConflict, &counts);
      if (rc != SQLITE_OK) throw KeptChangesRefused{rc};
    });
  } catch (const KeptChangesRefused& refused) {
    keepAside(QStringLiteral("its changes do not read (%1)")
                  .arg(QString::fromUtf8(sqlite3_errstr(refused.rc))));
    return;
  } catch (const DatabaseError& e) {
    // A damaged file is the open's to handle; the kept file waits for the
    // one that replaces it.
    if (e.kind() == DatabaseErrorKind::damaged) throw;
    // The file itself refused (held, full): they wait for a later open.
    databaseLog().warning(QStringLiteral("the writes kept at the last close wait: %1")
                              .arg(QString::fromUtf8(e.what())));
    keptWrites_.stillWaiting = true;
    return;
  }
  QFile::remove(path);
  keptWrites_.saved = file->kept;
  keptWrites_.lost = file->lost;
  keptWrites_.dropped = counts.dropped;
  databaseLog().info(QStringLiteral("applied %1 writes kept at the last close").arg(file->kept));
}

void Database::ownTxn(const std::function<void()>& body) {
  // One statement is atomic by itself inside a running transaction.
  if (txnDepth_ > 0)
    body();
  else
    writeTxn(body);
}

void Database::markChanged(int collection) { changed_.at(size_t(collection)) = true; }

void Database::notify() {
  std::vector<std::shared_ptr<std::function<void()>>> due;
  for (const auto& w : watchers_)
    if (changed_[size_t(w.collection)]) due.push_back(w.onChange);
  std::fill(changed_.begin(), changed_.end(), false);
  for (const auto& onChange : due) {
    // A watcher cancelled by an earlier one is skipped.
    if (onChange.use_count() < 2) continue;
    try {
      (*onChange)();
    } catch (const std::exception& e) {
      platform::Logger::get(QStringLiteral("Database"))
          .warning(QStringLiteral("database watcher failed: %1").arg(QString::fromUtf8(e.what())));
    }
  }
}

void Database::put(int collection, int64_t key, const Row& row, const QByteArray* card) {
  const auto& s = schema(collection);
  if (row.size() != s.properties.size())
    throw std::invalid_argument("row does not match the schema of " + s.name.toStdString());
  if (card && !s.cards) throw std::invalid_argument(s.name.toStdString() + " keeps no cards");
  ownTxn([&] {
    QStringList columns{QStringLiteral("\"key\"")}, marks{QStringLiteral("?")};
    for (const auto& p : s.properties) columns << quoted(p.name), marks << QStringLiteral("?");
    auto st = prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                          .arg(quoted(s.name), columns.join(u','), marks.join(u',')));
    st.bind(1, key);
    for (size_t i = 0; i < row.size(); ++i) st.bind(int(i) + 2, row[i]);
    st.step();
    // The record's old card went with the write (the table's trigger).
    if (card) {
      auto put = prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (\"key\", \"card\") "
                                        "VALUES (?, ?)")
                             .arg(cardTableOf(s)));
      put.bind(1, key);
      check(sqlite3_bind_blob(put.stmt, 2, card->constData(), int(card->size()), SQLITE_TRANSIENT),
            "bind");
      put.step();
    }
    markChanged(collection);
  });
}

bool Database::remove(int collection, int64_t key) {
  bool removed = false;
  const auto& s = schema(collection);
  ownTxn([&] {
    auto st = prepare(QStringLiteral("DELETE FROM %1 WHERE \"key\" = ?").arg(quoted(s.name)));
    st.bind(1, key);
    st.step();
    removed = sqlite3_changes(db_) > 0;
    if (removed) markChanged(collection);
  });
  return removed;
}

void Database::clear(int collection) {
  const auto& s = schema(collection);
  ownTxn([&] {
    // The cards first, at once: the records' trigger then finds none to drop.
    if (s.cards) prepare(QStringLiteral("DELETE FROM %1").arg(cardTableOf(s))).step();
    prepare(QStringLiteral("DELETE FROM %1").arg(quoted(s.name))).step();
    markChanged(collection);
  });
}

namespace {
QString columnList(const CollectionSchema& s) {
  QStringList columns;
  for (const auto& p : s.properties) columns << quoted(p.name);
  return columns.join(u',');
}
}  // namespace

std::optional<Row> Database::get(int collection, int64_t key) const {
  const auto& s = schema(collection);
  auto st = prepare(
      QStringLiteral("SELECT %1 FROM %2 WHERE \"key\" = ?").arg(columnList(s), quoted(s.name)));
  st.bind(1, key);
  if (!st.step()) return std::nullopt;
  Row row;
  for (size_t i = 0; i < s.properties.size(); ++i)
    row.push_back(st.column(int(i), s.properties[i].type));
  return row;
}

int64_t Database::count(int collection) const { return count(collection, QuerySpec{}); }

namespace {
// The WHERE, ORDER BY and LIMIT of a query, with its values in bind order.
QString clauses(const CollectionSchema& s, const QuerySpec& q, std::vector<Value>& binds,
                bool withOrder) {
  auto column = [&](int property) {
    if (property < 1 || size_t(property) > s.properties.size()) unknownProperty(property);
    return quoted(s.properties[size_t(property) - 1].name);
  };
  QStringList where;
  for (const auto& c : q.conditions) {
    if (c.op == Condition::Op::contains) {
      where << QStringLiteral("contains_text(%1, ?)").arg(column(c.property));
    } else if (isAbsent(c.value)) {
      where << QStringLiteral("%1 IS NULL").arg(column(c.property));
      continue;
    } else {
      where << QStringLiteral("%1 = ?").arg(column(c.property));
    }
    binds.push_back(c.value);
  }
  QString sql;
  if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
  if (withOrder && q.sortProperty)
    sql += QStringLiteral(" ORDER BY %1 %2")
               .arg(column(q.sortProperty),
                    q.descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
  if (withOrder && q.limit) {
    sql += QStringLiteral(" LIMIT ?");
    binds.push_back(*q.limit);
  }
  return sql;
}
}  // namespace

std::vector<Row> Database::find(int collection, const QuerySpec& query) const {
  const auto& s = schema(collection);
  std::vector<Value> binds;
  const QString tail = clauses(s, query, binds, true);
  // Keys first: a condition on an indexed property then scans that index
  // alone instead of every whole row (stored tweets carry their JSON).
  auto st = prepare(QStringLiteral("SELECT \"key\" FROM %1").arg(quoted(s.name)) + tail);
  for (size_t i = 0; i < binds.size(); ++i) st.bind(int(i) + 1, binds[i]);
  // One read transaction, so both steps see the same snapshot.
  const bool ownRead = txnDepth_ == 0;
  if (ownRead) exec("BEGIN");
  try {
    std::vector<int64_t> keys;
    while (st.step()) keys.push_back(sqlite3_column_int64(st.stmt, 0));
    std::vector<Row> rows;
    rows.reserve(keys.size());
    for (int64_t key : keys)
      if (auto row = get(collection, key)) rows.push_back(std::move(*row));
    if (ownRead) exec("COMMIT");
    return rows;
  } catch (...) {
    if (ownRead) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::vector<Value> Database::findValues(int collection, const QuerySpec& query,
                                        int property) const {
  const auto& s = schema(collection);
  if (property < 1 || size_t(property) > s.properties.size()) unknownProperty(property);
  std::vector<Value> binds;
  const QString where = clauses(s, query, binds, false);
  QuerySpec order = query;
  order.conditions.clear();
  const QString tail = clauses(s, order, binds, true);
  const auto& column = s.properties[size_t(property) - 1];
  // The matching keys come from the narrow scan of the conditions; the wide
  // column is read by key only for them.
  auto st =
      prepare(QStringLiteral("SELECT %1 FROM %2 WHERE \"key\" IN (SELECT \"key\" FROM %2%3)%4")
                  .arg(quoted(column.name), quoted(s.name), where, tail));
  for (size_t i = 0; i < binds.size(); ++i) st.bind(int(i) + 1, binds[i]);
  std::vector<Value> out;
  while (st.step()) out.push_back(st.column(0, column.type));
  return out;
}

namespace {
// The statement of findKeys, with its values in bind order.
QString keysSql(const CollectionSchema& s, const QuerySpec& query, std::vector<Value>& binds) {
  QString sql = QStringLiteral("SELECT \"key\" FROM %1").arg(quoted(s.name)) +
                clauses(s, query, binds, false);
  // Key order is said, not left to the plan: a scan of an index gives that
  // index's order. Sorted by the caller when it can be (sortedByCaller):
  // asked of the store, the order turns a narrow scan of an index into one
  // of every whole row.
  if (!query.sortProperty && query.limit) sql += QStringLiteral(" ORDER BY \"key\"");
  QuerySpec order = query;
  order.conditions.clear();
  return sql + clauses(s, order, binds, true);
}

bool sortedByCaller(const QuerySpec& query) { return !query.sortProperty && !query.limit; }
}  // namespace

std::vector<int64_t> Database::findKeys(int collection, const QuerySpec& query) const {
  std::vector<Value> binds;
  auto st = prepare(keysSql(schema(collection), query, binds));
  for (size_t i = 0; i < binds.size(); ++i) st.bind(int(i) + 1, binds[i]);
  std::vector<int64_t> keys;
  while (st.step()) keys.push_back(sqlite3_column_int64(st.stmt, 0));
  if (sortedByCaller(query)) std::sort(keys.begin(), keys.end());
  return keys;
}

namespace {
// The values of a prepared "SELECT value WHERE key = ?" for each key, inside
// one read transaction of the caller.
void stepTexts(sqlite3_stmt* stmt, const std::vector<int64_t>& keys,
               const std::function<void(int)>& check,
               const std::function<void(std::string_view)>& each) {
  // Reset on the way out, a throwing `each` included: the statement is used again.
  struct Reset {
    sqlite3_stmt* stmt;
    ~Reset() { sqlite3_reset(stmt); }
  };
  for (int64_t key : keys) {
    check(sqlite3_bind_int64(stmt, 1, key));
    Reset reset{stmt};
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      each(text ? std::string_view(text, size_t(sqlite3_column_bytes(stmt, 0)))
                : std::string_view());
    } else {
      check(rc);
    }
  }
}

std::vector<std::string> stepTexts(sqlite3_stmt* stmt, const std::vector<int64_t>& keys,
                                   const std::function<void(int)>& check) {
  std::vector<std::string> out;
  out.reserve(keys.size());
  stepTexts(stmt, keys, check, [&out](std::string_view text) { out.emplace_back(text); });
  return out;
}

QString textByKeySql(const CollectionSchema& s, int property) {
  if (property < 1 || size_t(property) > s.properties.size()) unknownProperty(property);
  return QStringLiteral("SELECT %1 FROM %2 WHERE \"key\" = ?")
      .arg(quoted(s.properties[size_t(property) - 1].name), quoted(s.name));
}
}  // namespace

std::vector<std::string> Database::utf8Values(int collection, const std::vector<int64_t>& keys,
                                              int property) const {
  auto st = prepare(textByKeySql(schema(collection), property));
  // One read transaction, so the rows come from one snapshot.
  const bool ownRead = txnDepth_ == 0;
  if (ownRead) exec("BEGIN");
  try {
    auto out = stepTexts(st.stmt, keys, [this](int rc) { check(rc, "read"); });
    if (ownRead) exec("COMMIT");
    return out;
  } catch (...) {
    if (ownRead) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

namespace {
void checkLane(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw DatabaseError(kindOf(rc), what + std::string(sqlite3_errmsg(db)));
}
}  // namespace

struct TextReader::Lane {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_stmt* cardStmt = nullptr;
  ~Lane() {
    sqlite3_finalize(cardStmt);
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
  }
};

// A lane taken for one call and given back after it.
class TextReader::Held {
 public:
  explicit Held(const TextReader& reader) : reader_(reader) {
    QMutexLocker hold(&reader.mutex_);
    for (;;) {
      if (!reader.idle_.empty()) {
        lane_ = std::move(reader.idle_.back());
        reader.idle_.pop_back();
        return;
      }
      if (reader.open_ < reader.most_) {
        ++reader.open_;
        hold.unlock();
        lane_ = reader.openLane();
        if (lane_) return;
        hold.relock();
        --reader.open_;
        // None open and none to be opened: no lane would ever be given back.
        if (reader.open_ == 0)
          throw DatabaseError(DatabaseErrorKind::open, "read: the database cannot be opened");
        reader.most_ = reader.open_;
      }
      reader.freed_.wait(&reader.mutex_);
    }
  }
  ~Held() {
    QMutexLocker hold(&reader_.mutex_);
    // A lane its transaction could not end on would fail every later read:
    // it is closed, and another opened when one is needed.
    if (sqlite3_get_autocommit(lane_->db))
      reader_.idle_.push_back(std::move(lane_));
    else
      --reader_.open_;
    reader_.freed_.wakeOne();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  Lane& operator*() const { return *lane_; }
  Lane* operator->() const { return lane_.get(); }

 private:
  const TextReader& reader_;
  std::unique_ptr<Lane> lane_;
};

std::unique_ptr<TextReader::Lane> TextReader::openLane() const {
  auto lane = std::make_unique<Lane>();
  // Read only: in WAL mode it reads beside the database's writes, never
  // waiting for them.
  if (sqlite3_open_v2(path_.constData(), &lane->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK)
    return nullptr;
  sqlite3_busy_timeout(lane->db, 2000);
  // Its reads touch each page once (a scan of the texts, the hits' rows):
  // a small page cache is recycled, where the default one would be filled
  // with fresh memory that the search waits for and then keeps.
  sqlite3_exec(lane->db, "PRAGMA cache_size=-256", nullptr, nullptr, nullptr);
  if (addFunctions(lane->db) != SQLITE_OK) return nullptr;
  if (sqlite3_prepare_v3(lane->db, sql_.constData(), int(sql_.size()), SQLITE_PREPARE_PERSISTENT,
                         &lane->stmt, nullptr) != SQLITE_OK)
    return nullptr;
  if (!cardSql_.isEmpty() &&
      sqlite3_prepare_v3(lane->db, cardSql_.constData(), int(cardSql_.size()),
                         SQLITE_PREPARE_PERSISTENT, &lane->cardStmt, nullptr) != SQLITE_OK)
    return nullptr;
  return lane;
}

std::shared_ptr<const TextReader> Database::textReader(int collection, int property) const {
  const QString sql = textByKeySql(schema(collection), property);
  if (path_ == QStringLiteral(":memory:")) return nullptr;
  std::shared_ptr<TextReader> reader(new TextReader());
  reader->schema_ = schema(collection);
  reader->path_ = path_.toUtf8();
  reader->sql_ = sql.toUtf8();
  reader->table_ = reader->schema_.name.toUtf8();
  reader->column_ = reader->schema_.properties[size_t(property) - 1].name.toUtf8();
  if (reader->schema_.cards)
    reader->cardSql_ = QStringLiteral("SELECT \"card\" FROM %1 WHERE \"key\" = ?")
                           .arg(cardTableOf(reader->schema_))
                           .toUtf8();
  reader->most_ = size_t(std::max(1, QThread::idealThreadCount()));
  auto first = reader->openLane();
  if (!first) return nullptr;
  // Giving a lane back never allocates.
  reader->idle_.reserve(reader->most_);
  reader->idle_.push_back(std::move(first));
  reader->open_ = 1;
  return reader;
}

TextReader::~TextReader() = default;

void TextReader::openSpareLane() const {
  {
    QMutexLocker hold(&mutex_);
    if (open_ >= most_) return;
    ++open_;
  }
  std::unique_ptr<Lane> lane;
  try {
    lane = openLane();
  } catch (...) {
    // As one that cannot be opened: the read itself tries again.
  }
  QMutexLocker hold(&mutex_);
  if (lane)
    idle_.push_back(std::move(lane));
  else
    --open_;
  // A read waiting for a lane takes this one, or opens one in its place.
  freed_.wakeOne();
}

std::vector<std::string> TextReader::utf8Values(const std::vector<int64_t>& keys) const {
  std::vector<std::string> out;
  out.reserve(keys.size());
  forEachUtf8Value(keys, [&out](std::string_view text) { out.emplace_back(text); });
  return out;
}

void TextReader::forEachUtf8Value(const std::vector<int64_t>& keys,
                                  const std::function<void(std::string_view)>& each) const {
  forEachCardOrUtf8Value(keys, {}, each);
}

void TextReader::forEachCardOrUtf8Value(const std::vector<int64_t>& keys,
                                        const std::function<bool(std::string_view)>& card,
                                        const std::function<void(std::string_view)>& each) const {
  Held lane(*this);
  const auto check = [db = lane->db](int rc) { checkLane(db, rc, "read: "); };
  check(sqlite3_exec(lane->db, "BEGIN", nullptr, nullptr, nullptr));
  // Each text is read into one buffer through a blob handle moved from row
  // to row: the statement would take and free a block the text's size for
  // each. A row the handle cannot read (gone, or not a text) is read by the
  // statement, which says what it is.
  sqlite3_blob* blob = nullptr;
  const auto closeBlob = [&blob] {
    sqlite3_blob_close(blob);
    blob = nullptr;
  };
  std::string buffer;
  const auto readBlob = [&](int64_t key) {
    if (blob ? sqlite3_blob_reopen(blob, key) != SQLITE_OK
             : sqlite3_blob_open(lane->db, "main", table_.constData(), column_.constData(), key, 0,
                                 &blob) != SQLITE_OK) {
      closeBlob();
      return false;
    }
    buffer.resize(size_t(sqlite3_blob_bytes(blob)));
    if (sqlite3_blob_read(blob, buffer.data(), int(buffer.size()), 0) != SQLITE_OK) {
      closeBlob();
      return false;
    }
    return true;
  };
  // A card is small: read in place by its statement, and a key without one
  // costs a look-up in the cards' own index.
  sqlite3_stmt* const cards = card ? lane->cardStmt : nullptr;
  const auto readCard = [&](int64_t key) {
    struct Reset {
      sqlite3_stmt* stmt;
      ~Reset() { sqlite3_reset(stmt); }
    } reset{cards};
    check(sqlite3_bind_int64(cards, 1, key));
    const int rc = sqlite3_step(cards);
    if (rc != SQLITE_ROW) {
      check(rc);
      return false;
    }
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(cards, 0));
    return card(std::string_view(bytes ? bytes : "", size_t(sqlite3_column_bytes(cards, 0))));
  };
  try {
    for (int64_t key : keys) {
      if (cards && readCard(key)) continue;
      if (readBlob(key))
        each(buffer);
      else
        stepTexts(lane->stmt, {key}, check, each);
    }
    closeBlob();
    sqlite3_exec(lane->db, "COMMIT", nullptr, nullptr, nullptr);
  } catch (...) {
    closeBlob();
    sqlite3_exec(lane->db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::vector<int64_t> TextReader::findKeys(const QuerySpec& query) const {
  Held lane(*this);
  const auto check = [db = lane->db](int rc) { checkLane(db, rc, "find: "); };
  std::vector<Value> binds;
  const QByteArray sql = keysSql(schema_, query, binds).toUtf8();
  sqlite3_stmt* stmt = nullptr;
  check(sqlite3_prepare_v2(lane->db, sql.constData(), int(sql.size()), &stmt, nullptr));
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(stmt, sqlite3_finalize);
  for (size_t i = 0; i < binds.size(); ++i) check(bindValue(stmt, int(i) + 1, binds[i]));
  std::vector<int64_t> keys;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) keys.push_back(sqlite3_column_int64(stmt, 0));
  check(rc);
  if (sortedByCaller(query)) std::sort(keys.begin(), keys.end());
  return keys;
}

int64_t Database::count(int collection, const QuerySpec& query) const {
  const auto& s = schema(collection);
  std::vector<Value> binds;
  const QString tail = clauses(s, query, binds, false);
  auto st = prepare(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(s.name)) + tail);
  for (size_t i = 0; i < binds.size(); ++i) st.bind(int(i) + 1, binds[i]);
  return st.step() ? sqlite3_column_int64(st.stmt, 0) : 0;
}

Subscription Database::watch(int collection, std::function<void()> onChange) {
  schema(collection);  // throws for an unknown collection
  const uint64_t id = nextWatcher_++;
  watchers_.push_back(
      {id, collection, std::make_shared<std::function<void()>>(std::move(onChange))});
  return Subscription([this, ticket = lifetime_.ticket(), id] {
    if (!ticket) return;
    std::erase_if(watchers_, [id](const Watcher& w) { return w.id == id; });
  });
}

}  // namespace platform::db
