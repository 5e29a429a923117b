// The operations on the wire against the fake server: exact queries and
// bodies, the outcomes of odd answers, the REST calls and the upload.

#include "client_fixture.h"
#include "ketrion/auth/interceptors.h"
#include "ketrion/gen/get_defaults.h"
#include "ketrion/util/errors.h"
#include "ketrion_generated/model/create_tweet_response.h"
#include "ketrion_generated/model/delete_tweet_response.h"
#include "ketrion_generated/model/guide_response.h"
#include "ketrion_generated/model/media_upload_response.h"
#include "ketrion_generated/model/search_timeline_response.h"
#include "ketrion_generated/model/tweet.h"
#include "ketrion_generated/model/user.h"
#include "ketrion_generated/model/user_legacy.h"
#include "ketrion_generated/model/user_response.h"
#include "ketrion_generated/model/user_tweets_response.h"
#include "throws.h"

#include <QUrlQuery>

#include <functional>
#include <optional>

using namespace ketrion;
using namespace ketrion_test;
namespace http = platform::http;

namespace {

// The server picks its answer by path, so the id in here has to equal the query id of
// SearchTimeline in the bundled table. If the asset gets a new id, the replies scripted under this
// path are no longer found.
const std::string kSearchPath = "/i/api/graphql/BGd0T_j7oVwlW5U79tO_0A/SearchTimeline";

// A query parameter of a recorded target, decoded.
std::string param(const RecordedRequest& r, const std::string& key) {
  // A target without a question mark counts as an empty query. A missing key then reads as an
  // empty string, so the comparison in the test fails instead of substr throwing.
  auto at = r.target.find('?');
  QUrlQuery query(QString::fromStdString(at == std::string::npos ? "" : r.target.substr(at + 1)));
  // The encoder writes a space as a plus, which QUrlQuery leaves alone, so it is turned back after
  // decoding. A real plus, sent as %2B, would come out as a space too, so compare only values that
  // hold none.
  return query.queryItemValue(QString::fromStdString(key), QUrl::FullyDecoded)
      .replace('+', ' ')
      .toStdString();
}

// Runs the call and returns the HttpException it throws, so that a test can look at its kind,
// status, response and cause. An exception of another type passes through and fails the test by
// itself.
template <class F>
http::HttpException transportFailure(F&& call) {
  try {
    call();
  } catch (const http::HttpException& e) {
    return e;
  }
  // Reached only when the call returned normally. The failure is recorded first, and the throw
  // then ends the test, since there is no exception to return.
  ADD_FAILURE() << "no transport failure";
  throw std::logic_error("none");
}

// Gives each test a server and a client of its own. The order of the members matters: the client's
// initializer uses the server, so the server has to be constructed first, and it is then also
// destroyed last.
struct Client : ::testing::Test {
  FakeServer server;
  // The root answers are scripted before the client is built, so they are in place for the
  // requests that the build makes.
  KetrionClient client = [this] {
    scriptRoot(server, {});
    return buildClient(server);
  }();
};

TEST(ReadDefaults, FeatureTextsHoldTheirFlags) {
  const std::pair<char, size_t> counts[] = {{'A', 20}, {'B', 20}, {'C', 19}, {'D', 5},
                                            {'E', 24}, {'F', 18}, {'G', 20}, {'H', 18}};
  for (auto [set, n] : counts) {
    auto text = gen::featuresText(set);
    // One colon stands for one flag, which works because neither the names nor the true and false
    // values contain a colon. Set 'D', spelled out below, has five flags and so five colons.
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), ':')), n) << set;
    EXPECT_EQ(text.find(",\""), std::string::npos) << "one space after every comma";
  }
  EXPECT_EQ(
      gen::featuresText('D'),
      R"({"responsive_web_graphql_exclude_directive_enabled": true, "verified_phone_label_enabled": false, )"
      R"("responsive_web_graphql_timeline_navigation_enabled": true, )"
      R"("responsive_web_graphql_skip_user_profile_image_extensions_enabled": false, )"
      R"("blue_business_profile_image_shape_enabled": true})");
}

