// The local database at start when something is wrong with it: damaged,
// held by another process, in a read-only folder. The program starts
// through the composition root every time, and the user is told.
#include "app_under_test.h"
#include "captured_log.h"
#include "plovix/components/application/message_host.h"
#include "plovix/db/app_records.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <atomic>
#include <sqlite3.h>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace plovix;
using plovix_test::AppUnderTest;

namespace {

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

QString databaseFile(const AppUnderTest& app) {
  return QDir(app.dataDir()).filePath(QStringLiteral("default.sqlite"));
}

StoredTweet bookmark(const QString& tid) {
  StoredTweet kept;
  kept.tid = tid;
  return kept;
}

// A database of the program's own with `count` bookmarks, closed.
QByteArray keptDatabase(const QString& folder, int count) {
  {
    auto db = LocalDatabase::open(folder);
    db->writeTxn([&] {
      for (int i = 0; i < count; ++i) db->bookMarks().put(bookmark(QString::number(i)));
    });
  }
  return readAll(QDir(folder).filePath(QStringLiteral("default.sqlite")));
}

QString shownMessage(const AppUnderTest& app) {
  return app.app->shell().messages().currentMessage();
}

// What the start left beside the database under a dated name.
QStringList keptAside(const AppUnderTest& app) {
  return QDir(app.dataDir())
      .entryList({QStringLiteral("default.sqlite.damaged-*")},
                 QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

// Damaged in every way a user meets: the program starts with a new
// database, the old one is kept whole under a dated name, and the user is
// told where.
TEST(DatabaseAtStart, ADamagedDatabaseIsKeptAsideAndANewOneMade) {
  enum class Damage { garbage, notADatabase, truncated, folder };
  for (const Damage damage :
       {Damage::garbage, Damage::notADatabase, Damage::truncated, Damage::folder}) {
    SCOPED_TRACE(int(damage));
    plovix_test::CapturedLog quiet;
    AppUnderTest app(false);
    const QString file = databaseFile(app);
    QByteArray before;
    switch (damage) {
      case Damage::garbage:
        before = QByteArray(8192, '\x5a');
        break;
      case Damage::notADatabase:
        before = QByteArray("SQLite format 3") + QByteArray(4096, '\x01');
        break;
      case Damage::truncated: {
        QTemporaryDir elsewhere;
        const QByteArray whole = keptDatabase(elsewhere.path(), 400);
        before = whole.left(whole.size() / 3);
        break;
      }
      case Damage::folder:
        ASSERT_TRUE(QDir().mkpath(QDir(file).filePath(QStringLiteral("inside"))));
        break;
    }
    if (damage != Damage::folder) writeAll(file, before);

    ASSERT_TRUE(app.start(QStringLiteral("plovix"))) << app.startError.toStdString();
    const auto& db = app.app->globals().localDatabase;
    ASSERT_TRUE(db);
    EXPECT_EQ(db->bookMarks().count(), 0);
    db->bookMarks().put(bookmark(QStringLiteral("new")));
    EXPECT_EQ(db->bookMarks().count(), 1);
    EXPECT_TRUE(QFileInfo(file).isFile());

    const QStringList aside = keptAside(app);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^default\\.sqlite\\.damaged-\\d{8}-\\d{6}$"))
                    .match(aside[0])
                    .hasMatch())
        << aside[0].toStdString();
    const QString keptPath = QDir(app.dataDir()).filePath(aside[0]);
    if (damage == Damage::folder)
      EXPECT_TRUE(QFileInfo::exists(QDir(keptPath).filePath(QStringLiteral("inside"))));
    else
      EXPECT_EQ(readAll(keptPath), before);
    const QString told = shownMessage(app);
    EXPECT_TRUE(told.contains(QStringLiteral("was damaged"))) << told.toStdString();
    EXPECT_TRUE(told.contains(aside[0])) << told.toStdString();
  }
}

// A database left by a crash: its latest writes are still in the log beside
// it. When the file is damaged, the log is kept aside with it, whole.
TEST(DatabaseAtStart, ADamagedDatabaseKeepsTheLogOfItsLatestWrites) {
  plovix_test::CapturedLog quiet;
  AppUnderTest app(false);
  const QString file = databaseFile(app);
  QByteArray log;
  {
    // Made elsewhere and copied while open, as a crash leaves it.
    QTemporaryDir elsewhere;
    const QString made = QDir(elsewhere.path()).filePath(QStringLiteral("default.sqlite"));
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(made.toUtf8().constData(), &writer), SQLITE_OK);
    // The table is in the file; the row only in the log.
    ASSERT_EQ(sqlite3_exec(writer,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                           "CREATE TABLE t(x); PRAGMA wal_checkpoint(TRUNCATE);"
                           "INSERT INTO t VALUES ('latest');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    QByteArray main = readAll(made);
    log = readAll(made + QStringLiteral("-wal"));
    sqlite3_close(writer);
    ASSERT_FALSE(log.isEmpty());
    main.replace(0, 100, QByteArray(100, '\x5a'));
    writeAll(file, main);
    writeAll(file + QStringLiteral("-wal"), log);
  }

  ASSERT_TRUE(app.start(QStringLiteral("plovix"))) << app.startError.toStdString();
  const QStringList aside = keptAside(app);
  const QStringList logs = aside.filter(QStringLiteral("-wal"));
  ASSERT_EQ(logs.size(), 1) << aside.join(u' ').toStdString();
  EXPECT_EQ(readAll(QDir(app.dataDir()).filePath(logs[0])), log);
}

// Damage inside the file, past what the start reads: the first read that
// meets it tells the user, and the next start keeps the file aside and makes
// a new one.
TEST(DatabaseAtStart, DamageMetWhileRunningIsKeptAsideAtTheNextStart) {
  plovix_test::CapturedLog quiet;
  QTemporaryDir made;
  {
    // Bookmarks of some size, so that they fill most of the file.
    auto db = LocalDatabase::open(made.path());
    db->writeTxn([&] {
      for (int i = 0; i < 400; ++i) {
        StoredTweet kept = bookmark(QString::number(i));
        kept.json = QString(2000, QChar(u'a' + i % 26));
        db->bookMarks().put(kept);
      }
    });
  }
  QByteArray bytes = readAll(QDir(made.path()).filePath(QStringLiteral("default.sqlite")));
  // Pages in the middle, overwritten.
  const int pageSize = quint8(bytes[16]) << 8 | quint8(bytes[17]);
  ASSERT_GT(bytes.size(), 100 * pageSize);
  for (qsizetype at = bytes.size() / 2; at < bytes.size() / 2 + 10 * pageSize; at += pageSize)
    bytes.replace(at, pageSize, QByteArray(pageSize, '\x5a'));

  AppUnderTest app(false);
  writeAll(databaseFile(app), bytes);
  ASSERT_TRUE(app.start(QStringLiteral("plovix"))) << app.startError.toStdString();
  EXPECT_TRUE(keptAside(app).isEmpty()) << keptAside(app).join(u' ').toStdString();
  EXPECT_THROW((void)app.app->globals().localDatabase->bookMarks().filter().findAll(),
               platform::db::DatabaseError);
  app.settle();
  const QString told = shownMessage(app);
  EXPECT_TRUE(told.contains(QStringLiteral("damaged"))) << told.toStdString();
  app.stop();

  ASSERT_TRUE(app.start(QStringLiteral("plovix"))) << app.startError.toStdString();
  const QStringList aside = keptAside(app);
  const QRegularExpression dated(QStringLiteral("^default\\.sqlite\\.damaged-\\d{8}-\\d{6}$"));
  ASSERT_EQ(aside.filter(dated).size(), 1) << aside.join(u' ').toStdString();
  EXPECT_EQ(app.app->globals().localDatabase->bookMarks().count(), 0);
  EXPECT_TRUE(shownMessage(app).contains(QStringLiteral("was damaged")));
}

// Another process holds the file: after the wait the user chooses; quitting
// ends the start without an error, running goes on without the store and
// leaves the file alone.
// Opened early, on a worker, the file is waited for there and the user is
// asked in the same step, once.
TEST(DatabaseAtStart, AHeldDatabaseLetsTheUserRunWithoutItOrQuit) {
  for (const bool early : {false, true})
    for (const auto choice : {DatabaseBusyChoice::quit, DatabaseBusyChoice::runWithoutStore}) {
      SCOPED_TRACE(std::to_string(int(choice)) + (early ? " opened early" : ""));
      plovix_test::CapturedLog quiet;
      AppUnderTest app(false);
      app.openDatabaseEarly = early;
      const QByteArray before = keptDatabase(app.dataDir(), 3);
      sqlite3* holder = nullptr;
      ASSERT_EQ(sqlite3_open(databaseFile(app).toUtf8().constData(), &holder), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                             nullptr, nullptr),
                SQLITE_OK);
      int asked = 0;
      app.whenDatabaseBusy = [&] {
        ++asked;
        return choice;
      };
      const bool started = app.start(QStringLiteral("plovix"));
      EXPECT_EQ(asked, 1);
      EXPECT_TRUE(app.startError.isEmpty()) << app.startError.toStdString();
      if (choice == DatabaseBusyChoice::quit) {
        EXPECT_FALSE(started);
        EXPECT_FALSE(app.app->window());
      } else {
        ASSERT_TRUE(started);
        const auto& db = app.app->globals().localDatabase;
        db->bookMarks().put(bookmark(QStringLiteral("this run")));
        EXPECT_EQ(db->bookMarks().count(), 1);
        EXPECT_TRUE(shownMessage(app).contains(QStringLiteral("nothing will be kept")));
      }
      sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(holder);
      app.stop();
      auto reopened = LocalDatabase::open(app.dataDir());
      EXPECT_EQ(reopened->bookMarks().count(), 3);
    }
}

// The database opened on a worker before the first step is the one the
// program uses: what the file kept, the card heights cleared.
TEST(DatabaseAtStart, OpenedEarlyItIsTheDataFoldersOwn) {
  plovix_test::CapturedLog quiet;
  AppUnderTest app(false);
  (void)keptDatabase(app.dataDir(), 3);
  app.openDatabaseEarly = true;
  ASSERT_TRUE(app.start(QStringLiteral("plovix"))) << app.startError.toStdString();
  const auto& db = app.app->globals().localDatabase;
  ASSERT_TRUE(db);
  EXPECT_EQ(db->bookMarks().count(), 3);
  EXPECT_EQ(QDir::cleanPath(db->database().path()),
            QDir::cleanPath(QDir(app.dataDir()).filePath(QStringLiteral("default.sqlite"))));
  app.stop();
}

// A first start makes no database; another program (the other edition)
// makes one in the data folder meanwhile. The first use opens that one,
// with what it holds; held then, the program runs on without it, says so,
// and leaves it alone.
TEST(DatabaseAtStart, AFileMadeAfterAFirstStartIsTheOneItsFirstUseOpens) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "free");
    plovix_test::CapturedLog quiet;
    AppUnderTest app(false);
    ASSERT_TRUE(app.start(QStringLiteral("plovix"))) << app.startError.toStdString();
    const auto& db = app.app->globals().localDatabase;
    ASSERT_TRUE(db);
    EXPECT_FALSE(db->mayHoldRecords());
    EXPECT_FALSE(QFileInfo::exists(databaseFile(app)));
    (void)keptDatabase(app.dataDir(), 3);
    EXPECT_TRUE(db->mayHoldRecords());
    sqlite3* holder = nullptr;
    if (held) {
      ASSERT_EQ(sqlite3_open(databaseFile(app).toUtf8().constData(), &holder), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                             nullptr, nullptr),
                SQLITE_OK);
    }
    EXPECT_EQ(db->bookMarks().count(), held ? 0 : 3);
    db->bookMarks().put(bookmark(QStringLiteral("this run")));
    EXPECT_EQ(db->bookMarks().count(), held ? 1 : 4);
    app.settle();
    if (held)
      EXPECT_TRUE(shownMessage(app).contains(QStringLiteral("nothing will be kept")))
          << shownMessage(app).toStdString();
    else
      EXPECT_TRUE(shownMessage(app).isEmpty()) << shownMessage(app).toStdString();
    if (holder) {
      sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(holder);
    }
    app.stop();
    EXPECT_EQ(LocalDatabase::open(app.dataDir())->bookMarks().count(), held ? 3 : 4);
  }
}

