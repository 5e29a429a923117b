// The fake service's answers: the signed-in page, home timeline pages with
// tweets no other page has and a last page, and addresses of its own.
#include "fake_service.h"

#include "ketrion/util/api_util.h"
#include "ketrion_generated/model/timeline_response.h"
#include "ketrion_generated/model/tweet_detail_response.h"
#include "ketrion_generated/models.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <utility>

using plovix_fake::FakeService;
using plovix_fake::Request;

namespace {

// The origin passed to the services built inside these tests. Answers must carry it in place of
// the real hosts. The tests call answer() directly and do not connect to it.
const std::string kBase = "http://127.0.0.1:5555";

// Reads the ids from the raw JSON text, so "entryId":"tweet-12" gives "12" and entries of other
// kinds, such as cursors, are passed over. A set folds repeats together: comparing its size with
// the page size also catches an id that occurs twice on one page.
QSet<QString> tweetIds(const std::string& body) {
  static const QRegularExpression entry(QStringLiteral("\"entryId\":\"tweet-(\\d+)\""));
  QSet<QString> ids;
  auto it = entry.globalMatch(QString::fromStdString(body));
  while (it.hasNext()) ids.insert(it.next().captured(1));
  return ids;
}

// Walks every entry of every instruction and returns the value of the first "Bottom" cursor. A
// missing key reads as an undefined JSON value and then as an empty array, so a body without that
// cursor, or one that is not JSON, ends in the empty string instead of a failure.
std::string bottomCursor(const std::string& body) {
  const auto root = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
  const auto instructions = root["data"]["home"]["home_timeline_urt"]["instructions"].toArray();
  for (const auto& i : instructions)
    for (const auto& e : i.toObject()["entries"].toArray()) {
      const auto content = e.toObject()["content"].toObject();
      if (content["cursorType"].toString() == "Bottom")
        return content["value"].toString().toStdString();
    }
  return {};
}

TEST(FakeService, CursorsNamePages) {
  // Pages count from 0. An empty cursor and one without a readable number both mean the first
  // page, so a first request needs no cursor.
  EXPECT_EQ(plovix_fake::pageOfCursor("page-3"), 3);
  EXPECT_EQ(plovix_fake::pageOfCursor(""), 0);
  EXPECT_EQ(plovix_fake::pageOfCursor("page-x"), 0);
  // The variables come as a JSON object in the body of a POST but as a JSON string in the query of
  // a GET; cursorOf has to find the cursor either way.
  Request post{"POST", "/i/api/graphql/q/HomeTimeline", {}, R"({"variables":{"cursor":"page-2"}})"};
  EXPECT_EQ(plovix_fake::cursorOf(post), "page-2");
  Request get{
      "GET", "/i/api/graphql/q/HomeTimeline", {{"variables", R"({"cursor":"page-4"})"}}, ""};
  EXPECT_EQ(plovix_fake::cursorOf(get), "page-4");
}

TEST(FakeService, TheSignedInPageAndThePreferencesPointHere) {
  FakeService service(QString(), kBase);
  const auto home = service.answer({"GET", "/home", {}, ""});
  EXPECT_EQ(home.status, 200);
  EXPECT_NE(home.body.find("window.__INITIAL_STATE__"), std::string::npos);
  EXPECT_NE(home.body.find(kBase + "/pbs/"), std::string::npos);
  const auto prefs = QJsonDocument::fromJson(QByteArray::fromStdString(service.preferencesJson()));
  // Streaming the key into the expectation names the preference that failed, which the loop would
  // otherwise hide.
  for (const char* key : {"serviceWebOrigin", "serviceUploadOrigin", "serviceVideoOrigin"})
    EXPECT_EQ(prefs[key].toString().toStdString(), kBase) << key;
  // The content type does not follow the extension: a path ending in .jpg is answered as PNG.
  EXPECT_EQ(service.answer({"GET", "/pbs/x.jpg", {}, ""}).contentType, "image/png");
  EXPECT_EQ(service.answer({"GET", "/i/api/graphql/q/Unknown", {}, ""}).status, 404);
}

TEST(FakeService, HomePagesHoldDistinctTweetsAndEnd) {
  // Without the captured answers the test is skipped, not failed. GTEST_SKIP returns from the
  // test, so nothing below runs without the folder's contents.
  if (!QDir(PLOVIX_FIXTURES_DIR).exists("raw_user_tweets.json"))
    GTEST_SKIP() << "captured answers absent";
  FakeService service(PLOVIX_FIXTURES_DIR, kBase);
  // Guards the size comparison below: with a page size of 0, empty pages would satisfy it.
  ASSERT_GT(service.tweetsPerPage(), 5);
  QSet<QString> seen;
  std::string cursor;
  for (int page = 0; page < 3; ++page) {
    // Each round asks with the cursor read from the reply before it, as a scrolling client does:
    // "" gives page 0 and "page-1", then "page-1" gives "page-2", then "page-2" gives "page-3".
    const auto reply = service.answer({"POST",
                                       "/i/api/graphql/q/HomeTimeline",
                                       {},
                                       R"({"variables":{"cursor":")" + cursor + "\"}}"});
    ASSERT_EQ(reply.status, 200);
    // No address of the real image host may remain in a page, or a client would load its pictures
    // from outside.
    EXPECT_EQ(reply.body.find("https://pbs.twimg.com"), std::string::npos);
    const auto ids = tweetIds(reply.body);
    EXPECT_EQ(ids.size(), service.tweetsPerPage());
    // Compared before the ids are added to the seen ones; the other way round every page would
    // overlap with itself.
    EXPECT_FALSE(ids.intersects(seen));
    seen.unite(ids);
    cursor = bottomCursor(reply.body);
    EXPECT_EQ(cursor, "page-" + std::to_string(page + 1));
  }
  // The last page has the number kHomePages - 1 and carries no bottom cursor, which is how a
  // client learns to stop. The loop above needs kHomePages to be at least 4, since page 2 must
  // still name a next one.
  const std::string lastCursor = "page-" + std::to_string(FakeService::kHomePages - 1);
  const auto last = service.answer({"POST",
                                    "/i/api/graphql/q/HomeTimeline",
                                    {},
                                    R"({"variables":{"cursor":")" + lastCursor + "\"}}"});
  EXPECT_EQ(bottomCursor(last.body), "");
  EXPECT_EQ(service.answer({"GET", "/i/api/graphql/q/TweetDetail", {}, ""}).status, 200);
}

