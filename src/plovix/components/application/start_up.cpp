#include "plovix/components/application/start_up.h"

#include "platform/async/run_task.h"
#include "platform/logging/logger.h"
#include "platform/prefs/preference_store.h"
#include "platform/secrets/credential_store.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/application/app_shell.h"
#include "plovix/components/application/interface_locale.h"
#include "plovix/components/application/shell_navigator_context.h"
#include "plovix/components/authentication/auth_preferences.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/home/home_routes.h"
#include "plovix/components/login/session_auth_backend.h"
#include "plovix/components/login/sign_in_web_view.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/service_settings.h"
#include "plovix/core/preferences/storage_notices.h"
#include "plovix/core/router/route_observer.h"
#include "plovix/core/services/provider_logger_hook.h"
#include "qel/theme/theme_scope.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace plovix {

QSize startupWindowSize(QSizeF current) {
  const bool nan = std::isnan(current.width()) || std::isnan(current.height());
  if (!nan && current.width() >= current.height()) return {800, 980};
  if (nan) return {};
  return current.toSize();
}

platform::WindowOptions startupWindowOptions(QSize size) {
  platform::WindowOptions o;
  if (size.isValid()) o.size = size;
  o.center = true;
  o.backgroundColor = QColor(0, 0, 0, 0);
  o.skipTaskbar = false;
  o.title = QStringLiteral("Plovix");
  o.titleBarStyle = platform::TitleBarStyle::normal;
  o.windowButtonVisibility = true;
  return o;
}

void applyStartupGeometry(platform::WindowControl& control) {
  control.ensureInitialized();
  const QSize size = startupWindowSize(control.size());
  control.waitUntilReadyToShow(startupWindowOptions(size), [&control] {
    control.show();
    control.focus();
  });
}

bool isMainEditionProgram(const QString& programName) {
  return !programName.contains(QStringLiteral("plovixmarks"));
}

QString dataDirectory() {
  const QString programData = qEnvironmentVariable("ProgramData");
  if (!programData.isEmpty()) return QDir(programData).filePath(QStringLiteral("plovix"));
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

int runStartUp(const std::vector<StartUpStep>& steps,
               const std::function<void(const QString&)>& onError) {
  for (const StartUpStep& step : steps) {
    try {
      step.run();
    } catch (const std::exception& e) {
      const QString text = QString::fromUtf8(e.what());
      platform::Logger::get(QStringLiteral("StartUp"))
          .severe(QStringLiteral("start-up failed at %1").arg(step.name), std::current_exception());
      if (onError) onError(text);
      return 1;
    } catch (...) {
      if (onError) onError(QStringLiteral("unknown error"));
      return 1;
    }
  }
  return 0;
}

namespace {

// The guarded scope for work the start-up leaves running: an exception that
// reaches the event loop is logged instead of ending the process.
class GuardedApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* e) override {
    try {
      return QApplication::notify(receiver, e);
    } catch (...) {
      platform::Logger::get(QStringLiteral("Plovix"))
          .severe(QStringLiteral("uncaught error"), std::current_exception());
      return false;
    }
  }
};

// Sign-out clears the sign-in window's cookies.
class SignInCookies final : public WebViewCookieStore {
 public:
  explicit SignInCookies(std::function<void()> clear) : clear_(std::move(clear)) {}
  QCoro::Task<void> deleteAllCookies() override {
    if (clear_) clear_();
    co_return;
  }

 private:
  std::function<void()> clear_;
};