// A database a first start left unopened and cannot make when first used
// (something else in the place of its log): the pages that use it go on
// with one in memory, and the user is told nothing will be kept.
TEST(DatabaseAtStart, AFirstUseThatCannotMakeTheDatabaseRunsOnInMemory) {
  plovix_test::CapturedLog quiet;
  AppUnderTest app(false);
  ASSERT_TRUE(app.start(QStringLiteral("plovix"))) << app.startError.toStdString();
  const auto db = app.app->globals().localDatabase;
  ASSERT_TRUE(db);
  ASSERT_TRUE(QDir().mkpath(databaseFile(app) + QStringLiteral("-wal")));
  EXPECT_EQ(db->bookMarks().count(), 0);
  db->bookMarks().put(bookmark(QStringLiteral("this run")));
  EXPECT_EQ(db->bookMarks().count(), 1);
  app.settle();
  EXPECT_TRUE(shownMessage(app).contains(QStringLiteral("nothing will be kept")))
      << shownMessage(app).toStdString();
  app.stop();
}

// The first uses of a database a first start left unopened may come at
// once from the window's thread and a worker: it is opened once, and both
// write into the same one.
TEST(DatabaseAtStart, FirstUsesFromTwoThreadsOpenOneDatabase) {
  plovix_test::CapturedLog quiet;
  AppUnderTest app(false);
  ASSERT_TRUE(app.start(QStringLiteral("plovix"))) << app.startError.toStdString();
  const auto db = app.app->globals().localDatabase;
  ASSERT_TRUE(db);
  ASSERT_FALSE(QFileInfo::exists(databaseFile(app)));
  std::atomic<bool> go{false};
  platform::db::Database* seen[2] = {};
  auto use = [&](int i) {
    while (!go.load()) std::this_thread::yield();
    seen[i] = &db->database();
    db->bookMarks().put(bookmark(QString::number(i)));
  };
  std::thread worker(use, 1);
  go.store(true);
  use(0);
  worker.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(db->bookMarks().count(), 2);
  app.stop();
  EXPECT_EQ(LocalDatabase::open(app.dataDir())->bookMarks().count(), 2);
}

