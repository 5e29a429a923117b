// Writes, REST calls, the upload and the home page against the fake server.

#include "client_fixture.h"
#include "ketrion/util/errors.h"
#include "ketrion_generated/model/create_tweet_response.h"
#include "ketrion_generated/model/delete_tweet_response.h"
#include "ketrion_generated/model/favorite_tweet_response_data.h"
#include "ketrion_generated/model/guide_response.h"
#include "ketrion_generated/model/media_upload_response.h"
#include "ketrion_generated/model/tweet.h"
#include "ketrion_generated/model/tweet_legacy.h"
#include "ketrion_generated/model/user.h"
#include "ketrion_generated/model/user_legacy.h"
#include "ketrion_generated/model/user_result_core.h"
#include "ketrion_generated/model/user_results.h"
#include "throws.h"

using namespace ketrion;
using namespace ketrion_test;
namespace http = platform::http;

namespace {

// Runs the client against a scripted server and checks both sides of a call: the request as the
// server recorded it, and the record, flag or exception the caller gets. A test scripts a reply
// for a path, runs the call to its end, then reads the recording. A reply scripted later for the
// same path takes over from the earlier one, so the order of scripting and calling matters. Each
// test gets a fresh fixture, so no script or recorded request passes from one test to the next.
struct Writes : ::testing::Test {
  FakeServer server;
  // Members are initialised in the order they are declared, so the server has to stand above the
  // client: this lambda already scripts it and hands it to the builder.
  KetrionClient client = [this] {
    scriptRoot(server, {});
    return buildClient(server);
  }();
  // Needs at least one recorded request to the path, as back() on an empty list is undefined. The
  // request is returned by value, so it stays usable after later calls.
  RecordedRequest last(const std::string& path) { return requestsTo(server, path).back(); }
};

const std::string kHome = "/i/api/graphql/HCosKfLNW1AcOo3la3mMgg/HomeTimeline";

TEST_F(Writes, HomeTimelineBodyAndPage) {
  // Two tweets and both cursors, so the page below can be checked for its items and for the bottom
  // cursor "b1".
  server.reply(kHome, jsonReply(homeBody({"1", "2"}, "t1", "b1")));
  // The empty cursor is still a value: it goes out as "cursor":"" in the body, and the seen ids
  // keep the order given, 9 before 8.
  auto page = run(client.getPostApi().postHomeTimeline("", std::vector<std::string>{"9", "8"}));
  auto sent = last(kHome);
  EXPECT_EQ(sent.header("content-type"), "application/json");
  // The body is compared as one text, so key order and spacing count as well as values. Keys come
  // out in alphabetical order within each object, and count 20 is filled in by the client, since
  // the call doesn't pass it.
  EXPECT_EQ(
      sent.body,
      R"({"features":{"blue_business_profile_image_shape_enabled":true,)"
      R"("freedom_of_speech_not_reach_fetch_enabled":false,)"
      R"("graphql_is_translatable_rweb_tweet_is_translatable_enabled":true,"interactive_text_enabled":true,)"
      R"("longform_notetweets_consumption_enabled":true,"longform_notetweets_rich_text_read_enabled":true,)"
      R"("responsive_web_edit_tweet_api_enabled":true,"responsive_web_enhance_cards_enabled":false,)"
      R"("responsive_web_graphql_exclude_directive_enabled":true,)"
      R"("responsive_web_graphql_skip_user_profile_image_extensions_enabled":false,)"
      R"("responsive_web_graphql_timeline_navigation_enabled":true,"responsive_web_text_conversations_enabled":false,)"
      R"("standardized_nudges_misinfo":true,"tweet_awards_web_tipping_enabled":false,)"
      R"("tweet_with_visibility_results_prefer_gql_limited_actions_policy_enabled":false,)"
      R"("tweetypie_unmention_optimization_enabled":true,"verified_phone_label_enabled":false,)"
      R"("vibe_api_enabled":true,"view_counts_everywhere_api_enabled":true},"queryId":"HCosKfLNW1AcOo3la3mMgg",)"
      R"("variables":{"count":20,"cursor":"","includePromotedContent":true,"latestControlAvailable":true,)"
      R"("requestContext":"launch","seenTweetIds":["9","8"],"withCommunity":true}})");
  // Fatal on purpose: at(0) on the next line needs an item to be there.
  ASSERT_EQ(page->data()->size(), 2u);
  EXPECT_EQ(page->data()->at(0)->tweet()->restId(), "1");
  EXPECT_EQ(page->cursor()->bottom()->value(), "b1");
  EXPECT_EQ(page->header()->rateLimitLimit(), 500);
}

// The same query id normally appears twice, in the URL and in the body. A table entry for the
// operation replaces the first and leaves the second as built in.
TEST_F(Writes, TableQueryIdGoesIntoThePathOnly) {
  auto factory = factoryFor(server);
  // The second argument is the table, keyed by operation name. It names HomeLatestTimeline with
  // the id "mine", which is why the reply below is scripted under /mine/.
  auto other = run(
      factory.getClient2("ct0=a; auth_token=b", R"({"HomeLatestTimeline":{"queryId":"mine"}})"));
  // An answer with no instructions is a valid page: no items and no bottom cursor, rather than an
  // error.
  server.reply("/i/api/graphql/mine/HomeLatestTimeline",
               jsonReply(R"({"data":{"home":{"home_timeline_urt":{"instructions":[]}}}})"));
  auto page = run(other.getPostApi().postHomeLatestTimeline("c"));
  EXPECT_TRUE(page->data()->empty());
  EXPECT_FALSE(page->cursor()->bottom());
  auto body = last("/i/api/graphql/mine/HomeLatestTimeline").body;
  EXPECT_NE(body.find(R"("queryId":"zhX91JE87mWvfprhYE97xA")"), std::string::npos) << body;
  // The fragment ends with the brace that closes the variables, so it also proves that no
  // withCommunity follows here, unlike in the HomeTimeline body. The seen ids were left out of the
  // call and go out as an empty list.
  EXPECT_NE(body.find(R"("cursor":"c","includePromotedContent":true,"latestControlAvailable":true,)"
                      R"("requestContext":"launch","seenTweetIds":[]})"),
            std::string::npos)
      << body;
  // No cursor at all fails while building the request; nothing is sent.
  const size_t before = server.requestCount();
  // nullopt differs from the empty string used above: "" is sent as it is, while a missing cursor
  // breaks the non-null rule of the request record.
  EXPECT_TRUE(throwsWith<kg::NestedFieldError>(
      [&] { run(other.getPostApi().postHomeLatestTimeline(std::nullopt)); },
      R"(with null for non-nullable field "cursor")"));
  EXPECT_EQ(server.requestCount(), before);
}

TEST_F(Writes, CreateTweetBody) {
  const std::string path = "/i/api/graphql/q88fRuxEq8t_M95MIQ53vw/CreateTweet";
  server.reply(path, jsonReply(R"({"data":{"create_tweet":{"tweet_results":)" +
                               result(tweetJson("77")) + "}}}"));
  // "42" is the tweet answered, m1 and m2 are the media ids, and the quotes in the text are there
  // to prove that it is escaped in the JSON.
  auto response = run(client.getPostApi().postCreateTweet("", "42", {"m1", "m2"}, "hello \"you\""));
  ASSERT_TRUE(response.data());
  auto body = last(path).body;
  // Finds where the query id starts, so that the long feature list before it needn't be repeated
  // in the expected text.
  auto at = body.find(R"("queryId":"q88fRuxEq8t_M95MIQ53vw","variables":)");
  ASSERT_NE(at, std::string::npos) << body;
  // Compares everything from the query id to the end of the body. The variables keep an order of
  // their own here, with tweet_text first, and each media id gets its own entry with an empty
  // tagged_users list.
  EXPECT_EQ(
      body.substr(at),
      R"("queryId":"q88fRuxEq8t_M95MIQ53vw","variables":{"tweet_text":"hello \"you\"",)"
      R"("semantic_annotation_ids":[],"dark_request":false,)"
      R"("reply":{"in_reply_to_tweet_id":"42","exclude_reply_user_ids":[]},)"
      R"("media":{"media_entities":[{"media_id":"m1","tagged_users":[]},{"media_id":"m2","tagged_users":[]}],)"
      R"("possibly_sensitive":false}}})");
  // rfind with position 0 can match only at the start, so this is a "starts with" check on the
  // part skipped above.
  EXPECT_EQ(body.rfind(R"({"features":{)", 0), 0u);
}

