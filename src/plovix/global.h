#pragma once
// The services that live for the whole process, set up once by initGlobal
// before the first screen: the app's HTTP client, the edition, the local
// database, the downloads folder and the device information.

#include <QCoroTask>
#include <QString>

#include <memory>

namespace platform::http {
class HttpClient;
}

namespace plovix {

class LocalDatabase;

// The app's client for requests outside the service's API (app info, saved
// media, video playlists); created on first use, configured by
// initAppHttpClient.
platform::http::HttpClient& appHttpClient();
// True for the main edition, false for the bookmark-manager edition.
extern bool isMainEdition;
// The one open local database.
extern std::shared_ptr<LocalDatabase> localDatabase;
// The data directory followed by "/downloads".
extern QString downloadsPath;

// The running system, read on first use.
struct SystemInfo {
  QString productName;
  int majorVersion = 0;
};
const SystemInfo& deviceInfo();

// Adds the retry step, the user agent, the 200 to 399 status check and
// no redirects to a client.
void configureAppHttpClient(platform::http::HttpClient& client);
void initAppHttpClient();

// The program's package name: the executable's file name here (the version
// resource's InternalName on Windows).
QString programPackageName();
// A name containing "plovixmarks" selects the bookmark-manager edition.
bool isMainEditionName(const QString& packageName);

// "ProgramData" joined with "plovix" (the per-user application data folder
// stands in where there is no "ProgramData"), created when missing; prints
// whether it was found or created. Throws when it cannot be created.
QCoro::Task<QString> getUserApplicationDocumentsDirectory();

QCoro::Task<void> initDeviceInfo();

struct GlobalOptions {
  QString packageName;  // empty: programPackageName()
  int downloadWorkers = 3;
};
// Runs every start-up step in order; a failing step fails it.
QCoro::Task<void> initGlobal(GlobalOptions options = {});

namespace DownloadGlobals {
// Sets downloadsPath, prints it and creates the folder when missing.
QCoro::Task<void> init();
}  // namespace DownloadGlobals

}  // namespace plovix
