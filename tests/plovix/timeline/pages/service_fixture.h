#pragma once
// The timeline fixture with a fake service on 127.0.0.1 whose GraphQL
// answers the test writes per operation and cursor, a local database in a
// temporary folder and a toast overlay that keeps what it was asked.

#include "../../ketrion/client_fixture.h"
#include "../data/timeline_entries.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/db/local_database.h"
#include "plovix/global.h"
#include "qel/misc/image_loader.h"
#include "timeline_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <map>

namespace plovix_test {

namespace kg = ketrion_generated;
using ketrion_test::RecordedRequest;
using ketrion_test::ScriptedReply;

struct Toasts : plovix::ToastOverlay {
  std::vector<QString> shown;
  std::vector<QString> loading;
  int dismissed = 0;
  void showToast(const QString& text) override { shown.push_back(text); }
  void showLoading(const QString& text) override { loading.push_back(text); }
  void dismiss() override { ++dismissed; }
};

// The request's GraphQL variables (GET query).
inline kg::JsonValue variablesOf(const RecordedRequest& r) {
  const QUrlQuery query(QUrl(QString::fromStdString(r.target)).query(QUrl::FullyEncoded));
  return kg::parseJson(
      query.queryItemValue("variables", QUrl::FullyDecoded).replace('+', ' ').toStdString());
}

inline std::string cursorOf(const RecordedRequest& r) {
  const auto vars = variablesOf(r);
  const auto* c = vars.find("cursor");
  return c && c->kind() == kg::JsonValue::Kind::String ? c->asString() : std::string("<none>");
}

// A picture of one colour for every requested image.
inline std::string pngOf(const std::string& path) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(
      QColor::fromHsv(static_cast<int>(qHash(QString::fromStdString(path)) % 360), 120, 220));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

struct ServiceFixture : TimelineFixture {
  FakeServer server;
  QTemporaryDir dbDir;
  std::shared_ptr<Toasts> toasts = std::make_shared<Toasts>();
  // operation -> cursor ("" for none) -> body; a missing entry answers 500.
  std::map<std::string, std::map<std::string, std::string>> answers;
  // Runs on the server's thread before a GraphQL answer (operation, cursor):
  // a test may hold one back there.
  std::function<void(const std::string&, const std::string&)> beforeAnswer;

  void SetUp() override {
    TimelineFixture::SetUp();
    database = plovix::LocalDatabase::open(dbDir.path());
    toastOverlay = toasts;
    ketrion_test::scriptRoot(server, {"gt=1"});
    server.setFallback([this](const RecordedRequest& r) {
      if (r.path.find("/graphql/") == std::string::npos)
        return ScriptedReply{200, {}, {}, pngOf(r.path), "image/png"};
      const std::string op = r.path.substr(r.path.rfind('/') + 1);
      std::string cursor = cursorOf(r);
      if (cursor == "<none>") cursor.clear();
      if (beforeAnswer) beforeAnswer(op, cursor);
      const auto a = answers.find(op);
      if (a == answers.end() || !a->second.count(cursor))
        return ScriptedReply{500, {}, {}, "{}", "application/json"};
      return ketrion_test::jsonReply(local(a->second.at(cursor)));
    });
    make({plovix::twitterApiV3ProviderSync.overrideWithValue(ketrion_test::buildClient(server))});
  }
  void TearDown() override {
    toastOverlay.reset();
    database.reset();
    TimelineFixture::TearDown();
  }
  // Pictures are asked of the fake service, never of their hosts.
  std::string local(std::string body) const {
    const std::string host = "https://pbs.example";
    for (size_t at; (at = body.find(host)) != std::string::npos;)
      body.replace(at, host.size(), server.baseUrl());
    return body;
  }
  std::vector<RecordedRequest> sent(const std::string& operation) {
    std::vector<RecordedRequest> out;
    for (auto& r : server.requests())
      if (r.path.size() > operation.size() &&
          r.path.compare(r.path.size() - operation.size() - 1, operation.size() + 1,
                         "/" + operation) == 0)
        out.push_back(r);
    return out;
  }
};

}  // namespace plovix_test

#include <QCoreApplication>
#include <QDir>
#include <QImage>

namespace plovix_test {

// Shows the widget, lets it lay out, and writes it to renders/<name>.png.
inline QImage render(QWidget& w, const QString& name) {
  w.show();
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  QDir().mkpath(QStringLiteral("renders"));
  QImage image = w.grab().toImage();
  image.save(QStringLiteral("renders/") + name + QStringLiteral(".png"));
  return image;
}

}  // namespace plovix_test
