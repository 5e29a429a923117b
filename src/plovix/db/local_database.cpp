#include "plovix/db/local_database.h"

#include "platform/logging/logger.h"
#include "platform/prefs/atomic_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

namespace plovix {

namespace {

const platform::Logger& databaseLog() {
  return platform::Logger::get(QStringLiteral("LocalDatabase"));
}

std::vector<platform::db::CollectionSchema> schemas() {
  return {blackUserSchema(),
          blackUserListSchema(),
          downloadSchema(),
          frameTempSchema(),
          storedTweetSchema(QStringLiteral("BookMarks")),
          storedTweetSchema(QStringLiteral("MyLikes")),
          storedTweetSchema(QStringLiteral("MyTweets")),
          changelogSchema()};
}

bool writable(const QString& directory, const QString& file) {
  const QFileInfo folder(directory);
  if (!folder.isDir() || !folder.isWritable()) return false;
  const QFileInfo info(file);
  return !info.exists() || info.isDir() || info.isWritable();
}

// A file shorter than its own header says: cut off. Read from the header
// alone, so that a whole check runs only then.
bool looksCutOff(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray header = f.read(100);
  if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
    return false;
  const auto u32 = [&](int at) {
    return quint32(quint8(header[at])) << 24 | quint32(quint8(header[at + 1])) << 16 |
           quint32(quint8(header[at + 2])) << 8 | quint32(quint8(header[at + 3]));
  };
  const int rawPageSize = quint8(header[16]) << 8 | quint8(header[17]);
  const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
  // The page count counts only while the change counter matches its copy.
  if (u32(24) != u32(92)) return false;
  return f.size() < pageSize * qint64(u32(28));
}

using platform::db::DatabaseError;
using Kind = platform::db::DatabaseErrorKind;

}  // namespace

std::shared_ptr<LocalDatabase> LocalDatabase::open(const QString& directory, int64_t maxSizeBytes) {
  return open({directory, QStringLiteral("default"), maxSizeBytes});
}

std::shared_ptr<LocalDatabase> LocalDatabase::open(const platform::db::OpenOptions& options) {
  auto db = platform::db::Database::open(options, schemas());
  return std::shared_ptr<LocalDatabase>(new LocalDatabase(std::move(db)));
}

std::shared_ptr<LocalDatabase> LocalDatabase::openAtFirstUse(
    QString file, std::function<LocalDatabaseStart()> open) {
  std::shared_ptr<LocalDatabase> database(new LocalDatabase(nullptr));
  database->file_ = std::move(file);
  database->open_ = std::move(open);
  return database;
}

platform::db::Database& LocalDatabase::database() const {
  if (!open_now_.load(std::memory_order_acquire)) {
    std::lock_guard lock(opening_);
    if (!db_) openNow();
    open_now_.store(true, std::memory_order_release);
  }
  return *db_;
}

bool LocalDatabase::mayHoldRecords() const {
  return open_now_.load(std::memory_order_acquire) || QFileInfo::exists(file_);
}

void LocalDatabase::setClock(platform::Clock* clock) {
  clock_ = clock;
  if (db_) db_->setClock(clock);
}

void LocalDatabase::openNow() const {
  LocalDatabaseStart start = open_();
  open_ = nullptr;
  LocalDatabase& opened = *start.database;
  // What the opened one hears of damage is told as this one tells it.
  *opened.tellDamage_ = std::move(*tellDamage_);
  tellDamage_ = opened.tellDamage_;
  db_ = opened.db_;
  if (clock_) db_->setClock(clock_);
  // Told once the use that opened it is done, as at start once the window is up.
  for (const QString& notice : start.notices)
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [notice, tell = tellDamage_] {
          if (*tell) (*tell)(notice);
        },
        Qt::QueuedConnection);
}

std::optional<double> LocalDatabase::cardHeight(const QString& tweetId) const {
  const auto it = cardHeights_.constFind(platform::db::keyHash(tweetId));
  if (it == cardHeights_.cend()) return std::nullopt;
  return *it;
}

void LocalDatabase::setCardHeight(const QString& tweetId, double height) {
  cardHeights_.insert(platform::db::keyHash(tweetId), height);
}

