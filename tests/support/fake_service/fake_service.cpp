/*
 * Answers the requests of a client under test as the real web service would, from captured JSON
 * fixtures and hand-made data. answer() picks a handler by path or by the GraphQL operation at the
 * path's end; the handler takes its variables and cursor from the request, reshapes a fixture and
 * wraps it in the keys of that operation. Paging lives in the cursor text alone: each page hands
 * out the cursor that asks for the next. The constructor loads the main fixtures with media
 * addresses pointed at this service, and an answer leaves no state behind for later ones.
 */
#include "fake_service.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <utility>

namespace plovix_fake {

namespace {

// A fragment, not whole JSON: it opens with the comma that follows the "entities" object and ends
// inside the user_id string. signedInPage() adds the id, the closing quote and the braces.
const char* const kSession =
    R"(,"session":{"communitiesActions":{"create":false},"country":"US","guestId":"g",)"
    R"("hasCommunityMemberships":false,"isActiveCreator":false,"isRestrictedSession":false,)"
    R"("isSuperFollowSubscriber":false,"language":"en","superFollowersCount":0,)"
    R"("superFollowsApplicationStatus":"NotStarted","userFeatures":{"mediatool_studio_library":false},)"
    R"("user_id":")";

Reply json(const QJsonObject& o) {
  return {200, "application/json", QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString()};
}

// Builds from the innermost key outwards: wrap({"data", "user"}, x) gives {"data": {"user": x}}.
// With no keys, an object comes back as it is.
QJsonObject wrap(const QStringList& keys, QJsonValue inner) {
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) inner = QJsonObject{{*it, inner}};
  return inner.toObject();
}

// The service's answer for a tweet that is gone, as a tweet result.
QJsonObject unavailableResult() {
  return QJsonObject{
      {"result", QJsonObject{{"__typename", "TweetUnavailable"}, {"reason", "Suspended"}}}};
}

// A timeline entry of one item.
QJsonObject itemEntry(const QString& id, const QJsonObject& itemContent) {
  return QJsonObject{{"entryId", id},
                     {"sortIndex", "1"},
                     {"content", QJsonObject{{"__typename", "TimelineTimelineItem"},
                                             {"entryType", "TimelineTimelineItem"},
                                             {"itemContent", itemContent}}}};
}

// A timeline item holding a gone tweet.
QJsonObject unavailableEntry(const QString& id) {
  return itemEntry(id, QJsonObject{{"__typename", "TimelineTweet"},
                                   {"itemType", "TimelineTweet"},
                                   {"tweetDisplayType", "Tweet"},
                                   {"tweet_results", unavailableResult()}});
}

// The tweet of an item entry quotes a gone tweet.
QJsonObject quotingAGoneTweet(QJsonObject entry) {
  // Qt's JSON objects are values, so each level taken out here is a copy. The change reaches the
  // entry only because every level is put back into its parent, from the inside out; leaving out
  // one of these steps would silently lose it.
  QJsonObject content = entry["content"].toObject();
  QJsonObject item = content["itemContent"].toObject();
  QJsonObject results = item["tweet_results"].toObject();
  QJsonObject tweet = results["result"].toObject();
  if (tweet.contains(QStringLiteral("tweet"))) return entry;  // under visibility results
  tweet["quoted_status_result"] = unavailableResult();
  QJsonObject legacy = tweet["legacy"].toObject();
  legacy["is_quote_status"] = true;
  tweet["legacy"] = legacy;
  results["result"] = tweet;
  item["tweet_results"] = results;
  content["itemContent"] = item;
  entry["content"] = content;
  return entry;
}

// A conversation thread whose first reply is gone; the replies after it stay.
QJsonObject firstReplyGone(QJsonObject entry) {
  QJsonObject content = entry["content"].toObject();
  QJsonArray items = content["items"].toArray();
  // A thread with a single reply is left alone, since no reply would remain after the gone one.
  // The levels below are copies and are written back one by one, as in quotingAGoneTweet().
  if (items.size() < 2) return entry;
  QJsonObject first = items[0].toObject();
  QJsonObject item = first["item"].toObject();
  QJsonObject tweet = item["itemContent"].toObject();
  tweet["tweet_results"] = unavailableResult();
  item["itemContent"] = tweet;
  first["item"] = item;
  items[0] = first;
  content["items"] = items;
  entry["content"] = content;
  return entry;
}

