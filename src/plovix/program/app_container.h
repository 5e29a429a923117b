#pragma once
// The composition root: the one place the program is put together. It runs
// the global start-up (data folder, database, downloads, the app's HTTP
// client, device information), builds the window, the preference store and
// the provider container with every override the program needs, installs
// the toast and loading overlay and builds the root view with every page.
// runModule starts it with the default settings; tests start it the same
// way with theirs.

#include "plovix/components/application/start_up.h"
#include "plovix/components/login/sign_in_web_view.h"
#include "plovix/global.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
class CredentialStore;
class PreferenceStore;
}  // namespace platform
namespace platform::http {
class HttpClient;
}  // namespace platform::http
namespace platform::state {
class ProviderContainer;
class ProviderScope;
}  // namespace platform::state
namespace qel {
class ImageLoader;
}

namespace plovix {

class AppShell;
class RelativeTimeLocales;
class ShellAppRouter;
class MessageHostOverlay;

struct AppSettings {
  // Chooses the edition; empty: the program's own name.
  QString packageName;
  platform::Clock* clock = nullptr;  // the system clock when absent
  // The system's credential store when absent.
  std::shared_ptr<platform::CredentialStore> credentials;
  // The Qt WebEngine sign-in window (profile in the data folder) when absent.
  std::optional<SignInWebViewFactory> webView;
  // The system browser when absent; its answer is ignored.
  std::function<bool(const QUrl&)> openExternally;
  int downloadWorkers = 3;
  // Asked, before the window is up, when another process holds the local
  // database; without it the start fails.
  std::function<DatabaseBusyChoice()> whenDatabaseBusy;
  int databaseBusyWaitMs = 6000;
  // The database already being opened (startOpeningDatabase); opened in
  // the first step when absent.
  OpeningDatabase openingDatabase;
};

class AppContainer {
 public:
  explicit AppContainer(AppSettings settings = {});
  ~AppContainer();
  AppContainer(const AppContainer&) = delete;
  AppContainer& operator=(const AppContainer&) = delete;

  // The start-up steps in order; runStartUp runs them and stops at the
  // first failure.
  std::vector<StartUpStep> startUpSteps();

  // Valid after the steps ran.
  QWidget* window() const { return window_.get(); }
  AppShell& shell() const { return *shell_; }
  platform::state::ProviderContainer& container() const;
  const AppGlobals& globals() const { return globals_; }
  const std::shared_ptr<platform::PreferenceStore>& preferences() const { return store_; }
  const std::shared_ptr<platform::CredentialStore>& credentials() const { return credentials_; }

 private:
  void runGlobal();
  void buildContainer();
  void buildRootView();

  AppSettings settings_;
  AppGlobals globals_;
  // The relative-time phrase sets, registered by setupLocales.
  std::shared_ptr<RelativeTimeLocales> relativeTimeLocales_;
  // The pictures of every view, cached in memory and in the data folder.
  std::shared_ptr<qel::ImageLoader> images_;
  std::unique_ptr<QWidget> window_;
  std::shared_ptr<platform::PreferenceStore> store_;
  std::shared_ptr<platform::CredentialStore> credentials_;
  // The program's HTTP clients beside the app client of the global start-up
  // and the service's API client of a session (and each download worker's
  // own, in its thread): the plain one-shot client.
  std::shared_ptr<platform::http::HttpClient> simpleHttpClient_;
  SignInWebViewFactory webView_;
  std::shared_ptr<ShellAppRouter> appRouter_;
  // Toasts and the loading overlay reach the root view once it is built.
  std::shared_ptr<MessageHostOverlay> toasts_;
  platform::state::ProviderScope* scope_ = nullptr;
  AppShell* shell_ = nullptr;
  std::vector<platform::state::ProviderSubscription> subscriptions_;
};

}  // namespace plovix
