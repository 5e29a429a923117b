#include "plovix/global.h"

#include "ketrion/util/console.h"
#include "platform/downloads/download_manager.h"
#include "plovix/db/local_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace plovix {

bool isMainEdition = false;
std::shared_ptr<LocalDatabase> localDatabase;
QString downloadsPath;

namespace {
void print(const QString& line) { ketrion::console::print(line.toStdString()); }
}  // namespace

const SystemInfo& deviceInfo() {
  static const SystemInfo info = [] {
    SystemInfo i;
    i.productName = QSysInfo::prettyProductName();
    i.majorVersion = QSysInfo::productVersion().section(u'.', 0, 0).toInt();
    return i;
  }();
  return info;
}

QString programPackageName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

bool isMainEditionName(const QString& packageName) {
  return !packageName.contains(QStringLiteral("plovixmarks"));
}

QCoro::Task<QString> getUserApplicationDocumentsDirectory() {
  QString base;
  if (qEnvironmentVariableIsSet("ProgramData")) {
    base = qEnvironmentVariable("ProgramData");
  } else {
    // No "ProgramData" here: the per-user data folder stands in, made when
    // a fresh account has none yet.
    base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(base);
  }
  const QString path = QDir::toNativeSeparators(
      base.isEmpty() ? QStringLiteral("plovix") : QDir(base).filePath(QStringLiteral("plovix")));
  if (QFileInfo(path).isDir()) {
    print(QStringLiteral("目录已存在：") + path);
  } else {
    // Only the last level: a missing parent fails the start.
    if (!QDir().mkdir(path))
      throw std::runtime_error("cannot create the data directory " + path.toStdString());
    print(QStringLiteral("目录已创建：") + path);
  }
  co_return path;
}

QCoro::Task<void> DownloadGlobals::init() {
  const QString dir = co_await getUserApplicationDocumentsDirectory();
  downloadsPath = dir + QStringLiteral("/downloads");
  print(downloadsPath);
  if (!QFileInfo(downloadsPath).isDir() && !QDir().mkpath(downloadsPath))
    throw std::runtime_error("cannot create the downloads folder " + downloadsPath.toStdString());
}

QCoro::Task<void> initDeviceInfo() {
  print(QStringLiteral("Running on ") + QString::number(deviceInfo().majorVersion));
  co_return;
}

QCoro::Task<void> initGlobal(GlobalOptions options) {
  initAppHttpClient();

  const QString packageName =
      options.packageName.isEmpty() ? programPackageName() : options.packageName;
  print(QStringLiteral("packageName: ") + packageName);
  if (isMainEditionName(packageName)) isMainEdition = true;

  const QString dir = co_await getUserApplicationDocumentsDirectory();
  localDatabase = LocalDatabase::open(dir);
  // The card heights of an earlier run no longer fit.
  localDatabase->writeTxn([] { localDatabase->frameTemps().clear(); });

  co_await DownloadGlobals::init();

  const QString managerDir = co_await getUserApplicationDocumentsDirectory();
  platform::downloads::DownloadManager::instance().init(managerDir, options.downloadWorkers);

  co_await initDeviceInfo();
}

}  // namespace plovix