// The name after the last slash: GraphQL paths end in the operation.
std::string operationOf(const std::string& path) {
  // "/graphql/abc/HomeTimeline" gives "HomeTimeline", and a path without a slash is returned
  // whole. The path must come without its query, which would otherwise stay part of the name.
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The values are constant, so 499 of 500 requests remain however many a test makes, and a client
// never sees the limit approach.
std::vector<std::pair<std::string, std::string>> apiHeaders() {
  return {{"x-connection-hash", "0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f"},
          {"x-content-type-options", "nosniff"},
          {"x-frame-options", "SAMEORIGIN"},
          {"x-rate-limit-limit", "500"},
          {"x-rate-limit-remaining", "499"},
          {"x-rate-limit-reset", "1900000000"},
          {"x-response-time", "42"},
          {"x-tfe-preserve-body", "true"},
          {"x-transaction-id", "fake0000transaction"},
          {"x-twitter-response-tags", "BouncerCompliant"},
          {"x-xss-protection", "0"}};
}

std::string variableOf(const Request& request, const char* name) {
  QJsonObject variables;
  // A request with a body is read from the body alone, even if that holds no variables; only an
  // empty body leads to the query. Text that does not parse, an absent name or a value that is not
  // a string all give an empty string, which callers treat as not given.
  if (!request.body.empty()) {
    const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
    variables = doc.object().value(QStringLiteral("variables")).toObject();
  } else if (auto it = request.query.find("variables"); it != request.query.end()) {
    variables = QJsonDocument::fromJson(QByteArray::fromStdString(it->second)).object();
  }
  return variables.value(QString::fromLatin1(name)).toString().toStdString();
}

std::string cursorOf(const Request& request) { return variableOf(request, "cursor"); }

int pageOfCursor(const std::string& cursor) {
  // Reads the cursors that the page builders write: "page-2" gives 2. An empty cursor, "top-1",
  // "page-x" and a number too large for int all give 0, the first page, and a negative number is
  // raised to 0. There is no upper limit here, so callers must cope with a page past the last.
  if (cursor.rfind("page-", 0) != 0) return 0;
  try {
    return std::max(0, std::stoi(cursor.substr(5)));
  } catch (const std::exception&) {
    return 0;
  }
}

FakeService::FakeService(QString fixturesDir, std::string baseUrl)
    : fixturesDir_(std::move(fixturesDir)), baseUrl_(std::move(baseUrl)) {
  // Read once and kept for every later answer. A fixture that cannot be opened leaves its array
  // empty, which the handlers turn into an empty timeline or a 503. fixture() needs both the
  // folder and the base URL, so those have to be initialised first.
  if (auto text = fixture("raw_user_tweets.json")) userTweets_ = QByteArray::fromStdString(*text);
  if (auto text = fixture("raw_search.json")) search_ = QByteArray::fromStdString(*text);
  if (auto text = fixture("raw_followers.json")) followers_ = QByteArray::fromStdString(*text);
}

// Every fixture passes through ownAddresses(), so no handler returns captured media addresses by
// accident. Nothing is returned when the file cannot be opened.
std::optional<std::string> FakeService::fixture(const char* name) const {
  QFile file(QDir(fixturesDir_).filePath(QString::fromLatin1(name)));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return ownAddresses(file.readAll().toStdString());
}

std::string FakeService::ownAddresses(std::string text) const {
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"https://pbs.twimg.com/", "/pbs/"},
        {"https://video.twimg.com/", "/video/"},
        {"https://abs.twimg.com/", "/abs/"}}) {
    // The replaced prefix ends in a slash and the new part starts with one, so the base URL must
    // not end in a slash itself. The "/pbs/" and "/abs/" paths made here are the ones answer()
    // sends to picture().
    const std::string target = baseUrl_ + to;
    // The search goes on behind the inserted text, so it ends even if the new address were to
    // contain the old one.
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + target.size()))
      text.replace(at, from.size(), target);
  }
  return text;
}

int FakeService::tweetsPerPage() const {
  // The pattern has no space after the colon, so it matches compact JSON only, which is why the
  // page is written that way below. It asks for digits after "tweet-", so an inserted
  // "tweet-unavailable-0" entry is not counted.
  static const QRegularExpression entry(QStringLiteral("\"entryId\":\"tweet-\\d+\""));
  const QByteArray page = QJsonDocument(timelinePage(0)).toJson(QJsonDocument::Compact);
  int count = 0;
  auto it = entry.globalMatch(QString::fromUtf8(page));
  while (it.hasNext()) {
    it.next();
    ++count;
  }
  return count;
}

QJsonObject FakeService::timelinePage(int page) const {
  // Asking past the last page, or without the fixture, gives a valid timeline with no instructions
  // rather than an error.
  if (userTweets_.isEmpty() || page >= kHomePages)
    return QJsonObject{{"instructions", QJsonArray()}};
  QString text = QString::fromUtf8(userTweets_);
  if (page > 0) {
    // Older pages: the same tweets under ids lowered by the page number, so
    // every page holds tweets no other page has.
    static const QRegularExpression idPattern(QStringLiteral("tweet-(\\d{10,20})"));
    // A set, because text.replace() below changes every occurrence of an id at once. A repeated id
    // must not be handled again.
    QSet<QString> ids;
    auto it = idPattern.globalMatch(text);
    while (it.hasNext()) ids.insert(it.next().captured(1));
    for (const QString& id : ids) {
      // For page 2, the id 1649191520250245121 becomes 1649189520250245121. The replacement runs
      // over the whole text, so the tweet's own id fields and references to it change together
      // with its entry id.
      const quint64 lowered = id.toULongLong() - static_cast<quint64>(page) * 1000000000000ull;
      text.replace(id, QString::number(lowered));
    }
  }
  const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();
  const QJsonArray all =
      root["data"]["user"]["result"]["timeline"]["timeline"]["instructions"].toArray();
  QJsonArray instructions;
  for (const QJsonValue& v : all) {
    QJsonObject instruction = v.toObject();
    // Only the instruction that adds entries is kept; instructions of other types in the fixture
    // are left out of every page.
    if (instruction.value(QStringLiteral("type")).toString() != QLatin1String("TimelineAddEntries"))
      continue;
    QJsonArray entries;
    int tweets = 0;
    for (const QJsonValue& e : instruction["entries"].toArray()) {
      QJsonObject entry = e.toObject();
      if (unavailable_ && entry["entryId"].toString().startsWith(QLatin1String("tweet-"))) {
        // When gone tweets are wanted, the second tweet shows both forms: a gone tweet is inserted
        // before it, and the tweet itself is made to quote another. The page thus has one entry
        // more than the fixture.
        if (++tweets == 2) {
          entries.append(unavailableEntry(QStringLiteral("tweet-unavailable-%1").arg(page)));
          entry = quotingAGoneTweet(entry);
        }
      }
      QJsonObject content = entry["content"].toObject();
      const QString cursorType = content.value(QStringLiteral("cursorType")).toString();
      if (cursorType == QLatin1String("Bottom")) {
        // Page 0 hands out "page-1", which pageOfCursor() turns back into the number when the
        // client sends it. With three pages, page 2 would have no bottom cursor, and that is how a
        // client learns it has reached the end.
        if (page + 1 >= kHomePages) continue;  // the last page has no older one
        content["value"] = QStringLiteral("page-%1").arg(page + 1);
      } else if (cursorType == QLatin1String("Top")) {
        // This does not start with "page-", so a client that refreshes with it gets page 0 again.
        content["value"] = QStringLiteral("top-%1").arg(page);
      }
      entry["content"] = content;
      entries.append(entry);
    }
    instruction["entries"] = entries;
    instructions.append(instruction);
  }
  return QJsonObject{{"instructions", instructions}};
}