TEST_F(Client, GeneratedReadSendsItsDefaultsByteForByte) {
  // An empty body is enough here, as only the recorded request is looked at and the result is
  // thrown away.
  const ScriptedReply nullBody{200, {}, {}, "", "application/json"};
  server.reply("/i/api/graphql/q-1/UserByScreenName", nullBody);
  auto users = client.generated().getUserApi();
  (void)run(users.getUserByScreenName({.pathQueryId = "q-1"}));
  // The raw target is compared, not the decoded values, so key order and spacing count as well. A
  // colon with its space, for example, must arrive as %3A+ and not as %3A alone. Only the path id
  // was given, so everything after the question mark is a default.
  EXPECT_EQ(
      requestsTo(server, "/i/api/graphql/q-1/UserByScreenName").at(0).target,
      "/i/api/graphql/q-1/UserByScreenName?variables=%7B%22screen_name%22%3A+%22example%22%2C+"
      "%22withSafetyModeUserFields%22%3A+true%7D&features=%7B%22responsive_web_graphql_exclude_"
      "directive_"
      "enabled%22%3A+true%2C+%22verified_phone_label_enabled%22%3A+false%2C+%22responsive_web_"
      "graphql_"
      "timeline_navigation_enabled%22%3A+true%2C+%22responsive_web_graphql_skip_user_profile_image_"
      "extensions_enabled%22%3A+false%2C+%22blue_business_profile_image_shape_enabled%22%3A+true%"
      "7D");

  // Values given by the caller go out as they are, while fieldToggles, which is not given, still
  // gets its default.
  server.reply("/i/api/graphql/abc/SearchTimeline", nullBody);
  (void)run(client.generated().getTweetApi().getSearchTimeline(
      {.pathQueryId = "abc", .variables = "V", .features = "F"}));
  EXPECT_EQ(requestsTo(server, "/i/api/graphql/abc/SearchTimeline").at(0).target,
            "/i/api/graphql/abc/"
            "SearchTimeline?variables=V&features=F&fieldToggles=%7B%22withArticleRichContentState"
            "%22%3A+false%7D");
}

TEST_F(Client, CallersExtraReplacesTheSecurityList) {
  server.reply("/i/api/graphql/id/Likes", {200, {{"x-info", "i"}}, {}, "", "application/json"});
  QVariantMap extra;
  // An empty list under "secure" takes the place of the default one, so the interceptors find no
  // entry to turn into a header. The cookie does not depend on this list and is still sent.
  extra.insert(QStringLiteral("secure"), QVariant::fromValue(SecurityList{}));
  extra.insert(QStringLiteral("mine"), 1);
  auto response = run(client.generated().getTweetApi().getLikes(
      {.pathQueryId = "id", .options = {.extra = extra}}));
  auto r = requestsTo(server, "/i/api/graphql/id/Likes").at(0);
  EXPECT_FALSE(r.header("authorization"));
  EXPECT_FALSE(r.header("x-csrf-token"));
  EXPECT_TRUE(r.header("cookie"));
  // The caller's own key stays with the request and can be read back from the response.
  EXPECT_EQ(response.response->raw.request.extra.value(QStringLiteral("mine")).toInt(), 1);
  // A null body: no record, the real status and headers.
  EXPECT_FALSE(response.data());
  EXPECT_EQ(response.statusCode(), 200);
  // The reply spells the name "x-info", so this lookup also shows that case does not matter.
  EXPECT_EQ(response.headers().value("X-Info"), "i");
}

TEST_F(Client, SearchMergesTheStoredVariablesOnTheWire) {
  server.reply(kSearchPath,
               jsonReply(R"({"data":{"search_by_raw_query":{"search_timeline":{"timeline":)" +
                         homeBodyTimeline() + "}}}}"));
  auto page = run(client.getTweetApi().getSearchTimeline("cats & dogs", "Latest", ""));
  auto page2 = run(client.getTweetApi().getSearchTimeline("cats"));
  auto sent = requestsTo(server, kSearchPath);
  ASSERT_EQ(sent.size(), 2u);
  // The caller's values replace stored ones where they stand, and the cursor, which is not among
  // the stored keys, goes to the end. An empty cursor is still sent as an empty string. The second
  // search gives no cursor, so the key is absent, and its product is Top.
  EXPECT_EQ(
      param(sent[0], "variables"),
      R"({"rawQuery":"cats & dogs","count":20,"querySource":"typed_query","product":"Latest","cursor":""})");
  EXPECT_EQ(param(sent[1], "variables"),
            R"({"rawQuery":"cats","count":20,"querySource":"typed_query","product":"Top"})");
  // The expected text comes from the client's own table, so this check needs no change when the
  // features of the asset do.
  EXPECT_EQ(param(sent[0], "features"),
            client.placeholder().find("SearchTimeline")->find("features")->toJson());
  // The space after the colon shows that this is a fixed text sent as it stands: the variables,
  // which are written from a JSON value, have no such space.
  EXPECT_EQ(param(sent[0], "fieldToggles"), R"({"withArticleRichContentState": false})");

  ASSERT_EQ(page->data()->size(), 2u);
  EXPECT_EQ(page->cursor()->top()->value(), "t1");
  EXPECT_EQ(page->cursor()->bottom()->value(), "b1");
  EXPECT_EQ(page->header()->rateLimitRemaining(), 499);
  EXPECT_EQ(page->raw()->response()->statusCode(), 200);
  (void)page2;
}

