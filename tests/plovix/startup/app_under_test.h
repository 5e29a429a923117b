#pragma once
// The application started the way the module starts it, through the
// composition root, with test settings: a temporary data folder, the fake
// service on 127.0.0.1, credentials in memory, no sign-in web view and a
// recorded system browser.

#include "../data/timeline_entries.h"
#include "fake_server.h"
#include "fake_service.h"
#include "platform/async/run_task.h"
#include "platform/secrets/credential_store.h"
#include "plovix/components/application/app_shell.h"
#include "plovix/core/router/container_page.h"
#include "plovix/program/app_container.h"
#include "qel/router/lazy_page.h"
#include "qel/router/router.h"
#include "qel/widgets/navigator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>
#include <vector>

namespace plovix_test {

class AppUnderTest {
 public:
  // `preferences`: stored values over the service's addresses.
  explicit AppUnderTest(bool signedIn = true, const QJsonObject& preferences = {}) {
    hadVariable_ = qEnvironmentVariableIsSet("ProgramData");
    previous_ = qgetenv("ProgramData");
    qputenv("ProgramData", QFile::encodeName(programData_.path()));
    service_ = std::make_unique<plovix_fake::FakeService>(QStringLiteral(PLOVIX_FIXTURES_DIR),
                                                          server_.baseUrl());
    server_.setFallback([this](const RecordedRequest& r) {
      if (before)
        if (auto reply = before(r)) return *reply;
      plovix_fake::Request request{r.method, r.path, {}, r.body};
      const QUrl url(QString::fromStdString("http://h" + r.target));
      for (const auto& [k, v] : QUrlQuery(url.query()).queryItems(QUrl::FullyDecoded))
        request.query.emplace(k.toStdString(), v.toStdString());
      const plovix_fake::Reply reply = service_->answer(request);
      ScriptedReply out{reply.status, {}, {}, reply.body, reply.contentType};
      if (reply.contentType == "application/json") out.headers = plovix_fake::apiHeaders();
      return out;
    });
    writePreferences(signedIn, preferences);
  }
  ~AppUnderTest() {
    stop();
    if (hadVariable_)
      qputenv("ProgramData", previous_);
    else
      qunsetenv("ProgramData");
  }

  QString dataDir() const { return QDir(programData_.path()).filePath(QStringLiteral("plovix")); }

  // Runs the start-up steps; false (with the error text kept) when one fails.
  bool start(const QString& packageName) {
    plovix::AppSettings settings;
    settings.packageName = packageName;
    settings.credentials = credentials;
    settings.webView = plovix::SignInWebViewFactory{};
    settings.openExternally = [this](const QUrl& url) {
      opened.push_back(url.toString());
      return true;
    };
    settings.downloadWorkers = downloadWorkers;
    settings.whenDatabaseBusy = whenDatabaseBusy;
    settings.databaseBusyWaitMs = 0;
    settings.clock = clock;
    // As the program does, before the first step.
    if (openDatabaseEarly)
      settings.openingDatabase = plovix::startOpeningDatabase(settings.databaseBusyWaitMs);
    app = std::make_unique<plovix::AppContainer>(settings);
    const int status =
        plovix::runStartUp(app->startUpSteps(), [this](const QString& text) { startError = text; });
    settle();
    return status == 0;
  }
  void stop() {
    app.reset();
    QApplication::processEvents();
  }

  qel::router::Router& router() const { return app->shell().router(); }
  platform::state::ProviderContainer& container() const { return app->container(); }

  // Runs posted work and ends every page transition.
  void settle() const {
    for (int i = 0; i < 4; ++i) {
      QApplication::processEvents();
      if (!app || !app->window()) continue;
      for (int b = 0; b < router().branchCount(); ++b)
        if (auto* n = router().navigatorOf(b)) n->completeTransitions();
    }
  }
  // Waits (on the event loop) until the router shows `name`.
  void waitForPage(const QString& name) const {
    platform::waitUntil([&] {
      settle();
      return router().state().name == name;
    });
  }

  // The name of the page on top: a container page's own, else the page's
  // object name or class.
  QString pageName() const {
    auto* nav = router().navigatorOf(router().currentBranch());
    if (!nav || !nav->currentRoute()) return {};
    auto* lazy = qobject_cast<qel::router::LazyPage*>(nav->currentRoute()->page());
    QWidget* page = lazy ? lazy->content() : nullptr;
    if (!page) return {};
    return page->objectName().isEmpty() ? QString::fromLatin1(page->metaObject()->className())
                                        : page->objectName();
  }

  // The page on top of the current branch: the content of a container page.
  QWidget* top() const {
    auto* nav = router().navigatorOf(router().currentBranch());
    if (!nav || !nav->currentRoute()) return nullptr;
    auto* lazy = qobject_cast<qel::router::LazyPage*>(nav->currentRoute()->page());
    QWidget* page = lazy ? lazy->content() : nullptr;
    if (auto* holder = qobject_cast<plovix::ContainerPage*>(page))
      return holder->content() ? holder->content() : holder;
    return page;
  }

  // Answers asked before the fake service's own; nothing: the service's.
  std::function<std::optional<ScriptedReply>(const RecordedRequest&)> before;
  std::shared_ptr<platform::MemoryCredentialStore> credentials =
      std::make_shared<platform::MemoryCredentialStore>();
  std::vector<QString> opened;
  int downloadWorkers = 1;
  platform::Clock* clock = nullptr;  // real time when absent
  std::function<plovix::DatabaseBusyChoice()> whenDatabaseBusy;
  bool openDatabaseEarly = false;
  std::unique_ptr<plovix::AppContainer> app;
  QString startError;
  // Made before the server and gone after it: the server answers through
  // it on its own threads until it stops, a request of the program in
  // flight at the end included.
  std::unique_ptr<plovix_fake::FakeService> service_;
  FakeServer server_;

 private:
  void writePreferences(bool signedIn, const QJsonObject& extra) {
    QDir().mkpath(dataDir());
    QJsonObject values =
        QJsonDocument::fromJson(QByteArray::fromStdString(service_->preferencesJson())).object();
    if (signedIn) {
      // A made-up session, as an older version left it in the preference file.
      values.insert(QStringLiteral("cookie"), QStringLiteral("ct0=madeupcsrf; auth_token=madeup"));
      values.insert(QStringLiteral("userId"),
                    QString::fromLatin1(plovix_fake::FakeService::kUserId));
      values.insert(QStringLiteral("userName"),
                    QString::fromLatin1(plovix_fake::FakeService::kScreenName));
    }
    for (auto it = extra.begin(); it != extra.end(); ++it) values.insert(it.key(), it.value());
    QFile file(QDir(dataDir()).filePath(QStringLiteral("shared_preferences.json")));
    if (file.open(QIODevice::WriteOnly)) file.write(QJsonDocument(values).toJson());
  }

  QTemporaryDir programData_;
  bool hadVariable_ = false;
  QByteArray previous_;
};

}  // namespace plovix_test