Reply FakeService::timelineAnswer(const std::string& operation, const Request& request) const {
  // The same page serves all four operations; only the keys around it differ. Any name that is not
  // one of the first three gets the "Likes" shape, so a new operation needs a branch of its own as
  // well as a route in answer().
  const QJsonObject page = timelinePage(pageOfCursor(cursorOf(request)));
  if (operation == "HomeTimeline" || operation == "HomeLatestTimeline")
    return json(wrap({"data", "home", "home_timeline_urt"}, page));
  if (operation == "Bookmarks")
    return json(wrap({"data", "bookmark_timeline_v2", "timeline"}, page));
  // "Likes": a user's timeline, its result typed as the service types it.
  QJsonObject result = wrap({"timeline", "timeline"}, page);
  result.insert(QStringLiteral("__typename"), QStringLiteral("User"));
  return json(wrap({"data", "user", "result"}, result));
}

Reply FakeService::searchAnswer(const Request& request) const {
  // A search for people is answered from the followers fixture, any other product from the
  // captured tweet search. The source is checked first, so an unreadable fixture shows up as a 503
  // and not as a search without results.
  const bool people = variableOf(request, "product") == "People";
  const QByteArray& source = people ? followers_ : search_;
  if (source.isEmpty())
    return {503, "application/json", R"({"errors":[{"message":"fixtures folder absent"}]})"};
  const QJsonObject timeline = searchTimeline(request, people);
  return json(wrap({"data", "search_by_raw_query", "search_timeline", "timeline"}, timeline));
}

Reply FakeService::listTimelineAnswer(const Request& request) const {
  // A list shows the captured search tweets under the list's keys. Passing false for people keeps
  // a "product" variable in the request from having any effect.
  if (search_.isEmpty())
    return {503, "application/json", R"({"errors":[{"message":"fixtures folder absent"}]})"};
  return json(
      wrap({"data", "list", "tweets_timeline", "timeline"}, searchTimeline(request, false)));
}

QJsonObject FakeService::searchTimeline(const Request& request, bool people) const {
  // Tweets and people are paged differently. Every page of tweets repeats the whole capture under
  // lowered ids, while people are divided among the pages, so their ids can stay as they are.
  const QByteArray& source = people ? followers_ : search_;
  const int page = pageOfCursor(cursorOf(request));
  const int pages = people ? kPeoplePages : kSearchPages;
  QString text = QString::fromUtf8(source);
  if (!people && page > 0) {
    // Older pages: the same tweets under lower ids, as the home timeline.
    static const QRegularExpression idPattern(QStringLiteral("tweet-(\\d{10,20})"));
    // Collected without repeats, because each replacement already covers all occurrences of an id
    // and a second one would find nothing or lower it wrongly.
    QSet<QString> ids;
    auto it = idPattern.globalMatch(text);
    while (it.hasNext()) ids.insert(it.next().captured(1));
    for (const QString& id : ids)
      text.replace(
          id, QString::number(id.toULongLong() - static_cast<quint64>(page) * 1000000000000ull));
  }
  const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();
  // Each fixture keeps its instructions under the keys of the operation it was captured from.
  const QJsonArray all =
      people ? root["data"]["user"]["result"]["timeline"]["timeline"]["instructions"].toArray()
             : root["data"]["search_by_raw_query"]["search_timeline"]["timeline"]["instructions"]
                   .toArray();
  QJsonArray users;
  QJsonArray instructions;
  for (const QJsonValue& v : all) {
    QJsonObject instruction = v.toObject();
    if (instruction.value(QStringLiteral("type")).toString() != QLatin1String("TimelineAddEntries"))
      continue;
    QJsonArray entries;
    // Cursors are held back so that they can follow the other entries; the users of a page are
    // only added once the loop has seen them all.
    QJsonArray cursors;
    for (const QJsonValue& e : instruction["entries"].toArray()) {
      QJsonObject entry = e.toObject();
      QJsonObject content = entry["content"].toObject();
      const QString cursorType = content.value(QStringLiteral("cursorType")).toString();
      if (cursorType == QLatin1String("Bottom")) {
        if (page + 1 >= pages) continue;  // the last page has no next one
        content["value"] = QStringLiteral("page-%1").arg(page + 1);
      } else if (cursorType == QLatin1String("Top")) {
        content["value"] = QStringLiteral("top-%1").arg(page);
      } else if (people) {
        // For people, the entries are only gathered here and cut into pages below. An entry that
        // is neither a cursor nor a user is dropped.
        const QString type = content["itemContent"].toObject()["itemType"].toString();
        if (type == QLatin1String("TimelineUser")) users.append(entry);
        continue;
      }
      entry["content"] = content;
      (cursorType.isEmpty() ? entries : cursors).append(entry);
    }
    if (people) {
      // Each page holds its share of the users, in order.
      const int share = static_cast<int>((users.size() + pages - 1) / pages);
      // The upper bound is capped at the number of users, so the last page may be shorter and a
      // page past the end gets none.
      for (int i = page * share; i < std::min<int>(users.size(), (page + 1) * share); ++i)
        entries.append(users[i]);
    }
    for (const QJsonValue& c : cursors) entries.append(c);
    instruction["entries"] = entries;
    instructions.append(instruction);
  }
  return QJsonObject{{"instructions", instructions}};
}