TEST_F(Client, ReadVariablesTable) {
  // One answer for every path, so the cases need not spell out the query ids. An empty object is
  // enough for these reads to finish without an error.
  server.setFallback([](const RecordedRequest&) { return jsonReply("{}"); });
  struct Case {
    std::function<void()> call;
    std::string operation;
    std::string variables;
  };
  auto tweets = client.getTweetApi();
  auto users = client.getUserListApi();
  // Each row pairs a call with the operation in its path and the exact variables it must send.
  // Bookmarks without a cursor sends the key with null, unlike the search above, which leaves the
  // key out.
  const Case cases[] = {
      {[&] { (void)run(tweets.getBookmarks(std::nullopt)); }, "Bookmarks",
       R"({"count":40,"includePromotedContent":true,"cursor":null})"},
      {[&] { (void)run(tweets.getListsManagementPageTimeline()); }, "ListsManagementPageTimeline",
       R"({"count":100})"},
      {[&] { (void)run(tweets.getCombinedLists("7")); }, "CombinedLists",
       R"({"userId":"7","count":100})"},
      {[&] { (void)run(tweets.getTweetDetail("9")); }, "TweetDetail",
       R"({"focalTweetId":"9","with_rux_injections":false,"includePromotedContent":true,"withCommunity":true,)"
       R"("withQuickPromoteEligibilityTweetFields":true,"withBirdwatchNotes":true,"withVoice":true,"withV2Timeline":true})"},
      {[&] { (void)run(users.getListMembers("5")); }, "ListMembers",
       R"({"listId":"5","count":200,"withSafetyModeUserFields":true})"},
  };
  for (auto& c : cases) {
    EXPECT_NO_THROW(c.call()) << c.operation;
    // The calls run one after another, so the last recorded request belongs to the current case.
    auto sent = server.requests().back();
    EXPECT_NE(sent.path.find("/" + c.operation), std::string::npos);
    EXPECT_EQ(param(sent, "variables"), c.variables) << c.operation;
  }
}