// Posting, bookmarking, deleting and the mentions, for the end-to-end run.
TEST(FakeService, AnswersTheActionsOfTheEndToEndRun) {
  if (!QDir(PLOVIX_FIXTURES_DIR).exists("raw_user_tweets.json"))
    GTEST_SKIP() << "captured answers absent";
  FakeService service(PLOVIX_FIXTURES_DIR, kBase);
  // The upload step is chosen by the "command" parameter alone; path, method and empty body stay
  // the same.
  auto upload = [&](const char* command) {
    return service.answer({"POST", "/i/media/upload.json", {{"command", command}}, ""});
  };
  // Both steps must return the id and the key of the media, since a client may read them from
  // either answer.
  for (const char* command : {"INIT", "FINALIZE"}) {
    const auto o =
        QJsonDocument::fromJson(QByteArray::fromStdString(upload(command).body)).object();
    EXPECT_FALSE(o["media_id_string"].toString().isEmpty()) << command;
    EXPECT_FALSE(o["media_key"].toString().isEmpty()) << command;
  }
  // APPEND answers 204, which has no content to parse, so it is kept out of the loop above. An
  // unknown command is refused with 400.
  EXPECT_EQ(upload("APPEND").status, 204);
  EXPECT_EQ(upload("BOGUS").status, 400);

  const auto created = service.answer({"POST",
                                       "/i/api/graphql/q/CreateTweet",
                                       {},
                                       R"({"variables":{"tweet_text":"hello there"}})"});
  ASSERT_EQ(created.status, 200);
  // Being const, the object is read through the operator[] that yields an undefined value for an
  // absent key; the non-const one would insert the key.
  const QJsonObject createdRoot =
      QJsonDocument::fromJson(QByteArray::fromStdString(created.body)).object();
  const QJsonObject tweet =
      createdRoot["data"]["create_tweet"]["tweet_results"]["result"].toObject();
  EXPECT_EQ(tweet["legacy"]["full_text"].toString(), "hello there");
  // The author stands in two places of the tweet, the legacy part and the user result, and both
  // must name the signed-in user.
  EXPECT_EQ(tweet["legacy"]["user_id_str"].toString(), FakeService::kUserId);
  EXPECT_EQ(tweet["core"]["user_results"]["result"]["rest_id"].toString(), FakeService::kUserId);

  for (const char* op : {"CreateBookmark", "DeleteBookmark", "DeleteTweet"})
    EXPECT_EQ(service.answer({"POST", std::string("/i/api/graphql/q/") + op, {}, "{}"}).status, 200)
        << op;

  const auto mentions = service.answer({"GET", "/i/api/2/notifications/mentions.json", {}, ""});
  const QJsonObject mentionsRoot =
      QJsonDocument::fromJson(QByteArray::fromStdString(mentions.body)).object();
  // This answer keeps tweets and users in two objects keyed by id instead of a list of entries, so
  // the number of keys is the number of distinct tweets.
  const QJsonObject objects = mentionsRoot["globalObjects"].toObject();
  EXPECT_EQ(objects["tweets"].toObject().size(), service.tweetsPerPage());
  for (const QJsonValue& user : objects["users"].toObject()) {
    EXPECT_FALSE(user["id_str"].toString().isEmpty());
    EXPECT_FALSE(user["created_at"].toString().isEmpty());
  }
}