Reply FakeService::usersAnswer(const std::string& operation, const Request& request) const {
  const auto text = fixture("raw_followers.json");
  if (!text)
    return {503, "application/json", R"({"errors":[{"message":"fixtures folder absent"}]})"};
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object();
  QJsonObject timeline = root["data"]["user"]["result"]["timeline"]["timeline"].toObject();
  // All users are on the first page. Whatever cursor comes back is answered with an instruction
  // that has no entries, so a client that follows the captured cursor finds the end instead of the
  // same users again.
  if (!cursorOf(request).empty()) {
    QJsonArray none;
    none.append(QJsonObject{{"type", "TimelineAddEntries"}, {"entries", QJsonArray()}});
    timeline = QJsonObject{{"instructions", none}};
  }
  QJsonObject data;
  // The members of a list hang under "list", while followers and followed users hang under a typed
  // user result; the timeline inside is the same.
  if (operation == "ListMembers")
    data["list"] = QJsonObject{{"members_timeline", QJsonObject{{"timeline", timeline}}}};
  else
    data["user"] =
        QJsonObject{{"result", QJsonObject{{"__typename", "User"},
                                           {"timeline", QJsonObject{{"timeline", timeline}}}}}};
  return {200, "application/json",
          QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact).toStdString()};
}

Reply FakeService::listsAnswer(const std::string& operation) const {
  QJsonObject data;
  // This operation gets a valid but empty timeline. The other one gets a module of three made-up
  // lists, which between them cover public and private, pinned and not pinned, and an empty
  // description.
  if (operation == "CombinedLists") {
    const QJsonObject empty{{"instructions", QJsonArray()}};
    data["user"] =
        QJsonObject{{"result", QJsonObject{{"timeline", QJsonObject{{"timeline", empty}}}}}};
  } else {
    struct List {
      const char* id;
      const char* name;
      const char* description;
      const char* mode;
      bool pinned;
    };
    const List lists[] = {
        {"1700000000000000001", "Space and science", "Launches, telescopes and the night sky",
         "Public", true},
        {"1700000000000000002", "Friends", "", "Private", false},
        {"1700000000000000003", "Local news", "What happens around town", "Public", false}};
    QJsonArray items;
    int index = 0;
    for (const List& l : lists) {
      // The member count follows the position, 12, 13 and 14, so the lists can be told apart. It
      // relies on index being advanced only when the entry is appended below.
      const QJsonObject list{{"id_str", l.id},
                             {"name", l.name},
                             {"description", l.description},
                             {"mode", l.mode},
                             {"member_count", 12 + index},
                             {"pinning", l.pinned}};
      const QJsonObject content{{"__typename", "TimelineTwitterList"},
                                {"itemType", "TimelineTwitterList"},
                                {"displayType", "List"},
                                {"list", list}};
      items.append(QJsonObject{{"entryId", QStringLiteral("owned-%1").arg(index++)},
                               {"item", QJsonObject{{"itemContent", content}}}});
    }
    const QJsonObject module{{"__typename", "TimelineTimelineModule"},
                             {"entryType", "TimelineTimelineModule"},
                             {"displayType", "Vertical"},
                             {"clientEventInfo", QJsonObject()},
                             {"items", items}};
    const QJsonObject entry{
        {"entryId", "owned-subscribed-list-module-0"}, {"sortIndex", "1"}, {"content", module}};
    const QJsonObject add{{"type", "TimelineAddEntries"}, {"entries", QJsonArray{entry}}};
    data["viewer"] =
        QJsonObject{{"list_management_timeline",
                     QJsonObject{{"timeline", QJsonObject{{"instructions", QJsonArray{add}}}}}}};
  }
  return {200, "application/json",
          QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact).toStdString()};
}