TEST_F(Client, OddAnswersOfReads) {
  const std::string errorsOnly = R"({"errors":[{"message":"Rate limit exceeded","code":88}]})";
  // Errors only: the search and a user timeline fail with the service's own words.
  server.reply(kSearchPath, jsonReply(errorsOnly));
  server.reply("/i/api/graphql/eoJ5zbv51Z_KVl81v9PmLQ/UserTweets", jsonReply(errorsOnly));
  for (auto read : std::vector<std::function<void()>>{
           [&] { run(client.getTweetApi().getSearchTimeline("x")); },
           [&] { run(client.getTweetApi().getUserTweets("1", "")); }}) {
    // The HTTP exchange itself succeeded, so the status is 200 and the kind is unknown. What the
    // service said is found only in the cause.
    auto refused = transportFailure(read);
    EXPECT_EQ(refused.kind(), http::HttpErrorKind::unknown);
    EXPECT_EQ(refused.statusCode(), 200);
    // The cause is a stored exception, so it is thrown again inside the callable for throwsWith to
    // check its type and message.
    EXPECT_TRUE(throwsWith<ServiceError>([&] { std::rethrow_exception(refused.cause()); },
                                         "Rate limit exceeded"));
  }

  // An HTML answer fails with the answer attached; a 429 is the client's own failure.
  server.reply(kSearchPath, {200, serviceHeaders(), {}, "<html>busy</html>", "text/html"});
  auto html = transportFailure([&] { run(client.getTweetApi().getSearchTimeline("x")); });
  EXPECT_EQ(html.kind(), http::HttpErrorKind::unknown);
  EXPECT_EQ(html.response()->body, "<html>busy</html>");

  // The body holds the same errors as before, but now the status decides: the kind is badResponse.
  // Only the remaining count is overridden in the headers, so the reset time checked below is the
  // one serviceHeaders gives by default.
  server.reply(
      kSearchPath,
      {429, serviceHeaders({{"x-rate-limit-remaining", "0"}}), {}, errorsOnly, "application/json"});
  auto limited = transportFailure([&] { run(client.getTweetApi().getSearchTimeline("x")); });
  EXPECT_EQ(limited.kind(), http::HttpErrorKind::badResponse);
  EXPECT_EQ(limited.response()->headers.value("x-rate-limit-remaining"), QByteArray("0"));
  EXPECT_EQ(limited.response()->headers.value("x-rate-limit-reset"), QByteArray("1700000000"));

  // An empty body is a type error; followers without a user result a null-value error.
  server.reply(kSearchPath, {200, serviceHeaders(), {}, "", "application/json"});
  // This error and the null-value error below come out with their own types, not wrapped as the
  // cause of an HttpException.
  EXPECT_THROW(run(client.getTweetApi().getSearchTimeline("x")), TypeError);
  server.reply("/i/api/graphql/vJijlO_CM7dyGFNjDd7iqQ/Followers",
               jsonReply(R"({"data":{"user":{}}})"));
  EXPECT_THROW(run(client.getUserListApi().getFollowers("1", "")), NullValueError);
  // A page without the service headers fails on its digest.
  server.reply(kSearchPath, {200, {}, {}, "{}", "application/json"});
  EXPECT_THROW(run(client.getTweetApi().getSearchTimeline("x")), kg::NullFieldError);
}

