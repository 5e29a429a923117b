#include "plovix/program/app_container.h"

#include "platform/async/run_task.h"
#include "platform/downloads/download_manager.h"
#include "platform/http/http_client.h"
#include "platform/prefs/preference_store.h"
#include "platform/secrets/credential_store.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/application/app_shell.h"
#include "plovix/components/application/application.h"
#include "plovix/components/application/interface_locale.h"
#include "plovix/components/application/message_host.h"
#include "plovix/components/application/shell_navigator_context.h"
#include "plovix/components/authentication/auth_preferences.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/changelog/provider/current_changelog_provider.h"
#include "plovix/components/desktop/navigation_scaffold.h"
#include "plovix/components/home/home_routes.h"
#include "plovix/components/home/widgets/home_page.h"
#include "plovix/components/login/login.h"
#include "plovix/components/login/session_auth_backend.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/components/timeline/provider/home_timeline_provider.h"
#include "plovix/components/tweet/model/relative_time.h"
#include "plovix/core/preferences/general_preferences.h"
#include "plovix/core/preferences/media_preferences.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/service_settings.h"
#include "plovix/core/preferences/storage_notices.h"
#include "plovix/core/router/route_observer.h"
#include "plovix/core/services/connectivity.h"
#include "plovix/core/services/device_info.h"
#include "plovix/core/services/link_launcher.h"
#include "plovix/core/services/message_service.h"
#include "plovix/core/services/provider_logger_hook.h"
#include "plovix/core/services/session_ended.h"
#include "plovix/program/app_pages.h"
#include "qel/misc/app_theme.h"
#include "qel/misc/image_loader.h"
#include "qel/theme/theme_scope.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPointer>
#include <QVBoxLayout>