Reply FakeService::guideAnswer() const {
  // A hand-made guide: the module "trends" among other entries.
  struct Trend {
    const char* name;
    const char* description;
  };
  // The descriptions vary on purpose of coverage: a post count, a topic, several parts joined by
  // dots, and none at all for "Comet".
  const Trend trends[] = {
      {"#SolarEclipse", "48.2K posts"},   {"Northern Lights", "Trending in Science"},
      {"#WorldCup", "215K posts"},        {"Marathon", "1 day ago \u00b7 Sports \u00b7 152K posts"},
      {"#OpenSource", "12.9K posts"},     {"Tea Harvest", "Trending in Food"},
      {"#NewMusicFriday", "33.1K posts"}, {"Comet", nullptr},
      {"Chess Olympiad", "5,120 posts"},  {"#RainyDay", "8,004 posts"}};
  QJsonArray items;
  int index = 0;
  for (const Trend& t : trends) {
    QJsonObject metadata;
    // A null description leaves the key out altogether instead of sending an empty text.
    if (t.description) metadata["metaDescription"] = QString::fromUtf8(t.description);
    const QString name = QString::fromUtf8(t.name);
    // The name is percent-encoded because a bare "#" would start the fragment and cut the query
    // short: "#WorldCup" becomes "%23WorldCup" and "Tea Harvest" becomes "Tea%20Harvest".
    const QJsonObject url{{"url", QStringLiteral("twitter://search/?query=") +
                                      QString::fromUtf8(QUrl::toPercentEncoding(name))},
                          {"urlType", "DeepLink"}};
    const QJsonObject trend{{"name", name}, {"trendMetadata", metadata}, {"url", url}};
    items.append(QJsonObject{{"entryId", QStringLiteral("trends-%1").arg(index++)},
                             {"item", QJsonObject{{"content", QJsonObject{{"trend", trend}}}}}});
  }
  // An empty module stands before the trends, so a client has to find "trends" by its entry id;
  // taking the first entry would give it nothing.
  const QJsonArray entries{
      QJsonObject{
          {"entryId", "stories"},
          {"sortIndex", "2"},
          {"content", QJsonObject{{"timelineModule", QJsonObject{{"items", QJsonArray()}}}}}},
      QJsonObject{{"entryId", "trends"},
                  {"sortIndex", "1"},
                  {"content", QJsonObject{{"timelineModule", QJsonObject{{"items", items}}}}}}};
  const QJsonArray instructions{QJsonObject{{"clearCache", QJsonObject()}},
                                QJsonObject{{"addEntries", QJsonObject{{"entries", entries}}}}};
  return json(
      QJsonObject{{"timeline", QJsonObject{{"id", "guide"}, {"instructions", instructions}}}});
}

QJsonArray FakeService::pageTweets(int page) const {
  QJsonArray out;
  const QJsonObject root = timelinePage(page);
  for (const QJsonValue& instruction : root["instructions"].toArray())
    for (const QJsonValue& e : instruction["entries"].toArray()) {
      // Steps that do not exist along this chain yield an empty object, so cursors and modules
      // need no check of their own. They fail the test for "legacy" below, as do gone tweets,
      // which carry only a type and a reason.
      QJsonObject result = e["content"]["itemContent"]["tweet_results"]["result"].toObject();
      // A tweet under visibility results sits one level deeper, so it is unwrapped before the
      // test.
      if (result.contains(QStringLiteral("tweet"))) result = result["tweet"].toObject();
      if (result.contains(QStringLiteral("legacy"))) out.append(result);
    }
  return out;
}

// The mentions of the signed-in user, in the older form: tweets and users
// by id.
Reply FakeService::mentionsAnswer() const {
  QJsonObject tweets, users;
  for (const QJsonValue& v : pageTweets(0)) {
    const QJsonObject tweet = v.toObject();
    QJsonObject legacy = tweet["legacy"].toObject();
    // In this form tweets stand side by side by id, so the nested copies of retweeted and quoted
    // tweets are taken out.
    legacy.remove(QStringLiteral("retweeted_status_result"));
    legacy.remove(QStringLiteral("quoted_status_result"));
    const QJsonObject user = tweet["core"]["user_results"]["result"].toObject();
    const QString userId = user["rest_id"].toString();
    QJsonObject userLegacy = user["legacy"].toObject();
    userLegacy[QStringLiteral("id_str")] = userId;
    // Today's answers keep these beside the legacy profile.
    for (const char* key : {"screen_name", "name", "created_at"})
      if (!userLegacy.contains(QLatin1String(key)) &&
          user.value(QStringLiteral("core")).toObject().contains(QLatin1String(key)))
        userLegacy[QLatin1String(key)] = user.value(QStringLiteral("core"))[QLatin1String(key)];
    // The picture follows the same rule, with the newer "avatar" object as its second source.
    if (!userLegacy.contains(QStringLiteral("profile_image_url_https")))
      userLegacy[QStringLiteral("profile_image_url_https")] =
          user.value(QStringLiteral("avatar"))[QStringLiteral("image_url")];
    tweets[legacy["id_str"].toString()] = legacy;
    // Keyed by id, so an author of several tweets appears once.
    users[userId] = userLegacy;
  }
  return json(
      QJsonObject{{"globalObjects", QJsonObject{{"tweets", tweets}, {"users", users}}},
                  {"timeline", QJsonObject{{"id", "mentions"}, {"instructions", QJsonArray()}}}});
}