// The answers of today's service to a read it could not serve: the errors
// stand for the data that did not come; beside data that reads they are dropped.
TEST_F(Client, ReadsAnsweredWithTheServicesErrors) {
  // A bare member without the outer braces, so that each case can join it with its own data. It
  // has two entries: the first must supply the message and the code, 29, and the second must show
  // up only in the full text of the exception.
  const std::string errors =
      R"("errors":[{"message":"Timeout: Unspecified","code":29,"kind":"Operational",)"
      R"("name":"TimeoutError","source":"Server","tracing":{"trace_id":"a1"}},)"
      R"({"message":"Second","code":7}])";
  const std::string userTweets = "/i/api/graphql/eoJ5zbv51Z_KVl81v9PmLQ/UserTweets";
  const std::string tweet = entry("tweet-1", itemContent(timelineTweet(result(tweetJson("1")))));
  // refused means a failure that carries a ServiceError, tweets means a page that reads normally,
  // and failsAsBefore means a failure without a ServiceError.
  enum class Outcome { refused, tweets, failsAsBefore };
  struct Case {
    std::string body;
    Outcome outcome;
  };
  // The first four cases have data with no timeline in it, from an empty user down to null. The
  // fifth has the same errors beside a readable timeline, and the tweets win. In the last one the
  // error list is empty, so there is no refusal to report.
  const Case cases[] = {
      {"{" + errors + R"(,"data":{"user":{}}})", Outcome::refused},
      {"{" + errors + R"(,"data":{"user":{"result":{"__typename":"User"}}}})", Outcome::refused},
      {"{" + errors + R"(,"data":{}})", Outcome::refused},
      {"{" + errors + R"(,"data":null})", Outcome::refused},
      {"{" + errors +
           R"(,"data":{"user":{"result":{"__typename":"User","timeline_v2":{"timeline":)" +
           timeline({addEntries({tweet})}) + "}}}}}",
       Outcome::tweets},
      {R"({"errors":[],"data":{"user":{}}})", Outcome::failsAsBefore},
  };
  // The service's refusal a failure carries, if any.
  auto refusalOf = [](std::exception_ptr failure) -> std::optional<ServiceError> {
    // The refusal may be the failure itself or the cause of an HttpException. Anything else, at
    // either level, ends as nullopt.
    try {
      std::rethrow_exception(failure);
    } catch (const ServiceError& e) {
      return e;
    } catch (const http::HttpException& e) {
      // The cause may be absent, and rethrowing a null exception_ptr is undefined, so this test
      // has to come first.
      if (!e.cause()) return std::nullopt;
      try {
        std::rethrow_exception(e.cause());
      } catch (const ServiceError& inner) {
        return inner;
      } catch (...) {
      }
    } catch (...) {
    }
    return std::nullopt;
  };
  // Each answer also padded past the size read on a worker: the same outcome.
  std::vector<Case> both(std::begin(cases), std::end(cases));
  // Leading spaces are legal in JSON, so the 40960 extra bytes change the size and nothing else.
  // The loop runs over the array and not over the vector it appends to, because push_back may move
  // the elements and break the iteration.
  for (const Case& c : cases) both.push_back({std::string(40 * 1024, ' ') + c.body, c.outcome});
  for (auto& c : both) {
    // Leaves the padding out of the trace and gives the size instead, which tells the two forms of
    // a case apart.
    SCOPED_TRACE(c.body.substr(c.body.find_first_not_of(' ')) + " of " +
                 std::to_string(c.body.size()) + " bytes");
    server.reply(userTweets, jsonReply(c.body));
    // The outcome is kept, not judged on the spot, because some cases must fail and one must
    // succeed.
    std::exception_ptr failure;
    std::shared_ptr<const TweetListApiUtilsResponse> page;
    try {
      page = run(client.getTweetApi().getUserTweets("1", ""));
    } catch (...) {
      failure = std::current_exception();
    }
    if (c.outcome == Outcome::tweets) {
      // If the read threw, the page is still null, and the test has to stop before it is used.
      ASSERT_TRUE(page);
      ASSERT_EQ(page->data()->size(), 1u);
      EXPECT_EQ((*page->data())[0]->tweet()->restId(), "1");
      continue;
    }
    ASSERT_TRUE(failure);
    auto refused = refusalOf(failure);
    if (c.outcome == Outcome::failsAsBefore) {
      EXPECT_FALSE(refused);
      continue;
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), "Timeout: Unspecified");
    EXPECT_EQ(refused->code(), 29);
    // The second error is not lost: the text of the exception names it too.
    EXPECT_NE(std::string(refused->what()).find("Second"), std::string::npos);
    // refusalOf also accepts a bare ServiceError, so this checks that the outer exception really
    // is an HttpException and that it keeps the true status.
    EXPECT_EQ(transportFailure([&] { std::rethrow_exception(failure); }).statusCode(), 200);
  }
  // The user lookup reads the same way.
  server.reply("/i/api/graphql/Gb-d6r0vxPOADdG62OEBpQ/UserByScreenName",
               jsonReply("{" + errors + R"(,"data":{}})"));
  auto lookup = transportFailure([&] { run(client.getUserApi().getUserByScreenName("x")); });
  EXPECT_TRUE(throwsWith<ServiceError>([&] { std::rethrow_exception(lookup.cause()); },
                                       "Timeout: Unspecified"));
}

TEST_F(Client, MissingTableEntryFailsBeforeSending) {
  auto factory = factoryFor(server);
  // This table has a single entry, and its query id is a number. It loads without complaint, so
  // the failures below come from the calls: Bookmarks and the favorite have no entry, which is a
  // null-value error, and Likes has an id of the wrong type, which is a type error.
  auto bare = run(factory.getClient2("ct0=a; auth_token=b", R"({"Likes":{"queryId":1}})"));
  // Counted after the client is built, so requests made by the build do not disturb the
  // comparison.
  const size_t before = server.requestCount();
  EXPECT_THROW(run(bare.getTweetApi().getBookmarks("")), NullValueError);
  EXPECT_THROW(run(bare.getTweetApi().getLikes("1", "")), TypeError);
  EXPECT_THROW(run(bare.getPostApi().postFavoriteTweet("1")), NullValueError);
  EXPECT_EQ(server.requestCount(), before);
  // A table that is not an object at all fails earlier, while the client is being made.
  EXPECT_TRUE(throwsWith<std::invalid_argument>(
      [&] { run(factory.getClient2("ct0=a; auth_token=b", "[1]")); },
      "the operation table must be a JSON object"));
}

}  // namespace