namespace plovix {

using platform::state::Ref;

namespace {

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

// Started by the application beside the session restore; both services
// log and swallow their own failures.
QCoro::Task<void> initializeServices(platform::state::ProviderContainer* container) {
  auto device = container->read(deviceInfoProvider.notifier())->initialize();
  auto connectivity = container->read(connectivityProvider.notifier())->initialize();
  co_await std::move(device);
  co_await std::move(connectivity);
}

ServiceSettings serviceSettingsOf(const ServiceAddresses& addresses) {
  ServiceSettings settings;
  settings.webOrigin = addresses.webOrigin;
  if (!addresses.uploadOrigin.isEmpty()) settings.uploadOrigin = addresses.uploadOrigin;
  if (!addresses.videoOrigin.isEmpty()) settings.videoOrigin = addresses.videoOrigin;
  if (!addresses.shortLinkOrigin.isEmpty()) settings.shortLinkOrigin = addresses.shortLinkOrigin;
  return settings;
}

// The desktop has no share sheet: the text goes to the clipboard.
std::function<void(const QString&)> clipboardShare(Ref ref) {
  return [ref](const QString& text) {
    QApplication::clipboard()->setText(text);
    ref.read(messageServiceProvider).showText(QStringLiteral("copied to clipboard"));
  };
}

}  // namespace

AppContainer::AppContainer(AppSettings settings)
    : settings_(std::move(settings)),
      appRouter_(std::make_shared<ShellAppRouter>()),
      toasts_(std::make_shared<MessageHostOverlay>()) {}

AppContainer::~AppContainer() {
  subscriptions_.clear();
  // The pages and the provider scope go with the window, before the
  // services they use.
  window_.reset();
}

platform::state::ProviderContainer& AppContainer::container() const { return scope_->container(); }

std::vector<StartUpStep> AppContainer::startUpSteps() {
  return {
      {QStringLiteral("global"), [this] { runGlobal(); }},
      {QStringLiteral("locales"),
       [this] {
         relativeTimeLocales_ = std::make_shared<RelativeTimeLocales>();
         setupLocales(*relativeTimeLocales_);
       }},
      {QStringLiteral("window"),
       [this] {
         window_ = std::make_unique<QWidget>();
         // Narrower, the rail would hide and nothing would take its place:
         // the window keeps a way to every branch.
         window_->setMinimumWidth(NavigationScaffold::kRailBreakpoint);
         platform::WindowControl control(window_.get());
         applyStartupGeometry(control);
       }},
      {QStringLiteral("preferences"),
       [this] {
         store_ = std::make_shared<platform::PreferenceStore>(
             QDir(globals_.dataDirectory).filePath(QStringLiteral("shared_preferences.json")),
             platform::PreferenceStore::Writer(), loginSalvage());
       }},
      {QStringLiteral("provider container"), [this] { buildContainer(); }},
      {QStringLiteral("root view"), [this] { buildRootView(); }},
  };
}

void AppContainer::runGlobal() {
  GlobalOptions options;
  options.packageName = settings_.packageName;
  options.downloadWorkers = settings_.downloadWorkers;
  options.database.whenBusy = settings_.whenDatabaseBusy;
  options.database.busyWaitMs = settings_.databaseBusyWaitMs;
  options.opening = std::exchange(settings_.openingDatabase, {});
  platform::runTask(initGlobal(globals_, options));
  if (globals_.downloadManager) globals_.downloadManager->setClock(settings_.clock);
  // A write that waits for another program holding the database is tried
  // again on the program's clock.
  if (globals_.localDatabase) globals_.localDatabase->setClock(settings_.clock);
  qel::ImageLoader::Options images;
  images.diskCacheDir = QDir(globals_.dataDirectory).filePath(QStringLiteral("image_cache"));
  images.clock = settings_.clock;
  // A virtual clock times every request; on real time the pictures come on
  // a thread of their own, ready for the first paint of their cards.
  images.downloadThread = settings_.clock == nullptr;
  images_ = std::make_shared<qel::ImageLoader>(images);
}

void AppContainer::buildContainer() {
  credentials_ =
      settings_.credentials
          ? settings_.credentials
          : std::shared_ptr<platform::CredentialStore>(platform::makeSystemCredentialStore());
  const ServiceAddresses addresses = ServiceAddresses::load(store_.get());
  webView_ = settings_.webView
                 ? *settings_.webView
                 : webEngineSignInFactory(
                       QDir(globals_.dataDirectory).filePath(QStringLiteral("webview")));

  simpleHttpClient_ =
      std::make_shared<platform::http::HttpClient>(platform::http::HttpOptions{}, settings_.clock);

  std::shared_ptr<ShellAppRouter> router = appRouter_;
  std::function<bool(const QUrl&)> openExternally = settings_.openExternally;
  platform::state::ContainerOptions options;
  options.clock = settings_.clock;
  options.overrides = {
      // The session.
      sharedPreferencesProvider.overrideWithValue(store_),
      credentialStoreProvider.overrideWithValue(credentials_),
      // The keyring is read behind the splash page, with no time limit: an
      // unlock prompt waits for the user.
      storedAuthPreferencesProvider.overrideWithValue(AuthPreferences::empty()),
      authPreferencesReadAtRestoreProvider.overrideWithValue(true),
      serviceSettingsProvider.overrideWithValue(serviceSettingsOf(addresses)),
      webViewCookieStoreProvider.overrideWithValue(
          std::make_shared<SignInCookies>(webView_.clearCookies)),
      routerProvider.overrideWithValue(std::static_pointer_cast<AppRouter>(router)),
      // What the global start-up set up.
      localDatabaseProvider.overrideWithValue(globals_.localDatabase),
      appHttpClientProvider.overrideWithValue(globals_.appHttpClient),
      simpleHttpClientProvider.overrideWithValue(simpleHttpClient_),
      isMainEditionProvider.overrideWithValue(globals_.isMainEdition),
      downloadsPathProvider.overrideWithValue(globals_.downloadsPath),
      downloadManagerProvider.overrideWithValue(globals_.downloadManager),
      systemInfoProvider.overrideWithValue(globals_.deviceInfo),
      qel::imageLoaderProvider.overrideWithValue(images_),
      relativeTimeLocalesProvider.overrideWithValue(
          std::shared_ptr<const RelativeTimeLocales>(relativeTimeLocales_)),
      appBuildNumberProvider.overrideWith([](const Ref& ref) {
        const QString build = ref.watch(deviceInfoProvider).buildNumber;
        return build.isEmpty() ? std::optional<QString>() : std::optional<QString>(build);
      }),
      // The update check of the home page's delayed start.
      homeDelayedStartProvider.overrideWith([](const Ref& ref) {
        HomeDelayedStart steps;
        steps.fetchAppInfo = [ref] { ref.read(currentChangelogProvider.notifier()); };
        steps.offerUpdate = [ref] { ChangelogDialogActions::maybeShow(ref); };
        return steps;
      }),
      // What the user is shown.
      toastOverlayProvider.overrideWithValue(toasts_),
      // The session-ended message's "sign in": the sign-out path, which
      // leads to the sign-in page.
      signInAgainProvider.overrideWith([](const Ref& ref) {
        return SignInAgain([ref] {
          if (const QPointer<Logout> logout = ref.read(logoutProvider)) logout->logout();
        });
      }),
      // The home timeline's first page goes out beside the signed-in page
      // when the home page opens on it: asked for a tab not shown, it would
      // be held for the session and shown stale whenever the tab is opened.
      sessionClientBuiltProvider.overrideWith([](const Ref& ref) {
        return SessionClientBuilt([ref](const ketrion::KetrionClient& client) {
          if (homePageOpensOnHomeTimeline(ref)) startHomeTimelineEarly(ref, client);
        });
      }),
      // What tweet views ask of the app.
      shareTextProvider.overrideWith([](const Ref& ref) { return clipboardShare(ref); }),
      homeTimelineRemoveTweetProvider.overrideWith([](const Ref& ref) {
        return std::function<void(const LegacyTweetData&)>([ref](const LegacyTweetData& tweet) {
          ref.read(homeTimelineProvider.notifier())->removeTweet(tweet);
        });
      }),
      homeTimelineAddTweetProvider.overrideWith([](const Ref& ref) {
        return std::function<void(const LegacyTweetData&)>([ref](const LegacyTweetData& tweet) {
          ref.read(homeTimelineProvider.notifier())->addTweet(tweet);
        });
      }),
      launcherContextProvider.overrideWith([router, openExternally](const Ref& ref) {
        LauncherContext context = defaultLauncherContext();
        context.openLinksExternally = [ref] {
          return ref.read(mediaPreferencesProvider).openLinksExternally;
        };
        context.openInAppWebView = [router](const QString& initialUrl) {
          router->pushNamed(QStringLiteral("webview"), {},
                            {{QStringLiteral("initialUrl"), initialUrl}}, {});
        };
        if (openExternally) context.openExternally = openExternally;
        return context;
      }),
  };
  options.observers = appProviderObservers();
  scope_ = new platform::state::ProviderScope(window_.get(), std::move(options));
  connectStorageNotices(scope_->container(), globals_.notices);
  if (globals_.localDatabase)
    globals_.localDatabase->onDamageMet(
        [notices = scope_->container().read(storageNoticesProvider)](const QString& text) {
          notices->tellOnce(text);
        });
}

void AppContainer::buildRootView() {
  platform::state::ProviderContainer& c = scope_->container();
  AppShellOptions options;
  options.mainEdition = globals_.isMainEdition;
  options.clock = settings_.clock;
  options.addresses = ServiceAddresses::load(store_.get());
  options.webView = webView_;
  options.auth = new SessionAuthBackend(c, window_.get());
  options.theme = c.read(velkoThemeProvider).themeData;
  options.observers = appRouteObservers(c);
  options.pages = appPages(globals_.isMainEdition);
  options.initializeServices = [container = &c] { return initializeServices(container); };
  shell_ = new AppShell(options);
  appRouter_->setRouter(&shell_->router());
  toasts_->setHost(&shell_->messages());
  // The root view follows the theme settings, with the app theme beside the
  // kit theme: the backgrounds and the floating bars read its colours ...
  AppShell* shell = shell_;
  subscriptions_.push_back(c.listen(
      velkoThemeProvider,
      [shell](const qel::VelkoTheme& theme) {
        qel::setVelkoTheme(shell, std::make_shared<const qel::VelkoTheme>(theme));
      },
      true));
  // ... and the chosen language, with its reading direction.
  subscriptions_.push_back(followInterfaceLocale(c, shell));
  c.read(rootNavigatorContextProvider.notifier())
      ->setState(std::make_shared<ShellNavigatorContext>(shell));
  // The start-up coordinator and its state.
  Application* application = &shell->application();
  c.read(applicationProvider.notifier())->setState(application);
  QObject::connect(application, &Application::stateChanged, scope_, [&c, application] {
    c.read(applicationStateProvider.notifier())->setState(application->state());
  });
  // The shell's sign-in and sign-out actions.
  c.read(loginProvider.notifier())->setState(&shell->login());
  c.read(logoutProvider.notifier())->setState(&shell->logout());
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(shell);
  shell->start();
  // The session is restored from here rather than once the splash page is
  // built, a turn later: its requests go out while the window shows. The
  // redirect rule sends the start to the splash page with "null" (see
  // handleRedirect), so this is what the page would have started.
  application->initialize(QStringLiteral("null"));
}

}  // namespace plovix