// A new tweet of the signed-in user with the request's text: the first
// captured tweet under a new id and author.
Reply FakeService::createTweetAnswer(const Request& request) const {
  const QJsonObject body =
      QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
  const QJsonObject variables = body.value(QStringLiteral("variables")).toObject();
  const QJsonArray captured = pageTweets(0);
  // There is no template to build from when the home timeline's fixture could not be read or holds
  // no tweets.
  if (captured.isEmpty())
    return {503, "application/json", R"({"errors":[{"message":"fixtures folder absent"}]})"};
  QJsonObject tweet = captured.first().toObject();
  // Fixed, so every tweet posted in a run comes back under the same id. A test that posts twice
  // cannot tell the two apart by it.
  const QString id = QStringLiteral("1990000000000000001");
  tweet["rest_id"] = id;
  // Reading through std::as_const matters: operator[] on a non-const QJsonObject inserts a null
  // value for a key that is absent, and reading alone would then change the tweet.
  QJsonObject legacy = std::as_const(tweet)["legacy"].toObject();
  // These fields would make the new tweet show up as a retweet, a quote or a reply, or with the
  // captured media.
  for (const char* key : {"retweeted_status_result", "quoted_status_result", "extended_entities",
                          "in_reply_to_status_id_str", "quoted_status_id_str"})
    legacy.remove(QLatin1String(key));
  // The captured entities describe the old text, so links, mentions and hashtags are emptied. They
  // are not worked out again from the new text: a "#tag" in it gets no entity, and media named in
  // the request is not added either.
  QJsonObject entities = std::as_const(legacy)["entities"].toObject();
  entities.remove(QStringLiteral("media"));
  entities["urls"] = QJsonArray();
  entities["user_mentions"] = QJsonArray();
  entities["hashtags"] = QJsonArray();
  legacy["entities"] = entities;
  legacy["id_str"] = id;
  legacy["conversation_id_str"] = id;
  const QString text = variables.value(QStringLiteral("tweet_text")).toString();
  legacy["full_text"] = text;
  // Covers the whole text, so "Hello" gives [0, 5]. Without "tweet_text" in the variables the text
  // is empty and the range is [0, 0].
  legacy["display_text_range"] = QJsonArray{0, static_cast<int>(text.size())};
  legacy["user_id_str"] = QString::fromLatin1(kUserId);
  legacy["favorite_count"] = 0;
  legacy["retweet_count"] = 0;
  legacy["reply_count"] = 0;
  legacy["quote_count"] = 0;
  legacy["bookmark_count"] = 0;
  legacy["retweeted"] = false;
  tweet["legacy"] = legacy;
  // The author is rewritten wherever a profile may keep its names and picture: the legacy object,
  // the avatar and, if present, "core". Changing only one would leave the captured author visible
  // to a client that reads another.
  QJsonObject user = std::as_const(tweet)["core"]["user_results"]["result"].toObject();
  user["rest_id"] = QString::fromLatin1(kUserId);
  QJsonObject userLegacy = std::as_const(user)["legacy"].toObject();
  userLegacy["screen_name"] = QString::fromLatin1(kScreenName);
  userLegacy["name"] = QStringLiteral("Plovix Tester");
  // A picture no other tweet has: a card showing this tweet asks for it.
  const QString picture =
      QString::fromStdString(baseUrl_) + QStringLiteral("/pbs/profile_images/posted_author.png");
  userLegacy["profile_image_url_https"] = picture;
  user["legacy"] = userLegacy;
  QJsonObject avatar = std::as_const(user)["avatar"].toObject();
  avatar["image_url"] = picture;
  user["avatar"] = avatar;
  // Only an existing "core" is changed, so a profile in the older form does not gain one.
  if (user.contains(QStringLiteral("core"))) {
    QJsonObject core = std::as_const(user)["core"].toObject();
    core["screen_name"] = QString::fromLatin1(kScreenName);
    core["name"] = QStringLiteral("Plovix Tester");
    user["core"] = core;
  }
  // The user is a copy, so it has to go back through "user_results" and "core" to become part of
  // the tweet.
  QJsonObject core = std::as_const(tweet)["core"].toObject();
  core["user_results"] = QJsonObject{{"result", user}};
  tweet["core"] = core;
  return json(wrap({"data", "create_tweet", "tweet_results"}, QJsonObject{{"result", tweet}}));
}

// The chunked media upload: INIT names the media, APPEND takes a chunk,
// FINALIZE ends it (a picture needs no processing).
Reply FakeService::uploadAnswer(const Request& request) const {
  const auto command = request.query.find("command");
  // A request without a command gets an empty name, matches none of the steps below and ends in
  // the 400.
  const std::string name = command == request.query.end() ? "" : command->second;
  // The id is above 2^53, so a client that reads JSON numbers as doubles gets it exactly only from
  // the string form. Both forms below must name the same value.
  const QString mediaId = QStringLiteral("1880000000000000001");
  if (name == "INIT")
    return json(QJsonObject{{"media_id", 1880000000000000001LL},
                            {"media_id_string", mediaId},
                            {"media_key", QStringLiteral("3_") + mediaId},
                            {"expires_after_secs", 86400}});
  // The chunk is neither kept nor checked, which is why the size reported at the end is a
  // constant.
  if (name == "APPEND") return {204, "text/plain", ""};
  if (name == "FINALIZE" || name == "STATUS")
    return json(QJsonObject{{"media_id", 1880000000000000001LL},
                            {"media_id_string", mediaId},
                            {"media_key", QStringLiteral("3_") + mediaId},
                            {"size", 1024},
                            {"expires_after_secs", 86400}});
  return {400, "application/json", R"({"errors":[{"message":"unknown upload command"}]})"};
}

