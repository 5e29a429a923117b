#pragma once
// Answers of a stand-in service for trying the app on this machine: the
// captured answers of the fixtures folder, read at run time, and hand-made
// ones for the sign-in page and every operation the home page calls. Every
// address in an answer that points at the service's picture or video hosts
// is turned into one of this server's own.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plovix_fake {

struct Reply {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
};

// The headers the service sends with every API answer (the client reads its
// rate-limit figures from them).
std::vector<std::pair<std::string, std::string>> apiHeaders();

struct Request {
  std::string method;
  std::string path;
  std::map<std::string, std::string> query;
  std::string body;
};

class FakeService {
 public:
  // `baseUrl`: "http://127.0.0.1:PORT", put into the answers.
  FakeService(QString fixturesDir, std::string baseUrl);

  Reply answer(const Request& request) const;
  // The signed-in user's id and screen name.
  static constexpr const char* kUserId = "1500000000000000001";
  static constexpr const char* kScreenName = "plovix_tester";
  // Pages of the home timeline before it ends: enough for the benchmark to
  // scroll past 5,000 tweets.
  static constexpr int kHomePages = 400;
  // The tweets of one home timeline page.
  int tweetsPerPage() const;
  // Pages of a tweet search and of a people search before they end.
  static constexpr int kSearchPages = 5;
  static constexpr int kPeoplePages = 2;

  // The preference file that points the app's hosts here.
  std::string preferencesJson() const;

  // With this on, what the service answers for a deleted or suspended tweet
  // stands among the readable ones: an item of its own on every home page,
  // the quoted tweet of that page's second tweet, and a reply in the first
  // thread of a conversation.
  void serveUnavailableTweets(bool on) { unavailable_ = on; }

 private:
  std::optional<std::string> fixture(const char* name) const;
  std::string ownAddresses(std::string text) const;
  // A page of the home timeline (0 the newest) as {"instructions": [...]}.
  QJsonObject timelinePage(int page) const;
  Reply timelineAnswer(const std::string& operation, const Request& request) const;
  // The captured search answer, paged by "page-N" cursors; the "People"
  // product answers the users of the captured followers answer instead.
  Reply searchAnswer(const Request& request) const;
  // The instructions of a search answer's timeline.
  QJsonObject searchTimeline(const Request& request, bool people) const;
  // A list's latest tweets: the tweets of the captured search, so a list
  // looks unlike home; paged the same way.
  Reply listTimelineAnswer(const Request& request) const;
  Reply guideAnswer() const;
  // Followers, following and list members: the users of the captured
  // followers answer, one page (a cursor gets an empty page, which ends it).
  Reply usersAnswer(const std::string& operation, const Request& request) const;
  // The signed-in user's lists (hand-made) and the combined lists.
  Reply listsAnswer(const std::string& operation) const;
  // The captured conversation as the asked tweet's, paged the way today's
  // service pages a long one: the first answer holds the first three threads
  // and a "show more threads" item, the answer to that item's cursor the rest.
  Reply conversationAnswer(const Request& request) const;
  Reply ownUserAnswer() const;
  Reply picture(const std::string& path) const;
  // The tweet results of a home timeline page, in order.
  QJsonArray pageTweets(int page) const;
  Reply mentionsAnswer() const;
  Reply createTweetAnswer(const Request& request) const;
  Reply uploadAnswer(const Request& request) const;
  std::string signedInPage() const;

  QString fixturesDir_;
  std::string baseUrl_;
  QByteArray userTweets_;
  QByteArray search_;
  QByteArray followers_;
  bool unavailable_ = false;
};

// The cursor variable of a GraphQL request: from the POST body's
// "variables", else from the "variables" query parameter.
std::string cursorOf(const Request& request);
// Any text variable of a GraphQL request, found the same way.
std::string variableOf(const Request& request, const char* name);
// The page a cursor names ("page-3" is 3; anything else 0).
int pageOfCursor(const std::string& cursor);

}  // namespace plovix_fake