void LocalDatabase::markDamageIn(const QString& marker) {
  db_->setOnDamaged([marker, tell = tellDamage_] {
    databaseLog().warning(
        QStringLiteral("the database is damaged; it is checked at the next start"));
    QFile(marker).open(QIODevice::WriteOnly);
    // Told after the failing statement has unwound.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [tell] {
          if (*tell)
            (*tell)(QStringLiteral(
                "The local database is damaged. When Plovix starts again, it is kept aside and "
                "a new one is made."));
        },
        Qt::QueuedConnection);
  });
}

QString keptWritesText(const platform::db::KeptWrites& kept) {
  const QString waited =
      QStringLiteral("that waited for the local database when Plovix last closed");
  if (kept.stillWaiting)
    return QStringLiteral("The changes %1 still wait: Plovix saves them at a later start.")
        .arg(waited);
  if (kept.lost == 0 && kept.dropped == 0) {
    if (kept.saved == 0) return {};
    return kept.saved == 1
               ? QStringLiteral("The change %1 is saved now.").arg(waited)
               : QStringLiteral("The %1 changes %2 are saved now.").arg(kept.saved).arg(waited);
  }
  if (kept.saved == 0) return QStringLiteral("The changes %1 could not be kept.").arg(waited);
  return QStringLiteral("Some of the changes %1 could not be kept; the other %2 are saved now.")
      .arg(waited)
      .arg(kept.saved);
}

namespace {
QStringList keptWritesNotices(const LocalDatabase& database) {
  const QString text = keptWritesText(database.database().keptWritesAtOpen());
  return text.isEmpty() ? QStringList() : QStringList{text};
}
}  // namespace

