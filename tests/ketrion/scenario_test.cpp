// One session from the cookie string to the home-page scrape, with all
// output captured: the logs show requests, never a cookie, token or csrf
// value.

#include "client_fixture.h"
#include "ketrion_generated/model/media_upload_response.h"
#include "ketrion_generated/model/tweet.h"
#include "output_capture.h"
#include "platform/logging/logger.h"

#include <QRegularExpression>

using namespace ketrion;
using namespace ketrion_test;

namespace {

// The steps depend on each other: the second page needs the cursor of the first, and the chunks
// need the media id from the init call. The captured output is searched only after everything has
// run.
TEST(Scenario, SessionFromCookieStringToScrape) {
  FakeServer server;
  scriptRoot(server, {"gt=GUESTVALUE77; Path=/"}, {"guest_id=GUESTIDVALUE; Path=/"});
  const std::string home = "/i/api/graphql/HCosKfLNW1AcOo3la3mMgg/HomeTimeline";
  // Two answers for one path, handed out in order: the first call gets tweets 1 and 2, the second
  // gets tweet 3.
  server.script(
      home, {jsonReply(homeBody({"1", "2"}, "t1", "b1")), jsonReply(homeBody({"3"}, "t2", "b2"))});
  server.reply("/i/api/graphql/lI07N6Otwv1PhnEgXILM7A/FavoriteTweet",
               jsonReply(R"({"data":{"favorite_tweet":"Done"}})"));
  // The upload commands share one path and differ only in the query, so a function has to choose.
  // APPEND is answered with 204 and no body, and the other commands share one JSON answer. A path
  // nobody scripted gets 404.
  server.setFallback([](const RecordedRequest& r) -> ScriptedReply {
    if (r.path != "/i/media/upload.json") return {404};
    if (r.target.find("command=APPEND") != std::string::npos)
      return {204, {}, {}, "", "text/plain"};
    return jsonReply(
        R"({"media_id":4242,"media_id_string":"4242","media_key":"3_4242","expires_after_secs":86400,)"
        R"("processing_info":{"state":"succeeded"}})");
  });
  server.reply(
      "/home",
      {200,
       {},
       {},
       "<script type=\"text/javascript\" charset=\"utf-8\" nonce=\"" + kNonce48 +
           R"(">window.__INITIAL_STATE__={"entities":{"users":{"entities":{"5":{"id_str":"5","screen_name":"me"}}}},)"
           R"("session":{"user_id":"5"}};window.__META_DATA__={};</script>)",
       "text/html"});

  // The size is no multiple of the chunk size, so the last chunk is a short one: 500000, 500000
  // and 200000 bytes.
  const QByteArray file(1200000, 'x');
  std::vector<std::string> pages;
  QByteArray output;
  {
    // The request boxes are fine-level lines: printed once the level lets them through.
    struct FineLevel {
      // The old level is read when this member is initialized, before the constructor body changes
      // it. The destructor puts it back even if an ASSERT leaves the test early.
      platform::LogLevel before = platform::Logger::level();
      FineLevel() { platform::Logger::setLevel(platform::LogLevel::fine); }
      ~FineLevel() { platform::Logger::setLevel(before); }
    } fine;
    // The capture begins before the client is built, so the log lines of the root visit are
    // searched too.
    plovix_test::OutputCapture capture;
    auto client = buildClient(server, "ct0=CSRFVALUE0123; auth_token=AUTHVALUE4567; twid=u%3D5");

    auto first = run(client.getPostApi().postHomeTimeline(""));
    auto second = run(client.getPostApi().postHomeTimeline(first->cursor()->bottom()->value()));
    for (auto& page : {first, second})
      for (auto& t : *page->data()) pages.push_back(t->tweet()->restId());

    run(client.getPostApi().postFavoriteTweet("3"));

    auto media = client.getMediaApi();
    auto init = run(media.postMediaUploadByInit("TWEET_IMAGE", "image/png", file.size()));
    const std::string id = std::to_string(init.data()->mediaId());
    int segment = 0;
    // mid returns fewer bytes when it reaches the end of the file, so the last chunk needs no
    // special case.
    for (qint64 at = 0; at < file.size(); at += api::MediaApiUtils::kChunkSize)
      EXPECT_TRUE(run(media.postMediaUploadByAppend(file.mid(at, api::MediaApiUtils::kChunkSize),
                                                    id, segment++)));
    EXPECT_EQ(segment, 3);
    EXPECT_EQ(run(media.postMediaUploadByFINALIZE(id)).data()->mediaIdString(), "4242");

    auto state = run(client.getInitialStateApi().getHome());
    ASSERT_TRUE(state->user());
    EXPECT_EQ(state->user()->screenName(), "me");
    // Read while the capture still exists, since it ends with this block.
    output = capture.text();
  }

  EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3"}));
  auto homes = requestsTo(server, home);
  ASSERT_EQ(homes.size(), 2u);
  EXPECT_NE(homes[1].body.find(R"("cursor":"b1")"), std::string::npos);
  // Only the APPEND requests have multipart content, so testing for parts picks them out of the
  // requests on the shared path.
  std::vector<size_t> chunkSizes;
  for (auto& r : requestsTo(server, "/i/media/upload.json"))
    if (!r.parts.empty()) chunkSizes.push_back(r.parts[0].content.size());
  EXPECT_EQ(chunkSizes, (std::vector<size_t>{500000, 500000, 200000}));
  EXPECT_EQ(requestsTo(server, "/home").at(0).header("x-guest-token"), std::nullopt);

  // The request logger printed every call, and nothing secret.
  const QString text = QString::fromUtf8(output);
  // These two lines show that the logger did print. Without them, the checks for absent values
  // would also pass on empty output.
  EXPECT_TRUE(text.contains(QStringLiteral("HomeTimeline"))) << output.left(2000).toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("command=APPEND")));
  std::string token = ServiceSettings::kDefaultBearerToken;
  for (const char* secret :
       {"CSRFVALUE0123", "AUTHVALUE4567", "GUESTVALUE77", "GUESTIDVALUE", token.c_str(),
        "1Zv7ttfk8LF81IUq16cHjhLTvJu4FA33AGWWjCpTnA", "Bearer", "u%3D5"})
    EXPECT_FALSE(text.contains(QString::fromLatin1(secret))) << secret;
  // Nor the random "ct0" of the root visit.
  EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[0-9a-f]{32}"))));
}

}  // namespace
