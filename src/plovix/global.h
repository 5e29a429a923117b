#pragma once
// The services that live for the whole run, set up once by initGlobal before
// the first screen: the app's HTTP client, the edition, the local database,
// the downloads folder with the download manager and the device information.
// The composition root (src/plovix/program) owns them and hands them out
// through the providers below; nothing here is a process-wide variable.

#include "platform/state/providers.h"
#include "plovix/db/local_database.h"

#include <QCoroTask>
#include <QFuture>
#include <QString>

#include <exception>
#include <memory>
#include <utility>

namespace platform::http {
class HttpClient;
}
namespace platform::downloads {
class DownloadManager;
}

namespace plovix {

// The running system.
struct SystemInfo {
  QString productName;
  int majorVersion = 0;
};
SystemInfo readSystemInfo();

// What initGlobal sets up, owned by the composition root.
struct AppGlobals {
  // The app's client for requests outside the service's API (app info,
  // saved media, video playlists).
  std::shared_ptr<platform::http::HttpClient> appHttpClient;
  // True for the main edition, false for the bookmark-manager edition.
  bool isMainEdition = false;
  QString dataDirectory;
  // The one local database; a first start opens it at its first use.
  std::shared_ptr<LocalDatabase> localDatabase;
  // The data directory followed by "/downloads".
  QString downloadsPath;
  std::shared_ptr<platform::downloads::DownloadManager> downloadManager;
  SystemInfo deviceInfo;
  // What the start-up has to tell the user once the window is up.
  QStringList notices;
};

// Null until the root hands over its database: callers then keep nothing.
extern const platform::state::Provider<std::shared_ptr<LocalDatabase>> localDatabaseProvider;
// A configured client of the container's own until the root hands over its.
extern const platform::state::Provider<std::shared_ptr<platform::http::HttpClient>>
    appHttpClientProvider;
// The plain client of one-shot requests outside the service's API and the
// app client's retries (translations, saved videos): default options, on
// the container's clock until the root hands over its.
extern const platform::state::Provider<std::shared_ptr<platform::http::HttpClient>>
    simpleHttpClientProvider;
extern const platform::state::Provider<bool> isMainEditionProvider;
extern const platform::state::Provider<QString> downloadsPathProvider;
// Null until the root hands over its manager.
extern const platform::state::Provider<std::shared_ptr<platform::downloads::DownloadManager>>
    downloadManagerProvider;
extern const platform::state::Provider<SystemInfo> systemInfoProvider;

// Adds the retry step, the user agent, the 200 to 399 status check and
// no redirects to a client.
void configureAppHttpClient(platform::http::HttpClient& client);
// A new client, configured.
std::shared_ptr<platform::http::HttpClient> initAppHttpClient();

// The program's package name: the executable's file name here (the version
// resource's InternalName on Windows).
QString programPackageName();
// A name containing "plovixmarks" selects the bookmark-manager edition.
bool isMainEditionName(const QString& packageName);

// The one place the data folder is computed: "ProgramData" joined with
// "plovix" (the per-user application data folder stands in where there is
// no "ProgramData"), created when missing; prints whether it was found or
// created. Throws when it cannot be created.
QCoro::Task<QString> getUserApplicationDocumentsDirectory();

QCoro::Task<SystemInfo> initDeviceInfo();

// The local database being opened on a worker from before the application
// object is made.
struct OpeningDatabase {
  QString directory;
  LocalDatabaseStartOptions options;  // what it was opened with
  QFuture<std::pair<LocalDatabaseStart, std::exception_ptr>> result;
};
// Begins opening the database of the data folder on a worker, when the
// folder holds it already (localDatabaseMadeIn; else nothing is begun). A
// held file is waited for `busyWaitMs` there, and asked about by initGlobal.
OpeningDatabase startOpeningDatabase(int busyWaitMs);

struct GlobalOptions {
  QString packageName;  // empty: programPackageName()
  int downloadWorkers = 3;
  // How the database is opened when something is wrong with it.
  LocalDatabaseStartOptions database;
  // Taken instead of opening the database here, when it is of the data
  // folder; waited for either way.
  OpeningDatabase opening;
};
// Runs every start-up step in order into `globals`; a failing step fails it.
QCoro::Task<void> initGlobal(AppGlobals& globals, GlobalOptions options = {});

namespace DownloadGlobals {
// The downloads folder, printed and created when missing.
QCoro::Task<QString> init();
}  // namespace DownloadGlobals

}  // namespace plovix
