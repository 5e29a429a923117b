/*
 * Scripts a local service for the search tests and records what the app under test asks of it.
 * SetUp loads the captured answers and installs one fallback handler that picks a reply by the
 * request path, and for searches by a key of query, product and cursor. The handler reads the
 * search map and the guide when a request arrives, so a test may script replies after SetUp, as
 * long as it does so before the request goes out. Pages are rebuilt from the captures with cursors
 * the test chooses, and sent requests are read back through searches().
 */
#pragma once
// The search against a fake service on 127.0.0.1: SearchTimeline answers
// keyed by raw query, product and cursor, made from the captured search and
// followers answers (the test skips when they are absent), and the guide.

#include "../../support/fixture_file.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "timeline/pages/service_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace plovix_test {

// An optional without a value means the variable was not sent, which differs from one sent as an
// empty string.
struct SearchRequest {
  std::string rawQuery;
  std::optional<std::string> product;
  std::optional<std::string> cursor;
};

inline SearchRequest searchRequestOf(const RecordedRequest& r) {
  const auto vars = variablesOf(r);
  SearchRequest out;
  if (const auto* q = vars.find("rawQuery")) out.rawQuery = q->asString();
  if (const auto* p = vars.find("product")) out.product = p->asString();
  if (const auto* c = vars.find("cursor")) out.cursor = c->asString();
  return out;
}

// The router of the app as the pages reach it: it keeps what was pushed.
struct RecordingRouter : plovix::AppRouter {
  struct Push {
    QString name;
    QMap<QString, QString> path, query;
    std::any extra;
  };
  std::vector<Push> pushed;
  QString location() const override { return {}; }
  void pushNamed(const QString& name, const QMap<QString, QString>& path,
                 const QMap<QString, QString>& query, std::any extra) override {
    pushed.push_back({name, path, query, std::move(extra)});
  }
};

struct SearchFixture : ServiceFixture {
  // "query|product|cursor" -> reply; a missing key answers 500.
  std::map<std::string, ScriptedReply> search;
  std::string guide;
  int guideStatus = 200;
  std::string captured, followers;

  // The handler turns a missing product or cursor into "", so a first page has the key
  // "crew|People|" whether its cursor was empty or not sent.
  static std::string key(const std::string& query, const std::string& product,
                         const std::string& cursor) {
    return query + "|" + product + "|" + cursor;
  }

  void SetUp() override {
    ServiceFixture::SetUp();
    // A fatal failure in the base only leaves the base's own SetUp, so it has to be checked here
    // before the server is used.
    if (HasFatalFailure()) return;
    captured = readFixture("raw_search.json").value_or("");
    followers = readFixture("raw_followers.json").value_or("");
    server.setFallback([this](const RecordedRequest& r) {
      // The size is checked first because size() - 13 would wrap around on a shorter path and
      // compare would throw. 13 is the length of "/2/guide.json", as 15 is that of
      // "/SearchTimeline" below.
      if (r.path.size() >= 13 && r.path.compare(r.path.size() - 13, 13, "/2/guide.json") == 0)
        return ketrion_test::jsonReply(guide.empty() ? "{}" : guide, guideStatus);
      if (r.path.find("/graphql/") == std::string::npos)
        return ScriptedReply{200, {}, {}, pngOf(r.path), "image/png"};
      if (r.path.size() < 15 || r.path.compare(r.path.size() - 15, 15, "/SearchTimeline") != 0)
        return ScriptedReply{500, {}, {}, "{}", "application/json"};
      const auto s = searchRequestOf(r);
      const auto it = search.find(key(s.rawQuery, s.product.value_or(""), s.cursor.value_or("")));
      if (it == search.end()) return ScriptedReply{500, {}, {}, "{}", "application/json"};
      // The stored reply is copied before its body is rewritten, so the same key can be answered
      // again from the text the test gave.
      ScriptedReply reply = it->second;
      reply.body = local(reply.body);
      return reply;
    });
  }
  bool haveCaptures() const { return !captured.empty() && !followers.empty(); }

  // Text that is not a JSON object gives an empty object, and the lookups in it then give empty
  // arrays instead of failing.
  static QJsonObject parse(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
  }
  static std::string wrapSearch(const QJsonArray& entries) {
    const QJsonObject instruction{{"type", "TimelineAddEntries"}, {"entries", entries}};
    const QJsonObject timeline{{"instructions", QJsonArray{instruction}}};
    const QJsonObject root{
        {"data",
         QJsonObject{{"search_by_raw_query",
                      QJsonObject{{"search_timeline", QJsonObject{{"timeline", timeline}}}}}}}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
  }
  static QJsonObject cursorEntry(const char* type, const QString& value) {
    return QJsonObject{{"entryId", QStringLiteral("cursor-%1").arg(type)},
                       {"sortIndex", "0"},
                       {"content", QJsonObject{{"entryType", "TimelineTimelineCursor"},
                                               {"__typename", "TimelineTimelineCursor"},
                                               {"cursorType", type},
                                               {"value", value}}}};
  }
  // The captured tweets under ids lowered by `shift` (pages hold tweets of
  // their own), with the given bottom cursor or none.
  std::string tweetsPage(int shift, std::optional<QString> bottom) const {
    // The ids are lowered in the text before parsing, so each place that repeats an id changes
    // with it. With shift 1, 2074976613713031490 becomes 2074975613713031490.
    QString text = QString::fromStdString(captured);
    if (shift > 0) {
      static const QRegularExpression idPattern(QStringLiteral("tweet-(\\d{10,20})"));
      // A set, because an id may match several times and must be lowered once only.
      QSet<QString> ids;
      auto it = idPattern.globalMatch(text);
      while (it.hasNext()) ids.insert(it.next().captured(1));
      for (const QString& id : ids)
        text.replace(
            id, QString::number(id.toULongLong() - static_cast<quint64>(shift) * 1000000000000ull));
    }
    const auto root = parse(text.toStdString());
    QJsonArray entries;
    for (const auto& ins :
         root["data"]["search_by_raw_query"]["search_timeline"]["timeline"]["instructions"]
             .toArray())
      for (const auto& e : ins.toObject()["entries"].toArray())
        if (!e.toObject()["entryId"].toString().startsWith("cursor-")) entries.append(e);
    // The captured cursors were left out above, so the only bottom cursor of the page is the one
    // the caller passed.
    entries.append(cursorEntry("Top", "top"));
    if (bottom) entries.append(cursorEntry("Bottom", *bottom));
    return wrapSearch(entries);
  }
  // Users `from` to `to` of the captured followers, as a people page.
  std::string usersPage(int from, int to, std::optional<QString> bottom) const {
    const auto root = parse(followers);
    QJsonArray users;
    for (const auto& ins :
         root["data"]["user"]["result"]["timeline"]["timeline"]["instructions"].toArray())
      for (const auto& e : ins.toObject()["entries"].toArray())
        if (e.toObject()["entryId"].toString().startsWith("user-")) users.append(e);
    QJsonArray entries;
    // The range excludes `to` and stops at the end of the capture. An equal pair such as 0, 0
    // gives a page without users that can still carry a bottom cursor.
    for (int i = from; i < to && i < users.size(); ++i) entries.append(users[i]);
    if (bottom) entries.append(cursorEntry("Bottom", *bottom));
    return wrapSearch(entries);
  }
  std::vector<SearchRequest> searches() {
    std::vector<SearchRequest> out;
    for (const auto& r : sent("SearchTimeline")) out.push_back(searchRequestOf(r));
    return out;
  }
};

}  // namespace plovix_test