// The conversation of the asked tweet, paged as today's service pages a long
// one: three threads and a "show more threads" item, then the rest.
TEST(FakeService, ConversationsPageByTheShowMoreThreadsItem) {
  if (!QDir(PLOVIX_FIXTURES_DIR).exists("raw_tweet_details.json"))
    GTEST_SKIP() << "captured answers absent";
  FakeService service(PLOVIX_FIXTURES_DIR, kBase);
  // Asks for the conversation of tweet 42 and reduces the reply to one word per entry, in order.
  // An entry id is cut at its first dash, so "conversationthread-7" gives "conversationthread"; a
  // cursor item becomes "type=value". The raw body is returned as well, for checks on the text.
  auto entries = [&](const std::string& cursor) {
    const std::string body = R"({"variables":{"focalTweetId":"42","cursor":")" + cursor + "\"}}";
    const auto reply = service.answer({"POST", "/i/api/graphql/q/TweetDetail", {}, body});
    const auto root = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
    QStringList ids;
    for (const auto& i :
         root["data"]["threaded_conversation_with_injections_v2"]["instructions"].toArray())
      for (const auto& e : i.toObject()["entries"].toArray()) {
        const auto entry = e.toObject();
        // Hides the parameter of the same name, which has already gone into the request body.
        const auto cursor = entry["content"]["itemContent"]["cursorType"].toString();
        ids << (cursor.isEmpty()
                    ? entry["entryId"].toString().section('-', 0, 0)
                    : cursor + "=" + entry["content"]["itemContent"]["value"].toString());
      }
    return std::make_pair(ids, reply.body);
  };
  const auto [first, firstBody] = entries("");
  // The order matters: the asked tweet leads, and the cursor item stands last, where a client
  // looks for the way on.
  EXPECT_EQ(first, (QStringList{"tweet", "conversationthread", "conversationthread",
                                "conversationthread", "ShowMoreThreads=more-threads"}));
  EXPECT_NE(firstBody.find("\"rest_id\":\"42\""), std::string::npos);  // the asked tweet
  const auto [rest, restBody] = entries("more-threads");
  // The second page holds the remaining threads only. The asked tweet must not come again, and no
  // "=" in the joined words means no cursor item is left, so the paging ends here.
  EXPECT_GT(rest.size(), 20);
  EXPECT_FALSE(rest.contains("tweet"));
  EXPECT_FALSE(rest.join(',').contains("="));
}