#ifdef Q_OS_UNIX
// The data folder and what it holds cannot be written for the time it
// lives (for root, by acting as an unprivileged user meanwhile).
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(QStringList folders) : folders_(std::move(folders)) {
    for (const QString& f : folders_) ::chmod(QFile::encodeName(f).constData(), 0555);
    if (::geteuid() == 0) asRoot_ = ::seteuid(65534) == 0;
  }
  ~ReadOnlyFolder() {
    if (asRoot_) (void)::seteuid(0);
    for (const QString& f : folders_) ::chmod(QFile::encodeName(f).constData(), 0755);
  }

 private:
  QStringList folders_;
  bool asRoot_ = false;
};

// A read-only data folder: the program runs with what the database held,
// in memory, says that nothing will be kept, and keeps nothing.
TEST(DatabaseAtStart, AReadOnlyFolderRunsWithTheDatabaseInMemory) {
  plovix_test::CapturedLog quiet;
  AppUnderTest app(false);
  keptDatabase(app.dataDir(), 3);
  QDir().mkpath(QDir(app.dataDir()).filePath(QStringLiteral("downloads")));
  QDir().mkpath(QDir(app.dataDir()).filePath(QStringLiteral("image_cache")));
  const QByteArray before = readAll(databaseFile(app));
  const QString programData = QFileInfo(app.dataDir()).absolutePath();
  ::chmod(QFile::encodeName(programData).constData(), 0755);
  {
    ReadOnlyFolder readOnly({app.dataDir()});
    ASSERT_TRUE(app.start(QStringLiteral("plovix"))) << app.startError.toStdString();
    const auto& db = app.app->globals().localDatabase;
    EXPECT_EQ(db->bookMarks().count(), 3);
    db->bookMarks().put(bookmark(QStringLiteral("this run")));
    EXPECT_EQ(db->bookMarks().count(), 4);
    const QString told = shownMessage(app);
    EXPECT_TRUE(told.contains(QStringLiteral("read-only"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("nothing will be kept"))) << told.toStdString();
    app.stop();
  }
  EXPECT_EQ(readAll(databaseFile(app)), before);
  EXPECT_EQ(LocalDatabase::open(app.dataDir())->bookMarks().count(), 3);
}
#endif

// Quitting at the user's choice stops the start quietly.
TEST(DatabaseAtStart, QuittingStopsTheStartWithoutAnError) {
  plovix_test::CapturedLog quiet;
  QStringList ran;
  QString error;
  const int status =
      runStartUp({{QStringLiteral("global"), [&] { throw QuitAtStart(); }},
                  {QStringLiteral("window"), [&] { ran << QStringLiteral("window"); }}},
                 [&](const QString& text) { error = text; });
  EXPECT_EQ(status, kStartUpQuit);
  EXPECT_TRUE(ran.isEmpty());
  EXPECT_TRUE(error.isEmpty());
}

// Closed while another program holds the database: the downloads queued
// meanwhile were promised, so the close keeps them beside the database and
// the next start saves them and says so; the file of them is gone then.
TEST(DatabaseAtStart, WritesWaitingAtCloseAreSavedAtTheNextStart) {
  plovix_test::CapturedLog quiet;
  AppUnderTest app(false);
  (void)keptDatabase(app.dataDir(), 0);
  ASSERT_TRUE(app.start(QStringLiteral("plovix"))) << app.startError.toStdString();
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(databaseFile(app).toUtf8().constData(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto& db = *app.app->globals().localDatabase;
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
    EXPECT_EQ(queueDownload(db, {QStringLiteral("https://video.example/") + name, {}, 130},
                            platform::Clock::system()),
              QueueResult::waiting);
  app.stop();
  const QString kept = databaseFile(app) + QStringLiteral(".kept-writes");
  EXPECT_TRUE(QFileInfo::exists(kept));
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);

  ASSERT_TRUE(app.start(QStringLiteral("plovix"))) << app.startError.toStdString();
  EXPECT_EQ(app.app->globals().localDatabase->downloads().count(), 3);
  EXPECT_TRUE(shownMessage(app).contains(
      "The 3 changes that waited for the local database when Plovix last closed are saved now."))
      << shownMessage(app).toStdString();
  EXPECT_FALSE(QFileInfo::exists(kept));
  app.stop();
}

}  // namespace
