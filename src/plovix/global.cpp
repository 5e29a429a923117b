/*
 * Holds the fallback values of the app-wide providers and the start-up sequence that makes the
 * real services. The folder helpers derive a single path, used first by startOpeningDatabase on
 * its worker and again by initGlobal, so both mean the same database. initGlobal waits for that
 * early opening through finishOpeningDatabase, takes it or opens anew, then prepares the downloads
 * folder, the download manager and the device information. Each step writes into the caller's
 * AppGlobals as it finishes, so a step that throws leaves the earlier fields filled.
 */
#include "plovix/global.h"

#include "platform/db/schema.h"
#include "platform/downloads/download_manager.h"
#include "platform/http/http_client.h"
#include "platform/logging/logger.h"
#include "plovix/db/local_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace plovix {

using platform::state::Ref;

const platform::state::Provider<std::shared_ptr<LocalDatabase>> localDatabaseProvider(
    [](const Ref&) { return std::shared_ptr<LocalDatabase>(); });

const platform::state::Provider<std::shared_ptr<platform::http::HttpClient>> appHttpClientProvider(
    [](const Ref&) { return initAppHttpClient(); });

const platform::state::Provider<std::shared_ptr<platform::http::HttpClient>>
    simpleHttpClientProvider([](const Ref& ref) {
      return std::make_shared<platform::http::HttpClient>(platform::http::HttpOptions{},
                                                          &ref.clock());
    });

// True without an override, whereas AppGlobals::isMainEdition starts false and has to be earned by
// the package name.
const platform::state::Provider<bool> isMainEditionProvider([](const Ref&) { return true; });

// Empty until overridden, so a reader has to treat an empty path as no downloads folder.
const platform::state::Provider<QString> downloadsPathProvider([](const Ref&) {
  return QString();
});

const platform::state::Provider<std::shared_ptr<platform::downloads::DownloadManager>>
    downloadManagerProvider([](const Ref&) {
      return std::shared_ptr<platform::downloads::DownloadManager>();
    });

const platform::state::Provider<SystemInfo> systemInfoProvider([](const Ref&) {
  return readSystemInfo();
});

namespace {
void print(const QString& line) { platform::Logger::get(QStringLiteral("Global")).info(line); }
}  // namespace

SystemInfo readSystemInfo() {
  SystemInfo i;
  i.productName = QSysInfo::prettyProductName();
  // Only the part before the first dot counts: "22.04" gives 22 and "11" gives 11. A version that
  // is empty or not a number gives 0, since toInt returns 0 on failure.
  i.majorVersion = QSysInfo::productVersion().section(u'.', 0, 0).toInt();
  return i;
}