TEST_F(Writes, MutationsAndTheirAnswers) {
  const std::string del = "/i/api/graphql/VaenaVgh5q5ih7kvyVjgtg/DeleteTweet";
  // An empty tweet_results object is enough for a delete to count as done.
  server.reply(del, jsonReply(R"({"data":{"delete_tweet":{"tweet_results":{}}}})"));
  EXPECT_NO_THROW(run(client.getPostApi().postDeleteTweet("5")));
  EXPECT_EQ(
      last(del).body,
      R"({"queryId":"VaenaVgh5q5ih7kvyVjgtg","variables":{"dark_request":false,"tweet_id":"5"}})");

  // A body with only the service's errors is a failure, not a deleted tweet.
  server.reply(del,
               jsonReply(R"({"errors":[{"message":"No status found with that ID.","code":144}]})"));
  // Caught by hand instead of with EXPECT_THROW because the message and the status are checked
  // too. FAIL() ends the test if nothing is thrown.
  try {
    run(client.getPostApi().postDeleteTweet("5"));
    FAIL();
  } catch (const http::HttpException& e) {
    EXPECT_NE(e.message().indexOf(QStringLiteral("No status found")), -1) << e.what();
    // The HTTP exchange itself succeeded, so the exception carries 200. Code that catches it can't
    // tell this refusal from a success by the status and has to look at the message.
    EXPECT_EQ(e.statusCode(), 200);
  }
  // An empty body hands back a response without a record.
  server.reply(del, {200, {}, {}, "", "application/json"});
  EXPECT_FALSE(run(client.getPostApi().postDeleteTweet("5")).data());

  const std::string unretweet = "/i/api/graphql/iQtK4dl5hBmXewYZuEOKVw/DeleteRetweet";
  // A bare {} passes for this call: an exception leaving run() would fail the test. FavoriteTweet
  // below is stricter about a missing result.
  server.reply(unretweet, jsonReply("{}"));
  run(client.getPostApi().postDeleteRetweet("6"));
  // The tweet goes under source_tweet_id here, where DeleteTweet uses tweet_id.
  EXPECT_EQ(
      last(unretweet).body,
      R"({"queryId":"iQtK4dl5hBmXewYZuEOKVw","variables":{"dark_request":false,"source_tweet_id":"6"}})");

  const std::string fav = "/i/api/graphql/lI07N6Otwv1PhnEgXILM7A/FavoriteTweet";
  server.reply(fav, jsonReply(R"({"data":{"favorite_tweet":"Done"}})"));
  EXPECT_NO_THROW(run(client.getPostApi().postFavoriteTweet("7")));
  // Valid JSON with status 200, but without the favorite_tweet key, so the call throws instead of
  // passing for a like.
  server.reply(fav, jsonReply(R"({"data":{}})"));
  EXPECT_THROW(run(client.getPostApi().postFavoriteTweet("7")), http::HttpException);
}

