// The client build against the fake server: the root visits, the session
// cookies, and the headers each request carries on the wire.

#include "captured_log.h"
#include "client_fixture.h"
#include "ketrion/auth/interceptors.h"
#include "ketrion/util/errors.h"
#include "platform/async/clock.h"
#include "platform/http/http_exception.h"
#include "throws.h"

using namespace ketrion;
using namespace ketrion_test;
using plovix_test::CapturedLog;

namespace {

using Printed = CapturedLog;

// Sends one read request through the client and returns what the server saw.
RecordedRequest oneRead(FakeServer& server, const KetrionClient& client) {
  // The empty instruction list is enough for the read to succeed, so a test can look at the
  // request without scripting a timeline. The reply is set on each call, which lets one test read
  // several times from the same server.
  server.reply("/i/api/graphql/aqjes8lRHRFG0HUglVTfNg/Bookmarks",
               jsonReply(R"({"data":{"bookmark_timeline_v2":{"timeline":{"instructions":[]}}}})"));
  // The call blocks until the answer is in, so the request is recorded before it is looked up.
  // Taking the last match returns the newest read when the path was asked before.
  run(client.getTweetApi().getBookmarks(std::string()));
  return requestsTo(server, "/i/api/graphql/aqjes8lRHRFG0HUglVTfNg/Bookmarks").back();
}

// The names that turn up from more than one source are the point here. ct0 comes as a random
// value, from the server and from the session string, and the API request must carry only the
// session's csrf123. guest_id keeps the visit's v1_1 over the script's fromScript, "k=a=b" keeps
// its second equals sign, and attributes such as Max-Age are not sent. The session's lang=en does
// not reach the request either.
TEST(ClientBuild, RootVisitsCollectCookiesAndTheSessionCt0Wins) {
  FakeServer server;
  Printed printed;
  scriptRoot(server, {"gt=1234; Max-Age=9000; Path=/", "k=a=b; Path=/", "guest_id=fromScript"},
             {"guest_id=v1_1; Path=/", "ct0=fromServer; Path=/"});
  auto client = buildClient(server, "ct0=csrf123; auth_token=secretTok; lang=en");

  auto visits = requestsTo(server, "/");
  ASSERT_EQ(visits.size(), 2u);  // the 302 is accepted and not followed
  EXPECT_TRUE(requestsTo(server, "/elsewhere").empty());
  for (auto& v : visits) {
    EXPECT_EQ(v.header("user-agent"), Ketrion::kDefaultUserAgent);
    EXPECT_EQ(headerCount(v, "user-agent"), 1u);
  }
  // The second visit already carries the first visit's cookies and a random ct0.
  auto second = cookiePieces(visits[1]);
  // The three pieces are the random ct0, the server's ct0 and guest_id=v1_1. They are sorted, so
  // the indexes below need the random value to sort before "fromServer". Its piece is the 4
  // characters of "ct0=" and 32 of value.
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0].size(), 4u + 32u);
  EXPECT_EQ(second[0].substr(0, 4), "ct0=");
  EXPECT_EQ(second[1], "ct0=fromServer");

  auto sent = cookiePieces(oneRead(server, client));
  EXPECT_EQ(sent, (std::vector<std::string>{"auth_token=secretTok", "ct0=csrf123", "gt=1234",
                                            "guest_id=v1_1", "k=a=b"}));
  EXPECT_FALSE(printed.contains("getCookie by html"));
}