QString programPackageName() {
  // Cuts at the last dot only: "plovix.exe" gives "plovix", "plovix.beta.exe" gives "plovix.beta".
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

bool isMainEditionName(const QString& packageName) {
  // A case-sensitive match anywhere in the name: "plovixmarks-beta" is not the main edition, while
  // "PlovixMarks" is.
  return !packageName.contains(QStringLiteral("plovixmarks"));
}

namespace {

// No "ProgramData" here: the per-user data folder stands in.
QString dataFolderBase() {
  if (qEnvironmentVariableIsSet("ProgramData")) return qEnvironmentVariable("ProgramData");
  // The generic location carries no application name, so the path is the same before and after the
  // application object is set up.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString dataFolderIn(const QString& base) {
  return QDir::toNativeSeparators(base.isEmpty() ? QStringLiteral("plovix")
                                                 : QDir(base).filePath(QStringLiteral("plovix")));
}

}  // namespace

QCoro::Task<QString> getUserApplicationDocumentsDirectory() {
  const QString base = dataFolderBase();
  // Made when a fresh account has none yet.
  if (!qEnvironmentVariableIsSet("ProgramData")) QDir().mkpath(base);
  const QString path = dataFolderIn(base);
  if (QFileInfo(path).isDir()) {
    print(QStringLiteral("目录已存在：") + path);
  } else {
    // Only the last level: a missing parent fails the start. A parent that
    // is there but read-only does not: the database runs in memory then.
    if (!QDir().mkdir(path)) {
      // mkdir also fails when only the parent is unusable, so the parent is looked at afterwards
      // to tell a missing one from a read-only one.
      if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        throw std::runtime_error("cannot create the data directory " + path.toStdString());
      print(QStringLiteral("cannot create the data directory ") + path);
    } else {
      print(QStringLiteral("目录已创建：") + path);
    }
  }
  co_return path;
}

QCoro::Task<QString> DownloadGlobals::init() {
  const QString dir = co_await getUserApplicationDocumentsDirectory();
  const QString downloadsPath = dir + QStringLiteral("/downloads");
  print(downloadsPath);
  // A read-only data folder still starts (the database says nothing is
  // kept); a download there fails and says so then.
  if (!QFileInfo(downloadsPath).isDir() && !QDir().mkpath(downloadsPath))
    print(QStringLiteral("cannot create the downloads folder ") + downloadsPath);
  co_return downloadsPath;
}

QCoro::Task<SystemInfo> initDeviceInfo() {
  const SystemInfo info = readSystemInfo();
  print(QStringLiteral("Running on ") + QString::number(info.majorVersion));
  co_return info;
}

// Computes the folder without creating it. When nothing is begun, the returned value has an empty
// directory and no valid result, which finishOpeningDatabase takes as "open it here".
OpeningDatabase startOpeningDatabase(int busyWaitMs) {
  OpeningDatabase opening;
  opening.directory = dataFolderIn(dataFolderBase());
  // Nothing to open early without a file: the start makes none.
  if (!QFileInfo(opening.directory).isDir() || !localDatabaseMadeIn(opening.directory)) return {};
  LocalDatabaseStartOptions& options = opening.options;
  options.busyWaitMs = busyWaitMs;
  // The worker gets its own copies of the directory and the options, because `opening` is returned
  // and moved on while the worker still runs.
  opening.result = QtConcurrent::run([directory = opening.directory, options] {
    try {
      return std::make_pair(openLocalDatabaseAtStart(directory, options), std::exception_ptr());
    } catch (...) {
      // The exception travels as a value beside an empty start, so that finishOpeningDatabase can
      // rethrow it with its own type and read its kind.
      return std::make_pair(LocalDatabaseStart{}, std::current_exception());
    }
  });
  return opening;
}

namespace {

// The database begun by startOpeningDatabase when it is of `directory`,
// else one opened here.
LocalDatabaseStart finishOpeningDatabase(OpeningDatabase opening, const QString& directory,
                                         const LocalDatabaseStartOptions& options) {
  if (opening.result.isValid()) {
    // Blocks until the worker is done, even if its database turns out not to be the one wanted.
    auto [database, failure] = opening.result.result();
    // Taken only when opened as it is asked for here.
    if (opening.directory == directory && opening.options.maxSizeBytes == options.maxSizeBytes) {
      if (!failure) return std::move(database);
      try {
        std::rethrow_exception(failure);
      } catch (const platform::db::DatabaseError& e) {
        // Only a busy database with a whenBusy handler gets a second try; any other failure, or
        // busy without a handler, fails the start.
        if (e.kind() != platform::db::DatabaseErrorKind::busy || !options.whenBusy) throw;
      }
      // Still held after the worker's wait: the user is asked now.
      LocalDatabaseStartOptions ask = options;
      // The worker has already spent the waiting time, so the second opening does not wait again
      // before asking.
      ask.busyWaitMs = 0;
      return openLocalDatabaseAtStart(directory, ask);
    }
  }
  return openLocalDatabaseAtStart(directory, options);
}

}  // namespace

QCoro::Task<void> initGlobal(AppGlobals& globals, GlobalOptions options) {
  globals.appHttpClient = initAppHttpClient();

  const QString packageName =
      options.packageName.isEmpty() ? programPackageName() : options.packageName;
  print(QStringLiteral("packageName: ") + packageName);
  // Only ever switches the flag on; for the bookmark-manager name it keeps the false it started
  // with.
  if (isMainEditionName(packageName)) globals.isMainEdition = true;

  globals.dataDirectory = co_await getUserApplicationDocumentsDirectory();
  // Needs the data directory from the step before: the folder must exist for a new database, and
  // its path is compared with the one opened early.
  auto database =
      finishOpeningDatabase(std::move(options.opening), globals.dataDirectory, options.database);
  globals.localDatabase = std::move(database.database);
  globals.notices += database.notices;

  globals.downloadsPath = co_await DownloadGlobals::init();

  const QString managerDir = co_await getUserApplicationDocumentsDirectory();
  auto manager = std::make_shared<platform::downloads::DownloadManager>();
  // The manager is given the data directory itself, not downloadsPath, and is published in
  // `globals` only once initialised.
  manager->init(managerDir, options.downloadWorkers);
  globals.downloadManager = std::move(manager);

  globals.deviceInfo = co_await initDeviceInfo();
}

}  // namespace plovix
