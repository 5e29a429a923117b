#pragma once
// People against a fake service on 127.0.0.1: the captured user and
// followers answers (the tests skip when they are absent), the friendship
// calls with a status the test sets, a router and a link opener that keep
// what they were asked, and pages shown below a scope of the test's
// container.

#include "../../support/fixture_file.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/core/services/link_launcher.h"
#include "timeline/pages/service_fixture.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

namespace plovix_test {

struct PushedRoute {
  QString name;
  QMap<QString, QString> path, query;
  std::any extra;
};

struct KeepingRouter : plovix::AppRouter {
  std::vector<PushedRoute> pushed;
  QString location() const override { return {}; }
  void pushNamed(const QString& name, const QMap<QString, QString>& path,
                 const QMap<QString, QString>& query, std::any extra) override {
    pushed.push_back({name, path, query, std::move(extra)});
  }
};

struct UsersFixture : ServiceFixture {
  std::shared_ptr<KeepingRouter> router = std::make_shared<KeepingRouter>();
  std::vector<QUrl> opened;
  int friendshipStatus = 200;
  std::string user, followers;
  std::unique_ptr<QWidget> host = std::make_unique<QWidget>();

  void SetUp() override {
    ServiceFixture::SetUp();
    if (HasFatalFailure()) return;
    user = ownPictures(readFixture("raw_user_by_login.json").value_or(""));
    followers = ownPictures(readFixture("raw_followers.json").value_or(""));
    if (user.empty() || followers.empty()) GTEST_SKIP() << "captured answers absent";
    server.setFallback([this](const RecordedRequest& r) {
      auto ends = [&r](const std::string& tail) {
        return r.path.size() >= tail.size() &&
               r.path.compare(r.path.size() - tail.size(), tail.size(), tail) == 0;
      };
      if (ends("/friendships/create.json") || ends("/friendships/destroy.json"))
        return ketrion_test::jsonReply("{}", friendshipStatus);
      if (r.path.find("/graphql/") == std::string::npos)
        return ScriptedReply{200, {}, {}, pngOf(r.path), "image/png"};
      const std::string op = r.path.substr(r.path.rfind('/') + 1);
      std::string cursor = cursorOf(r);
      if (cursor == "<none>") cursor.clear();
      const auto a = answers.find(op);
      if (a == answers.end() || !a->second.count(cursor))
        return ScriptedReply{500, {}, {}, "{}", "application/json"};
      return ketrion_test::jsonReply(a->second.at(cursor));
    });
    plovix::LauncherContext launcher;
    launcher.openExternally = [this](const QUrl& url) {
      opened.push_back(url);
      return true;
    };
    make({plovix::twitterApiV3ProviderSync.overrideWithValue(ketrion_test::buildClient(server)),
          plovix::routerProvider.overrideWithValue(std::shared_ptr<plovix::AppRouter>(router)),
          plovix::launcherContextProvider.overrideWithValue(launcher)});
  }
  void TearDown() override {
    host.reset();
    ServiceFixture::TearDown();
  }

  // Pictures are asked of the fake service, never of their hosts.
  std::string ownPictures(std::string body) const {
    for (const std::string host : {"https://pbs.twimg.com", "https://abs.twimg.com"})
      for (size_t at; (at = body.find(host)) != std::string::npos;)
        body.replace(at, host.size(), server.baseUrl());
    return body;
  }

  static QJsonObject parse(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
  }
  static std::string text(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
  }
  // The captured user with some of its fields changed.
  std::string userWith(const std::function<void(QJsonObject&)>& change) const {
    QJsonObject root = parse(user);
    QJsonObject data = root["data"].toObject();
    QJsonObject u = data["user"].toObject();
    QJsonObject result = u["result"].toObject();
    change(result);
    u["result"] = result;
    data["user"] = u;
    root["data"] = data;
    return text(root);
  }

  // Pages sit below a scope of the test's container, as in the window.
  template <class W>
  W* shown(W* page, QSize size = {480, 900}) {
    if (!host->findChild<platform::state::ProviderScope*>())
      new platform::state::ProviderScope(host.get(), *container, {});
    for (auto* old : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete old;
    page->setParent(host.get());
    host->resize(size);
    page->resize(size);
    host->show();
    page->show();
    QApplication::processEvents();
    return page;
  }
  static void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  }
};

}  // namespace plovix_test