// The container of the session services: the preference store, the login
// record read before anything else, the service's address and the provider
// logger.
platform::state::ContainerOptions sessionContainerOptions(
    std::shared_ptr<platform::PreferenceStore> store, const ServiceAddresses& addresses,
    const SignInWebViewFactory& webView, std::shared_ptr<ShellAppRouter> appRouter) {
  std::shared_ptr<platform::CredentialStore> credentials = platform::makeSystemCredentialStore();
  ServiceSettings settings;
  settings.webOrigin = addresses.webOrigin;
  if (!addresses.uploadOrigin.isEmpty()) settings.uploadOrigin = addresses.uploadOrigin;
  if (!addresses.videoOrigin.isEmpty()) settings.videoOrigin = addresses.videoOrigin;
  if (!addresses.shortLinkOrigin.isEmpty()) settings.shortLinkOrigin = addresses.shortLinkOrigin;
  platform::state::ContainerOptions options;
  options.overrides = {sharedPreferencesProvider.overrideWithValue(store),
                       credentialStoreProvider.overrideWithValue(credentials),
                       // The keyring is read behind the splash page, with no time
                       // limit: an unlock prompt waits for the user.
                       storedAuthPreferencesProvider.overrideWithValue(AuthPreferences::empty()),
                       authPreferencesReadAtRestoreProvider.overrideWithValue(true),
                       serviceSettingsProvider.overrideWithValue(settings),
                       routerProvider.overrideWithValue(appRouter),
                       webViewCookieStoreProvider.overrideWithValue(
                           std::make_shared<SignInCookies>(webView.clearCookies))};
  options.observers = appProviderObservers();
  return options;
}

void showErrorWindow(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Plovix"),
                  QStringLiteral("Plovix could not start."), QMessageBox::Close);
  box.setInformativeText(text);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace

int runModule(const QStringList& arguments) {
  // Qt keeps pointers to argc and argv for the application's lifetime.
  static int argc = 1;
  static QByteArray name("plovix");
  static char* argv[] = {name.data(), nullptr};
  Q_UNUSED(arguments);  // the module reads no arguments
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QCoreApplication::setApplicationName(QStringLiteral("plovix"));
  GuardedApplication app(argc, argv);

  bool mainEdition = true;
  QString dataDir;
  std::shared_ptr<platform::PreferenceStore> store;
  auto window = std::make_unique<QWidget>();
  platform::state::ProviderScope* scope = nullptr;
  SignInWebViewFactory webView;
  platform::state::ProviderSubscription themeSubscription;
  platform::state::ProviderSubscription localeSubscription;
  auto appRouter = std::make_shared<ShellAppRouter>();
  std::vector<StartUpStep> steps{
      {QStringLiteral("global"),
       [&] {
         mainEdition =
             isMainEditionProgram(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
         dataDir = dataDirectory();
         if (dataDir.isEmpty() || !QDir().mkpath(dataDir))
           throw std::runtime_error("cannot create the data folder " +
                                    QDir::toNativeSeparators(dataDir).toStdString());
       }},
      {QStringLiteral("window"),
       [&] {
         platform::WindowControl control(window.get());
         applyStartupGeometry(control);
       }},
      {QStringLiteral("preferences"),
       [&] {
         store = std::make_shared<platform::PreferenceStore>(
             QDir(dataDir).filePath(QStringLiteral("shared_preferences.json")));
       }},
      {QStringLiteral("provider container"),
       [&] {
         webView = webEngineSignInFactory(QDir(dataDir).filePath(QStringLiteral("webview")));
         scope = new platform::state::ProviderScope(
             window.get(), sessionContainerOptions(store, ServiceAddresses::load(store.get()),
                                                   webView, appRouter));
         connectStorageNotices(scope->container());
       }},
      {QStringLiteral("root view"),
       [&] {
         AppShellOptions options;
         options.mainEdition = mainEdition;
         options.addresses = ServiceAddresses::load(store.get());
         options.webView = webView;
         options.auth = new SessionAuthBackend(scope->container(), window.get());
         options.theme = scope->container().read(velkoThemeProvider).themeData;
         options.observers = appRouteObservers(scope->container());
         auto* shell = new AppShell(options);
         appRouter->setRouter(&shell->router());
         // The root view follows the theme settings.
         themeSubscription = scope->container().listen(
             velkoThemeProvider,
             [shell](const qel::VelkoTheme& theme) { qel::setTheme(shell, theme.themeData); });
         // ... and the chosen language, with its reading direction.
         localeSubscription = followInterfaceLocale(scope->container(), shell);
         scope->container()
             .read(rootNavigatorContextProvider.notifier())
             ->setState(std::make_shared<ShellNavigatorContext>(shell));
         auto* layout = new QVBoxLayout(window.get());
         layout->setContentsMargins(0, 0, 0, 0);
         layout->addWidget(shell);
         shell->start();
       }},
  };
  if (runStartUp(steps, showErrorWindow) != 0) return 1;
  const int status = app.exec();
  window.reset();
  return status;
}

}  // namespace plovix
