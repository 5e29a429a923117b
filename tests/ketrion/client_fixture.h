#pragma once

// A client built against the local fake server: the server plays the web
// root, the API and the upload host, all over http on 127.0.0.1.

#include "fake_server.h"
#include "ketrion/ketrion.h"
#include "platform/async/run_task.h"
#include "timeline_json.h"

#include <gtest/gtest.h>

#include <string>

namespace ketrion_test {

using plovix_test::FakeServer;
using plovix_test::RecordedRequest;
using plovix_test::ScriptedReply;

inline const std::string kNonce48(48, 'n');

// The service headers every timeline answer carries.
inline std::vector<std::pair<std::string, std::string>> serviceHeaders(
    std::vector<std::pair<std::string, std::string>> extra = {}) {
  std::vector<std::pair<std::string, std::string>> all{
      {"x-connection-hash", "hash"},
      {"x-content-type-options", "nosniff"},
      {"x-frame-options", "SAMEORIGIN"},
      {"x-transaction-id", "tid"},
      {"x-twitter-response-tags", "BouncerCompliant"},
      {"x-rate-limit-limit", "500"},
      {"x-rate-limit-remaining", "499"},
      {"x-rate-limit-reset", "1700000000"}};
  for (auto& [name, value] : extra) {
    auto same = std::find_if(all.begin(), all.end(), [&](auto& h) { return h.first == name; });
    if (same != all.end()) {
      same->second = value;
    } else {
      all.emplace_back(name, value);
    }
  }
  return all;
}

inline ScriptedReply jsonReply(std::string body, int status = 200) {
  return {status, serviceHeaders(), {}, std::move(body), "application/json"};
}

// The root page: an inline cookie script assigning the given cookies.
inline std::string rootPage(const std::vector<std::string>& assignments) {
  std::string script;
  for (auto& a : assignments) script += "document.cookie=\"" + a + "\";";
  return "<html><head><script nonce=\"" + kNonce48 + "\">" + script + "</script></head></html>";
}

// The root visit: first a 302 that must not be followed, then the page.
inline void scriptRoot(FakeServer& server, const std::vector<std::string>& assignments,
                       std::vector<std::string> firstCookies = {"guest_id=v1_1; Path=/"}) {
  server.script(
      "/",
      {ScriptedReply{302, {{"Location", "/elsewhere"}}, std::move(firstCookies), "", "text/html"},
       ScriptedReply{200, {}, {}, rootPage(assignments), "text/html"}});
}

// Every host of the service on the fake server.
inline ketrion::ServiceSettings localService(const FakeServer& server) {
  ketrion::ServiceSettings s;
  const QString origin = QString::fromStdString(server.baseUrl());
  s.webOrigin = s.uploadOrigin = s.shortLinkOrigin = s.videoOrigin = origin;
  return s;
}

inline ketrion::Ketrion factoryFor(const FakeServer& server) {
  return ketrion::Ketrion(localService(server));
}

inline std::string tableText() { return ketrion::operationTableAsset(); }

inline ketrion::KetrionClient buildClient(
    const FakeServer& server, const std::string& cookies = "ct0=csrf123; auth_token=secretTok") {
  return platform::runTask(factoryFor(server).getClient2(cookies, tableText()));
}

template <class T>
T run(QCoro::Task<T> task) {
  return platform::runTask(std::move(task));
}

// The requests to a path (without query), in order.
inline std::vector<RecordedRequest> requestsTo(const FakeServer& server, const std::string& path) {
  std::vector<RecordedRequest> out;
  for (auto& r : server.requests())
    if (r.path == path) out.push_back(r);
  return out;
}

inline size_t headerCount(const RecordedRequest& r, const std::string& name) {
  return r.headers.count(name);
}

// Cookie header pieces as a sorted list of "name=value".
inline std::vector<std::string> cookiePieces(const RecordedRequest& r) {
  std::vector<std::string> out;
  auto header = r.header("cookie");
  if (!header) return out;
  std::string rest = *header;
  for (size_t at; (at = rest.find("; ")) != std::string::npos; rest.erase(0, at + 2))
    out.push_back(rest.substr(0, at));
  out.push_back(rest);
  std::sort(out.begin(), out.end());
  return out;
}

// A timeline of tweets "1" and "2" with the cursors "t1" and "b1".
inline std::string homeBodyTimeline(const std::vector<std::string>& ids = {"1", "2"},
                                    const std::string& top = "t1",
                                    const std::string& bottom = "b1") {
  std::vector<std::string> entries;
  for (auto& id : ids)
    entries.push_back(entry("tweet-" + id, itemContent(timelineTweet(result(tweetJson(id))))));
  entries.push_back(entry("cursor-top", cursorEntryContent("Top", top)));
  entries.push_back(entry("cursor-bottom", cursorEntryContent("Bottom", bottom)));
  return timeline({addEntries(entries)});
}

// A home or search timeline body with tweets and both cursors.
inline std::string homeBody(const std::vector<std::string>& ids, const std::string& top,
                            const std::string& bottom) {
  return R"({"data":{"home":{"home_timeline_urt":)" + homeBodyTimeline(ids, top, bottom) + "}}}";
}

}  // namespace ketrion_test