Reply FakeService::conversationAnswer(const Request& r) const {
  auto text = fixture("raw_tweet_details.json");
  if (!text)
    return {503, "application/json", R"({"errors":[{"message":"fixtures folder absent"}]})"};
  // The captured focal tweet stands for whichever tweet was asked for.
  const std::string captured = "1649191520250245121";
  const std::string focal = variableOf(r, "focalTweetId");
  // The id is pasted into raw JSON text, so only digits are accepted; a quote or backslash in it
  // could break the document. With an empty or odd id the captured one stays.
  if (!focal.empty() && focal.find_first_not_of("0123456789") == std::string::npos)
    for (size_t at = text->find(captured); at != std::string::npos;
         at = text->find(captured, at + focal.size()))
      text->replace(at, captured.size(), focal);
  QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object();
  QJsonObject data = root["data"].toObject();
  QJsonObject conversation = data["threaded_conversation_with_injections_v2"].toObject();
  QJsonArray instructions = conversation["instructions"].toArray();
  // The conversation comes in two parts. Any cursor other than the one handed out below gets the
  // first part.
  const bool more = cursorOf(r) == "more-threads";
  for (qsizetype i = 0; i < instructions.size(); ++i) {
    QJsonObject instruction = instructions[i].toObject();
    if (instruction["type"].toString() != QLatin1String("TimelineAddEntries")) continue;
    QJsonArray kept;
    int threads = 0;
    for (const auto& e : instruction["entries"].toArray()) {
      const QString id = e.toObject()["entryId"].toString();
      if (id.startsWith(QLatin1String("cursor-"))) continue;  // no bottom cursor today
      const bool thread = id.startsWith(QLatin1String("conversationthread-"));
      // Has to be worked out before the next line, which advances the thread count.
      const bool firstThread = thread && threads == 0;
      // True for the first three threads and for everything that is not a thread; the count only
      // moves for threads, because the left side ends the test otherwise. With five threads, the
      // first answer holds the focal tweet and threads 1 to 3, and the second one threads 4 and 5.
      const bool first = !thread || threads++ < 3;
      // The first answer keeps what counts as first, the second one the rest, so no entry appears
      // in both.
      if (first == more) continue;
      kept.append(firstThread && unavailable_ ? firstReplyGone(e.toObject()) : e.toObject());
    }
    // Added to the first answer even when it already held every thread; following it then gives an
    // empty second part, which has no cursor and so ends the paging.
    if (!more)
      kept.append(itemEntry(QStringLiteral("cursor-showmorethreads-1"),
                            QJsonObject{{"__typename", "TimelineTimelineCursor"},
                                        {"itemType", "TimelineTimelineCursor"},
                                        {"cursorType", "ShowMoreThreads"},
                                        {"value", "more-threads"}}));
    instruction["entries"] = kept;
    instructions[i] = instruction;
  }
  conversation["instructions"] = instructions;
  data["threaded_conversation_with_injections_v2"] = conversation;
  root["data"] = data;
  return json(root);
}

// The signed-in user's own page: the captured user under the signed-in
// user's id and names.
Reply FakeService::ownUserAnswer() const {
  const auto text = fixture("raw_user_by_login.json");
  if (!text)
    return {503, "application/json", R"({"errors":[{"message":"fixtures folder absent"}]})"};
  QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object();
  QJsonObject data = root["data"].toObject();
  QJsonObject user = data["user"].toObject();
  // Only the id and the names in "core" are replaced, and the rest stays as captured. Each object
  // is a copy, so the changes are carried back up to the root level by level.
  QJsonObject result = user["result"].toObject();
  result["rest_id"] = QString::fromLatin1(kUserId);
  QJsonObject core = result["core"].toObject();
  core["screen_name"] = QString::fromLatin1(kScreenName);
  core["name"] = QStringLiteral("Plovix Tester");
  result["core"] = core;
  user["result"] = result;
  data["user"] = user;
  root["data"] = data;
  return json(root);
}

Reply FakeService::picture(const std::string& path) const {
  // A small picture in a colour of its own for every address.
  const size_t h = std::hash<std::string>{}(path);
  QImage image(96, 96, QImage::Format_RGB32);
  image.fill(QColor::fromHsv(static_cast<int>(h % 360), 90, 220));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {200, "image/png", bytes.toStdString()};
}

std::string FakeService::signedInPage() const {
  const std::string id = kUserId;
  const std::string user =
      R"({")" + id + R"(":{"id_str":")" + id + R"(","screen_name":")" + kScreenName +
      R"(","name":"Plovix Tester","entities":{},"followers_count":12345,"friends_count":678,)"
      R"("statuses_count":42,"profile_image_url_https":")" +
      baseUrl_ +
      R"(/pbs/profile_images/tester_normal.png",)"
      R"("created_at":"Sat Jan 01 00:00:00 +0000 2011"}})";
  // The "}}" after the user closes "entities" and "users"; the one after the id closes the session
  // and the whole state. A key added to either part has to keep this balance, or the state no
  // longer parses.
  return R"(<html><script type="text/javascript" charset="utf-8" nonce=")" + std::string(48, 'a') +
         R"(">window.__INITIAL_STATE__={"entities":{"users":{"entities":)" + user + "}}" +
         kSession + id + R"("}};window.__META_DATA__={"env":"prod"};</script></html>)";
}