TEST_F(Writes, BookmarkAnswers) {
  const std::string put = "/i/api/graphql/aoDbu3RHznuiSkQ9aNM67Q/CreateBookmark";
  const std::string drop = "/i/api/graphql/Wlmlj2-xzyS1GN3a6cj-mQ/DeleteBookmark";
  // Each JSON body in the table holds the keys of both operations, so one reply can be scripted
  // for the create path and the delete path alike.
  struct Case {
    ScriptedReply reply;
    bool want;
  } cases[] = {
      {jsonReply(R"({"data":{"tweet_bookmark_put":"Done","tweet_bookmark_delete":"Done"}})"), true},
      {jsonReply(R"({"data":{"tweet_bookmark_put":"done","tweet_bookmark_delete":"DONE"}})"), true},
      {jsonReply(R"({"data":{"tweet_bookmark_put":"pending","tweet_bookmark_delete":"no"}})"),
       false},
      {{200, {}, {}, "", "application/json"}, false}};
  // The answer is true when the operation's own key says "done" in any of the spellings tried
  // here: "Done", "done" and "DONE". Another word or an empty body gives false without throwing.
  for (auto& c : cases) {
    server.reply(put, c.reply);
    server.reply(drop, c.reply);
    EXPECT_EQ(run(client.getPostApi().createBookMark("1")), c.want) << c.reply.body;
    EXPECT_EQ(run(client.getPostApi().deleteBookMark("1")), c.want) << c.reply.body;
  }
  EXPECT_EQ(last(drop).body,
            R"({"queryId":"Wlmlj2-xzyS1GN3a6cj-mQ","variables":{"tweet_id":"1"}})");
  // An answer with errors throws, so false keeps its meaning of "answered, but not done".
  server.reply(put, jsonReply(R"({"errors":[{"message":"denied"}]})"));
  EXPECT_THROW(run(client.getPostApi().createBookMark("1")), http::HttpException);
}