// A ct0 with a second equals sign, as in "ct0=a=b", counts as missing just like an absent one. The
// string without both cookies must be reported by the name auth_token. The request count at the
// end shows that the strings are checked before the root is visited.
TEST(ClientBuild, CookieStringsThatFailSendNothing) {
  FakeServer server;
  struct Case {
    const char* cookies;
    const char* names;
  } cases[] = {
      {"auth_token=t", "ct0"}, {"lang=en", "auth_token"}, {"auth_token=t; ct0=a=b", "ct0"}};
  for (auto& c : cases) {
    try {
      buildClient(server, c.cookies);
      // Reached only if the build did not throw. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << c.cookies;
    } catch (const NullValueError& e) {
      EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST(ClientBuild, UnreachableRootStillBuildsWithTheSessionCookies) {
  int closedPort = 0;
  {
    // The inner scope ends the server but keeps its port number, which gives an address where
    // nothing listens any more.
    FakeServer gone;
    closedPort = gone.port();
  }
  FakeServer api;
  Printed printed;
  auto factory = factoryFor(api);
  // Set before getClient2, because the root visits and the API base both come from this origin;
  // the other origins stay on the live server.
  factory.service.webOrigin = QStringLiteral("http://127.0.0.1:%1").arg(closedPort);
  auto client = run(factory.getClient2("ct0=c0; auth_token=t0", tableText()));
  // Requests go to the unreachable origin; point a copy of the chain's base at the live server.
  client.generated().httpClient().options().baseUrl = QString::fromStdString(api.url("/i/api"));
  EXPECT_EQ(printed.lines.size(), 1u);
  // This also rules out the cookie name in the log, since "ct0" itself contains "t0".
  EXPECT_FALSE(printed.contains("t0"));
  EXPECT_EQ(cookiePieces(oneRead(api, client)),
            (std::vector<std::string>{"auth_token=t0", "ct0=c0"}));
}

// Whoever asked for a client may go, with the clock its time-outs run on,
// while the root visit waits: the visit ends as cancelled and so does the
// build; no client is made on the clock that is gone.
TEST(ClientBuild, ABuildWhoseClockGoesEndsCancelled) {
  FakeServer server;
  ScriptedReply slow{200, {}, {}, "<html>late</html>", "text/html"};
  // Long enough that the visit is still waiting when the clock goes; releaseDelays ends the wait,
  // so the test does not take a minute.
  slow.delay = std::chrono::seconds(60);
  server.reply("/", slow);
  // Held by a unique_ptr so that the test can destroy it in mid-build, while the factory only has
  // the raw pointer.
  auto clock = std::make_unique<platform::VirtualClock>();
  auto factory = factoryFor(server);
  factory.clock = clock.get();
  auto state = std::make_shared<platform::detail::RunState<KetrionClient>>();
  // buildClient would block until the build ended. Started this way, the build runs on while the
  // test goes ahead, and its result or error lands in the shared state.
  auto runner =
      platform::detail::runInto(factory.getClient2("ct0=c0; auth_token=t0", tableText()), state);
  // Waiting for the first request makes sure the clock goes during the visit and not before it.
  // The held reply is released only after that, so the build resumes with its clock already gone.
  platform::waitUntil([&] { return server.requestCount() == 1; });
  clock.reset();
  server.releaseDelays();
  platform::waitUntil([&] { return state->done; });
  ASSERT_TRUE(state->error);
  try {
    std::rethrow_exception(state->error);
  } catch (const platform::http::HttpException& e) {
    EXPECT_EQ(e.kind(), platform::http::HttpErrorKind::cancel);
  }
  // Still one request: the cancelled first visit is not followed by the second.
  EXPECT_EQ(server.requestCount(), 1u);
}

// With no cookie script to read, guest_id can only come from the Set-Cookie header of the visit.
// The failed script read costs a log line, not the build.
TEST(ClientBuild, PageWithoutCookieScriptKeepsTheVisitCookies) {
  FakeServer server;
  server.script(
      "/", {ScriptedReply{200, {}, {"guest_id=g; Path=/"}, "<html>plain</html>", "text/html"}});
  Printed printed;
  auto client = buildClient(server);
  ASSERT_EQ(printed.lines.size(), 2u);
  EXPECT_EQ(printed.lines[0], "getCookie by html  error !!!!!!!!!!!!!!!!!!!!!!!!");
  EXPECT_EQ(cookiePieces(oneRead(server, client)),
            (std::vector<std::string>{"auth_token=secretTok", "ct0=csrf123", "guest_id=g"}));
}

// The script sets a cookie, but not gt, so no guest token exists and the auth type header must be
// there instead.
TEST(Headers, AuthenticatedRequestWithoutGuestToken) {
  FakeServer server;
  scriptRoot(server, {"other=1"});
  auto r = oneRead(server, buildClient(server));
  // The fake server percent-decodes header values: "%3D" arrives as "=".
  std::string token = ServiceSettings::kDefaultBearerToken;
  // Swaps the three characters of the first "%3D" for one "=". A default token without that
  // sequence would make replace throw, as find would return npos.
  token.replace(token.find("%3D"), 3, "=");
  EXPECT_EQ(r.header("authorization"), "Bearer " + token);
  EXPECT_EQ(r.header("x-csrf-token"), "csrf123");
  EXPECT_EQ(r.header("x-twitter-auth-type"), "OAuth2Session");
  EXPECT_FALSE(r.header("x-guest-token"));
  EXPECT_EQ(r.header("x-twitter-client-language"), "en");
  EXPECT_EQ(r.header("x-twitter-active-user"), "yes");
  EXPECT_EQ(r.header("user-agent"), Ketrion::kDefaultUserAgent);
  EXPECT_EQ(headerCount(r, "user-agent"), 1u);
  EXPECT_EQ(headerCount(r, "authorization"), 1u);
  EXPECT_FALSE(r.header("origin"));
}

// A gt cookie from the root page becomes x-guest-token and takes the place of x-twitter-auth-type.
// The second half hands ct0 over directly, a way in that accepts "left=right", which a cookie
// string may not hold, and the csrf header then carries only the part before the equals sign.
TEST(Headers, GuestTokenReplacesTheAuthTypeAndCsrfStopsAtEquals) {
  FakeServer server;
  scriptRoot(server, {"gt=777; Path=/"});
  auto guest = oneRead(server, buildClient(server));
  EXPECT_EQ(guest.header("x-guest-token"), "777");
  EXPECT_FALSE(guest.header("x-twitter-auth-type"));

  FakeServer other;
  scriptRoot(other, {});
  auto client = run(factoryFor(other).getClientFromCookies(tableText(), "tok", "left=right"));
  auto r = oneRead(other, client);
  EXPECT_EQ(r.header("x-csrf-token"), "left");
}

TEST(Headers, HomePageCarriesItsOwnAgentAndNoApiHeaders) {
  FakeServer server;
  scriptRoot(server, {});
  auto client = buildClient(server);
  server.reply("/home", {200, {}, {}, "<html></html>", "text/html"});
  // The empty page makes getHome throw, but only after the request went out, so its headers can
  // still be examined.
  EXPECT_TRUE(throwsWith<NullValueError>([&] { run(client.getInitialStateApi().getHome()); },
                                         "the page holds no initial-state script"));
  auto home = requestsTo(server, "/home").at(0);
  EXPECT_EQ(home.header("user-agent"), api::InitialStateApi::kUserAgent);
  EXPECT_EQ(headerCount(home, "user-agent"), 1u);
  EXPECT_FALSE(home.header("authorization"));
  EXPECT_FALSE(home.header("x-csrf-token"));
  EXPECT_FALSE(home.header("x-twitter-auth-type"));
  EXPECT_FALSE(home.header("x-twitter-client-language"));
  // The three are ct0 and auth_token from the session and guest_id from the first root visit.
  EXPECT_EQ(cookiePieces(home).size(), 3u);
}

// Runs without a server: the first part only sets keys on a client stripped of its interceptors,
// and the second feeds an interceptor by hand.
TEST(Headers, InterceptorTablesAndQueryKeys) {
  gen::KetrionGenerated bare(QStringLiteral("http://127.0.0.1:1/i/api"));
  bare.httpClient().interceptors().clear();
  bare.setApiKey("UserAgent", "x");  // no interceptor of that kind: nothing happens
  bare.setBearerAuth("BearerAuth", "y");

  platform::http::Request request;
  // "name" selects the entry in apiKeys, "keyName" is the parameter it is sent as, and "where"
  // puts it in the query, so K's value "v" must arrive there and not among the headers.
  setSecurity(request, {{{"type", "apiKey"}, {"name", "K"}, {"keyName", "k"}, {"where", "query"}}});
  ApiKeyAuthInterceptor keys;
  keys.apiKeys["K"] = "v";
  auto pass = [&keys](platform::http::Request r) {
    auto seen = std::make_shared<platform::http::Request>();
    platform::http::Next next =
        [seen](platform::http::Request in) -> QCoro::Task<platform::http::Response> {
      *seen = in;
      co_return platform::http::Response{};
    };
    run(keys.intercept(std::move(r), next));
    return *seen;
  };
  auto seen = pass(request);
  ASSERT_EQ(seen.query.size(), 1);
  EXPECT_EQ(seen.query[0].second, QStringLiteral("v"));
  EXPECT_TRUE(seen.headers.isEmpty());

  // Insert replaces the value stored under the key, so the interceptor finds a string where it
  // needs a list and must throw.
  request.extra.insert(QStringLiteral("secure"), QStringLiteral("not a list"));
  EXPECT_THROW(pass(request), TypeError);
}

TEST(ClientBuild, SettingsChooseTokenAndHostsAndTheLogKeepsNoSecret) {
  FakeServer server;
  scriptRoot(server, {"gt=55; Path=/"});
  auto service = localService(server);
  service.bearerToken = "settingsBearer42";
  service.shortLinkOrigin = QStringLiteral("http://127.0.0.1:1");
  // Capturing starts before the build, so the secrets are looked for in its output as well as in
  // that of the read.
  Printed log;
  auto client = run(Ketrion(service).getClient2("ct0=csrf123; auth_token=secretTok", tableText()));
  auto r = oneRead(server, client);
  EXPECT_EQ(r.header("authorization"), "Bearer settingsBearer42");
  EXPECT_EQ(client.service().shortLinkOrigin, service.shortLinkOrigin);
  EXPECT_EQ(client.service().videoOrigin, service.videoOrigin);
  // The request logger printed the read, and nothing secret with it.
  EXPECT_TRUE(log.contains("Bookmarks"));
  for (auto* secret : {"settingsBearer42", "secretTok", "csrf123"})
    EXPECT_FALSE(log.contains(secret)) << secret;
}

// The header is set after both groups were fetched, and the read then fetches its group anew. It
// arrives only because options() gives access to the shared client's own settings and not to a
// copy.
TEST(ClientBuild, GettersShareOneHttpClient) {
  FakeServer server;
  scriptRoot(server, {});
  auto client = buildClient(server);
  auto a = client.getTweetApi();
  auto b = client.getPostApi();
  (void)a;
  (void)b;
  // Default headers set through one client are seen by every group.
  client.generated().httpClient().options().headers.set("X-Probe", "1");
  EXPECT_EQ(oneRead(server, client).header("x-probe"), "1");
}

}  // namespace