std::string FakeService::preferencesJson() const {
  QJsonObject o;
  // Every origin gets the same base URL, so a client that runs with these preferences sends its
  // web, upload, video and short link requests to this one service.
  for (const char* key : {"serviceWebOrigin", "serviceUploadOrigin", "serviceVideoOrigin",
                          "serviceShortLinkOrigin", "troubleshootingUrl", "appInfoOrigin"})
    o[QString::fromLatin1(key)] = QString::fromStdString(baseUrl_);
  return QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
}

Reply FakeService::answer(const Request& r) const {
  // The service's root page sets a cookie or two from an inline script.
  if (r.path == "/" || r.path == "/login")
    return {
        200, "text/html",
        R"(<html><head><script nonce=")" + std::string(48, 'a') +
            R"(">document.cookie="guest_id_marketing=v1%3A1500000000; Max-Age=63072000; Path=/";</script></head>)"
            R"(<body>Plovix fake service</body></html>)"};
  // The signed-in state is served at this path only; the root and login pages above carry just the
  // cookie script.
  if (r.path == "/home") return {200, "text/html", signedInPage()};
  if (r.path == "/api/info") {
    // The installed version, so runs are not interrupted by the update
    // dialog; PLOVIX_FAKE_APP_VERSION offers another one.
    const QString version = qEnvironmentVariable("PLOVIX_FAKE_APP_VERSION", "1.3.6");
    return json(wrap({"data"}, QJsonObject{{"version", version},
                                           {"windowsVersion", version},
                                           {"windowsForceUpgrade", false},
                                           {"windowsUrl", "https://plovix.example/download"},
                                           {"updateDesc", "Timelines load faster."},
                                           {"windowsUpdateDesc", "Downloads resume."}}));
  }
  // Tested before the operation names, so a picture whose path happens to end in such a name is
  // still answered with a picture.
  if (r.path.rfind("/pbs/", 0) == 0 || r.path.rfind("/abs/", 0) == 0) return picture(r.path);
  const std::string operation = operationOf(r.path);
  if (operation == "HomeTimeline" || operation == "HomeLatestTimeline" ||
      operation == "Bookmarks" || operation == "Likes")
    return timelineAnswer(operation, r);
  if (operation == "ListLatestTweetsTimeline") return listTimelineAnswer(r);
  if (operation == "SearchTimeline") return searchAnswer(r);
  // Compares the last 13 characters, the length of "/2/guide.json", so any prefix is accepted. The
  // length test has to come first, because size() is unsigned and the subtraction would wrap on a
  // shorter path.
  if (r.path.size() >= 13 && r.path.compare(r.path.size() - 13, 13, "/2/guide.json") == 0)
    return guideAnswer();
  if (operation == "Followers" || operation == "Following" || operation == "ListMembers")
    return usersAnswer(operation, r);
  if (operation == "ListsManagementPageTimeline" || operation == "CombinedLists")
    return listsAnswer(operation);
  // Every friendship call succeeds with an empty object, whatever it asks for.
  if (r.path.find("/1.1/friendships/") != std::string::npos) return {200, "application/json", "{}"};
  if (r.path == "/i/api/2/notifications/mentions.json") return mentionsAnswer();
  if (r.path == "/i/media/upload.json") return uploadAnswer(r);
  if (operation == "CreateTweet") return createTweetAnswer(r);
  // The changes below are confirmed but not carried out: a bookmark that was added does not appear
  // in the "Bookmarks" timeline, and a deleted tweet stays in the captured ones.
  if (operation == "CreateBookmark")
    return json(wrap({"data"}, QJsonObject{{"tweet_bookmark_put", "Done"}}));
  if (operation == "DeleteBookmark")
    return json(wrap({"data"}, QJsonObject{{"tweet_bookmark_delete", "Done"}}));
  if (operation == "DeleteTweet")
    return json(wrap({"data", "delete_tweet"}, QJsonObject{{"tweet_results", QJsonObject()}}));
  if (operation == "TweetDetail") return conversationAnswer(r);
  // Has to stand before the table below, which answers the same operation with the captured user
  // for every other name.
  if (operation == "UserByScreenName" && variableOf(r, "screen_name") == kScreenName)
    return ownUserAnswer();
  // The user page's tabs all show the captured user timeline.
  const std::map<std::string, const char*> captured{
      {"UserTweets", "raw_user_tweets.json"},
      {"UserTweetsAndReplies", "raw_user_tweets.json"},
      {"UserMedia", "raw_user_tweets.json"},
      {"UserByScreenName", "raw_user_by_login.json"}};
  if (auto it = captured.find(operation); it != captured.end()) {
    // Served as captured, without looking at the cursor, so these tabs return the same page
    // however often a client asks for more.
    if (auto text = fixture(it->second)) return {200, "application/json", *text};
    return {503, "application/json", R"({"errors":[{"message":"fixtures folder absent"}]})"};
  }
  // Whatever has no route ends here, so a request the service does not know shows up as a 404 with
  // a message instead of an empty success.
  return {404, "application/json", R"({"errors":[{"message":"not served by the fake service"}]})"};
}

}  // namespace plovix_fake