TEST_F(Writes, FriendshipsFormAndRestQueries) {
  server.reply("/i/api/1.1/friendships/create.json", jsonReply(R"({"id_str":"12"})"));
  auto follow = run(client.getV11PostApi().postCreateFriendships("12"));
  // The reply has id_str at its top level and no data key: the call succeeds and data stays unset,
  // so an unset data is no sign of failure here.
  EXPECT_FALSE(follow->data);
  auto sent = last("/i/api/1.1/friendships/create.json");
  EXPECT_EQ(sent.header("content-type"), "application/x-www-form-urlencoded");
  // A form body, with the keys in alphabetical order. Of the values only user_id comes from the
  // caller; the flags are fixed.
  EXPECT_EQ(sent.body,
            "include_blocked_by=1&include_blocking=1&include_can_dm=1&include_can_media_tag=1&"
            "include_ext_has_nft_avatar=1&include_ext_is_blue_verified=1&include_ext_profile_image_"
            "shape=1&"
            "include_ext_verified_type=1&include_followed_by=1&include_mute_edge=1&"
            "include_profile_interstitial_type=1&include_want_retweets=1&skip_status=1&user_id=12");
  // The body is valid JSON, so it is the 403 status that makes this call throw.
  server.reply("/i/api/1.1/friendships/destroy.json", {403, {}, {}, "{}", "application/json"});
  EXPECT_THROW(run(client.getV11PostApi().postDestroyFriendships("12")), http::HttpException);

  server.reply("/i/api/2/guide.json", jsonReply(R"({"timeline":{"id":"g","instructions":[]}})"));
  auto guide = run(client.getV20GetApi().getGuide());
  EXPECT_TRUE(guide.data());
  auto target = last("/i/api/2/guide.json").target;
  // The comma inside the ext value has to arrive as %2C, and the trends source is sent without the
  // caller naming it.
  EXPECT_NE(target.find("&count=20&requestContext=launch&candidate_source=trends&include_page_"
                        "configuration=false&"
                        "entity_tokens=false&ext=mediaStats%2ChighlightedLabel"),
            std::string::npos)
      << target;
  // Without a cursor the parameter is left out here, while the mentions request below sends an
  // empty "cursor=".
  EXPECT_EQ(target.find("cursor="), std::string::npos);
}