namespace {

QString databaseFileIn(const QString& directory) {
  return QDir(directory).filePath(QStringLiteral("default.sqlite"));
}

const QString& nothingKeptText() {
  static const QString text = QStringLiteral("Plovix runs, but nothing will be kept.");
  return text;
}

LocalDatabaseStart openNowAtStart(const QString& directory,
                                  const LocalDatabaseStartOptions& options) {
  platform::db::OpenOptions open{directory, QStringLiteral("default"), options.maxSizeBytes};
  open.openBusyTimeoutMs = options.busyWaitMs;
  // The close waits a little for the file too, never longer than the start.
  open.closeBusyTimeoutMs = std::min(options.busyWaitMs, 2000);
  const QString file = databaseFileIn(directory);
  // Left by a run that met damage inside the file.
  const QString damageMarker = file + QStringLiteral(".damage-seen");
  // Nothing reaches the folder; what the file holds is read into memory.
  const auto inMemory = [&](QString notice, bool seed = true) {
    platform::db::OpenOptions memory = open;
    memory.inMemory = true;
    memory.seedFromFile = seed;
    return LocalDatabaseStart{LocalDatabase::open(memory), {std::move(notice)}};
  };
  const QString& nothingKept = nothingKeptText();
  const QString readOnly = QStringLiteral("The data folder \"%1\" is read-only. ")
                               .arg(QDir::toNativeSeparators(directory)) +
                           nothingKept;

  if (!writable(directory, file)) {
    databaseLog().warning(
        QStringLiteral("the data folder is read-only; the database is kept in memory"));
    return inMemory(readOnly);
  }
  // A log left by a crash holds the latest writes, and opening a damaged
  // file can remove it: a copy is taken first, kept only if the file is.
  platform::removeStrayTemporaryFiles(file + QStringLiteral("-wal"));
  const QString logCopy = platform::temporaryPathOf(file + QStringLiteral("-wal"));
  if (QFileInfo(file + QStringLiteral("-wal")).size() > 0)
    QFile::copy(file + QStringLiteral("-wal"), logCopy);
  const auto dropLogCopy = qScopeGuard([&] { QFile::remove(logCopy); });
  const auto moveAside = [&]() -> std::optional<QString> {
    auto kept = platform::moveFileAside(file, QDateTime::currentDateTime());
    if (!kept) return std::nullopt;
    // Named as the database's own log and index beside the kept file, so
    // the two open together.
    const QString log = QFileInfo::exists(logCopy) ? logCopy : file + QStringLiteral("-wal");
    if (QFileInfo::exists(log)) QDir().rename(log, *kept + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    QFile::remove(damageMarker);
    return kept;
  };

  try {
    // A folder in the file's place is not a database either.
    if (QFileInfo(file).isDir())
      throw DatabaseError(Kind::damaged, "a folder is in the database's place");
    const bool cutOff = looksCutOff(file);
    const bool damageSeen = QFileInfo::exists(damageMarker);
    auto database = LocalDatabase::open(open);
    if (cutOff || damageSeen) {
      if (const QString problem = database->database().quickCheck(); !problem.isEmpty()) {
        database.reset();
        throw DatabaseError(Kind::damaged, (cutOff ? "the file is cut off: " : "damaged: ") +
                                               problem.toStdString());
      }
      QFile::remove(damageMarker);
    }
    database->markDamageIn(damageMarker);
    return {database, keptWritesNotices(*database)};
  } catch (const DatabaseError& e) {
    databaseLog().warning(
        QStringLiteral("the database cannot be opened: %1").arg(QString::fromUtf8(e.what())));
    switch (e.kind()) {
      case Kind::damaged: {
        const auto kept = moveAside();
        if (!kept)
          return inMemory(
              QStringLiteral("The local database is damaged and cannot be moved aside. ") +
                  nothingKept,
              false);
        databaseLog().warning(QStringLiteral("the damaged database is kept as %1").arg(*kept));
        auto fresh = LocalDatabase::open(open);
        fresh->markDamageIn(damageMarker);
        QStringList notices{
            QStringLiteral("The local database was damaged. It is kept as \"%1\" in \"%2\", and "
                           "a new one was made.")
                .arg(QFileInfo(*kept).fileName(), QDir::toNativeSeparators(directory))};
        notices += keptWritesNotices(*fresh);
        return {std::move(fresh), notices};
      }
      case Kind::busy: {
        if (!options.whenBusy) throw;
        if (options.whenBusy() == DatabaseBusyChoice::quit) throw QuitAtStart();
        // The held file cannot be read either.
        return inMemory(
            QStringLiteral("Plovix runs without the local database: nothing will be kept."), false);
      }
      case Kind::readOnly:
        return inMemory(readOnly);
      case Kind::diskFull:
        return inMemory(QStringLiteral(
            "The disk holding the data folder is full. Plovix runs, but nothing will "
            "be kept until some space is freed."));
      default:
        if (!writable(directory, file)) return inMemory(readOnly);
        throw;
    }
  }
}

// Made at a first use, with pages waiting on it: one it cannot make is
// one in memory, so they go on, and the user is told nothing is kept.
LocalDatabaseStart openWhenFirstUsed(const QString& directory,
                                     const LocalDatabaseStartOptions& options) {
  try {
    return openNowAtStart(directory, options);
  } catch (const std::exception& e) {
    databaseLog().warning(QStringLiteral("the local database could not be made: %1")
                              .arg(QString::fromUtf8(e.what())));
    platform::db::OpenOptions memory{directory, QStringLiteral("default"), options.maxSizeBytes};
    memory.inMemory = true;
    return LocalDatabaseStart{LocalDatabase::open(memory), {nothingKeptText()}};
  }
}

}  // namespace

bool localDatabaseMadeIn(const QString& directory) {
  const QString file = databaseFileIn(directory);
  for (const char* beside : {"", "-wal", ".kept-writes", ".damage-seen"})
    if (QFileInfo::exists(file + QLatin1String(beside))) return true;
  return false;
}

LocalDatabaseStart openLocalDatabaseAtStart(const QString& directory,
                                            const LocalDatabaseStartOptions& options) {
  const QString file = databaseFileIn(directory);
  if (!writable(directory, file) || localDatabaseMadeIn(directory))
    return openNowAtStart(directory, options);
  // Opened later, with the window up: a file held by then is waited for as
  // a write would be, and the program then runs without it, saying so.
  LocalDatabaseStartOptions later = options;
  later.busyWaitMs = std::min(options.busyWaitMs, 2000);
  later.whenBusy = [] { return DatabaseBusyChoice::runWithoutStore; };
  return {LocalDatabase::openAtFirstUse(
              file, [directory, later] { return openWhenFirstUsed(directory, later); }),
          {}};
}

}  // namespace plovix