// Asked to, the service puts what it answers for a gone tweet among the
// readable ones; the pages read with every readable tweet.
TEST(FakeService, ServesUnavailableTweetsAmongReadableOnes) {
  if (!QDir(PLOVIX_FIXTURES_DIR).exists("raw_user_tweets.json") ||
      !QDir(PLOVIX_FIXTURES_DIR).exists("raw_tweet_details.json"))
    GTEST_SKIP() << "captured answers absent";
  // Two services over the same captured answers that differ only in the switch, so every
  // difference below comes from it.
  FakeService plain(PLOVIX_FIXTURES_DIR, kBase);
  FakeService service(PLOVIX_FIXTURES_DIR, kBase);
  service.serveUnavailableTweets(true);
  auto page = [](const FakeService& s, const char* operation) {
    const auto reply =
        s.answer({"POST", std::string("/i/api/graphql/q/") + operation, {}, R"({"variables":{}})"});
    // An EXPECT, because a failing ASSERT returns without a value and this lambda must return the
    // body.
    EXPECT_EQ(reply.status, 200);
    return reply.body;
  };
  const auto home = page(service, "HomeTimeline");
  // Shows that the switch took effect; otherwise the equal counts below would prove nothing.
  EXPECT_NE(home.find("TweetUnavailable"), std::string::npos);
  // The page goes through the program's own model and converter, so this also checks that their
  // parsing survives an unavailable tweet.
  auto read = ketrion_generated::TimelineResponse::fromJson(home);
  auto items = ketrion::tweetEntriesConverter(
      ketrion::instructionToEntry(read->data()->home()->homeTimelineUrt()->instructions()));
  auto plainRead = ketrion_generated::TimelineResponse::fromJson(page(plain, "HomeTimeline"));
  auto plainItems = ketrion::tweetEntriesConverter(
      ketrion::instructionToEntry(plainRead->data()->home()->homeTimelineUrt()->instructions()));
  ASSERT_EQ(items->size(), plainItems->size());
  // The second tweet quotes the gone one and shows without it.
  EXPECT_TRUE((*items)[1]->tweet()->legacy()->isQuoteStatus());
  // The tweet still says that it quotes another, yet no quoted tweet comes with it; a view has to
  // test the pointer and not the flag.
  EXPECT_FALSE((*items)[1]->quoted());

  // Gives the number of tweets in each item, the leading one included: a thread of one tweet with
  // two replies counts 3.
  auto replies = [&](const FakeService& s) {
    auto detail = ketrion_generated::TweetDetailResponse::fromJson(page(s, "TweetDetail"));
    auto all = ketrion::tweetEntriesConverter(ketrion::instructionToEntry(
        detail->data()->threadedConversationWithInjectionsV2()->instructions()));
    std::vector<size_t> out;
    for (auto& item : *all) out.push_back(1 + item->reply()->size());
    return out;
  };
  const auto gone = replies(service), whole = replies(plain);
  // Both checks must stop the test: equal sizes keep std::equal from reading past the end of the
  // second list, and at least two items make index 1 and begin() + 2 valid.
  ASSERT_EQ(gone.size(), whole.size());
  ASSERT_GT(whole.size(), 1u);
  // The first thread lost its first reply only.
  EXPECT_EQ(gone[1] + 1, whole[1]);
  // From the third item on nothing differs, so one gone reply does not disturb other threads.
  EXPECT_TRUE(std::equal(gone.begin() + 2, gone.end(), whole.begin() + 2));
}

// The server answers uncompressed unless asked to compress, whatever the
// client accepts: the program's own figures then time the program.
TEST(FakeService, CompressesOnlyWhenAsked) {
  for (const bool compress : {false, true}) {
    // Each mode gets a server process of its own. If an ASSERT leaves the test early, the
    // destructor of QProcess kills that process.
    QProcess server;
    QStringList args{QStringLiteral("--fixtures"), QString()};
    if (compress) args << QStringLiteral("--compress");
    server.start(QStringLiteral(PLOVIX_FAKE_SERVICE), args);
    ASSERT_TRUE(server.waitForStarted());
    QByteArray out;
    // The server picks its port and prints it, so the output is collected until the address
    // appears. The loop gives up when nothing new arrives for 10 seconds.
    while (!out.contains("listening on http://127.0.0.1:") && server.waitForReadyRead(10000))
      out += server.readAllStandardOutput();
    const auto port = QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:(\\d+)"))
                          .match(QString::fromUtf8(out))
                          .captured(1)
                          .toUShort();
    ASSERT_NE(port, 0) << out.constData();
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(socket.waitForConnected(10000));
    // The request offers three compressions in both modes, so only --compress can make the
    // difference. "Connection: close" has the server end the connection after the answer, and that
    // marks its end here.
    socket.write(
        "GET /home HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: gzip, deflate, br\r\n"
        "Connection: close\r\n\r\n");
    QByteArray answer;
    // The waitFor calls drive the socket without a running event loop. When the server closes, the
    // state leaves Connected with bytes possibly still buffered; the readAll after the loop takes
    // those.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
      answer += socket.readAll();
    answer += socket.readAll();
    // Only the part before the blank line is searched, in lower case because header names may come
    // in any case. The status line is lowered too, hence "http/1.1".
    const QByteArray head = answer.left(answer.indexOf("\r\n\r\n")).toLower();
    EXPECT_TRUE(head.startsWith("http/1.1 200")) << head.constData();
    EXPECT_EQ(head.contains("content-encoding:"), compress) << head.constData();
    // The page text can be searched only as plain bytes; a compressed body would not contain it.
    if (!compress) {
      EXPECT_TRUE(answer.contains("window.__INITIAL_STATE__"));
    }
    // Waiting after the request to stop lets the process end before its QProcess object goes out
    // of scope.
    server.terminate();
    server.waitForFinished();
  }
}

}  // namespace