// Makes the legacy part of a tweet. The id serves as both conversation id and tweet id, and userId
// is the link by which the mentions call looks up the author.
std::string legacyJson(const std::string& id, const std::string& userId) {
  return R"({"conversation_id_str":")" + id +
         R"(","created_at":"Wed Oct 10 20:19:24 +0000 2018",)"
         R"("display_text_range":[],"entities":{"hashtags":[],"symbols":[],"urls":[],"user_mentions":[]},)"
         R"("favorite_count":0,"favorited":false,"full_text":"hi","id_str":")" +
         id +
         R"(","is_quote_status":false,"lang":"en","quote_count":0,"reply_count":0,"retweet_count":0,)"
         R"("retweeted":false,"user_id_str":")" +
         userId + "\"}";
}

TEST_F(Writes, MentionsJoinTweetsWithTheirAuthors) {
  // Tweet 20 belongs to user 1, who is listed twice under different keys, and tweet 10 to user
  // 404, who isn't listed. The keys stand as 20, then 10, to show whether the order survives.
  server.reply(
      "/i/api/2/notifications/mentions.json",
      jsonReply(
          R"({"globalObjects":{"tweets":{"20":)" + legacyJson("20", "1") + R"(,"10":)" +
          legacyJson("10", "404") + "}," +
          R"("users":{"1":{"id_str":"1","screen_name":"first"},"1b":{"id_str":"1","screen_name":"second"}}},)"
          R"("timeline":{"id":"m","instructions":[]}})"));
  auto page = run(client.getV20GetApi().getNotificationsMentions());
  EXPECT_NE(last("/i/api/2/notifications/mentions.json").target.find("&count=20&cursor=&ext="),
            std::string::npos);
  ASSERT_EQ(page->data()->size(), 2u);
  // The page follows the order in the JSON: 20 comes first although 10 is the smaller id.
  auto& first = page->data()->at(0);
  EXPECT_EQ(first->tweet()->restId(), "20");
  EXPECT_EQ(first->user()->restId(), "1");
  // Two entries share the id_str "1", and the earlier one wins: "first", not "second".
  EXPECT_EQ(first->user()->legacy()->screenName(), "first");
  // The author is placed inside the tweet as well as beside it, so both ways of reading give the
  // same id.
  EXPECT_EQ(first->tweet()->core()->userResults()->result()->id(), "1");
  // A tweet whose author is unknown stays in the page. Its user is an empty record, not null, with
  // "" as rest id and no id_str.
  auto& orphan = page->data()->at(1);
  EXPECT_EQ(orphan->user()->restId(), "");
  EXPECT_FALSE(orphan->user()->legacy()->idStr());
  EXPECT_FALSE(page->cursor()->top());
  EXPECT_FALSE(page->cursor()->bottom());
  EXPECT_FALSE(page->raw());

  // globalObjects without tweets or users gives an empty page, not an exception.
  server.reply("/i/api/2/notifications/mentions.json",
               jsonReply(R"({"globalObjects":{},"timeline":{"id":"m","instructions":[]}})"));
  EXPECT_TRUE(run(client.getV20GetApi().getNotificationsMentions())->data()->empty());
}

TEST_F(Writes, UploadRequestsAndTheirDefaultHeaders) {
  server.reply(
      "/i/media/upload.json",
      jsonReply(
          R"({"media_id":99,"media_id_string":"99","media_key":"3_99","expires_after_secs":86400})"));
  auto media = client.getMediaApi();
  auto init = run(media.postMediaUploadByInit("TWEET_IMAGE", "image/png", 1234));
  ASSERT_TRUE(init.data());
  EXPECT_EQ(init.data()->mediaId(), 99);
  auto sent = server.requests().back();
  // The parameters travel in the URL, not in a body. The slash in image/png stays unescaped,
  // unlike the comma in the guide request.
  EXPECT_EQ(sent.target,
            "/i/media/upload.json?command=INIT&total_bytes=1234&media_type=image/"
            "png&media_category=TWEET_IMAGE");
  EXPECT_EQ(sent.header("origin"), server.baseUrl());
  EXPECT_EQ(sent.header("referer"), server.baseUrl());
  EXPECT_TRUE(sent.header("x-csrf-token"));

  server.reply("/i/media/upload.json", {204, {}, {}, "", "text/plain"});
  // The length is given because the data has a zero byte in the middle; made from the bare
  // literal, it would end after "abc". With 204 as the answer, the append reports true.
  EXPECT_TRUE(run(media.postMediaUploadByAppend(QByteArray("abc\0def", 7), "99", 2)));
  sent = server.requests().back();
  EXPECT_EQ(sent.target, "/i/media/upload.json?command=APPEND&media_id=99&segment_index=2");
  ASSERT_EQ(sent.parts.size(), 1u);
  EXPECT_EQ(sent.parts[0].name, "media");
  EXPECT_EQ(sent.parts[0].filename, "blob");
  EXPECT_EQ(sent.parts[0].contentType, "application/octet-stream");
  EXPECT_EQ(sent.parts[0].content, std::string("abc\0def", 7));
  // A 200 isn't taken as an accepted segment: the append returns false, without throwing.
  server.reply("/i/media/upload.json", {200, {}, {}, "", "text/plain"});
  EXPECT_FALSE(run(media.postMediaUploadByAppend("x", "99", 3)));

  // An empty JSON answer gives a response without data, whereas the incomplete record scripted
  // next makes the same call throw.
  server.reply("/i/media/upload.json", {200, {}, {}, "", "application/json"});
  EXPECT_FALSE(run(media.postMediaUploadByFINALIZE("99")).data());
  EXPECT_EQ(server.requests().back().target,
            "/i/media/upload.json?command=FINALIZE&media_id=99&allow_async=true");
  server.reply("/i/media/upload.json", jsonReply(R"({"media_id":99})"));
  EXPECT_THROW(run(media.postMediaUploadByFINALIZE("99")), http::HttpException);

  // Every later request of any group carries the default headers.
  server.reply(kHome, jsonReply(homeBody({}, "t", "b")));
  // Sent through the post group after the media calls, so it shows that the headers aren't tied to
  // the upload requests.
  run(client.getPostApi().postHomeTimeline(""));
  EXPECT_EQ(last(kHome).header("origin"), server.baseUrl());
  EXPECT_EQ(last(kHome).header("referer"), server.baseUrl());
}

// Makes a page whose script holds the state. The padding sits before the entities, so a reader has
// to get through it to reach user 5, whom the session names as well.
std::string homePage(const std::string& padding) {
  return "<html><script type=\"text/javascript\" charset=\"utf-8\" nonce=\"" + kNonce48 +
         "\">window.__INITIAL_STATE__={\"pad\":\"" + padding +
         R"(","entities":{"users":{"entities":{"5":{"id_str":"5","screen_name":"me","entities":{}}}}},)"
         R"("session":{"user_id":"5","country":"US","language":"en"}};window.__META_DATA__={"env":"prod"};)"
         "</script></html>";
}

TEST_F(Writes, HomePageScrapeOfSeveralMegabytes) {
  // 3 << 20 is 3,145,728 characters of padding, which puts the user's record more than three
  // million characters into the page.
  server.reply("/home", {200, {}, {}, homePage(std::string(3 << 20, 'p')), "text/html"});
  auto state = run(client.getInitialStateApi().getHome());
  ASSERT_TRUE(state->user());
  EXPECT_EQ(state->user()->screenName(), "me");
  EXPECT_EQ(cookiePieces(requestsTo(server, "/home").at(0)),
            (std::vector<std::string>{"auth_token=secretTok", "ct0=csrf123", "guest_id=v1_1"}));
  // A 200 that isn't the page fails with TypeError, while the 500 below fails with HttpException,
  // so callers can tell the two apart.
  server.reply("/home", {200, {}, {}, "{}", "application/json"});
  EXPECT_THROW(run(client.getInitialStateApi().getHome()), TypeError);
  server.reply("/home", {500, {}, {}, "", "text/html"});
  EXPECT_THROW(run(client.getInitialStateApi().getHome()), http::HttpException);
}

}  // namespace
