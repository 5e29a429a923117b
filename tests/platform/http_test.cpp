/*
 * Runs an HTTP client against local fake servers and checks both what the servers recorded and
 * what the caller got back. Most tests script replies on a FakeServer, point a client at its base
 * URL and run the returned task to its end; where retries pause, the task runs through
 * runAdvancing so that the virtual clock moves on. Time-out tests keep the task in hand instead:
 * they wait until the request has arrived and its timer is armed, and only then advance the clock.
 * Checks on recorded requests go by index, so they depend on the order in which a test sends them.
 */
#include "fake_server.h"
#include "output_capture.h"
#include "platform/async/run_task.h"
#include "platform/http/cookie_jar.h"
#include "platform/http/http_client.h"
#include "platform/http/request_logger.h"
#include "platform/http/retry_interceptor.h"
#include "platform/logging/logger.h"
#include "run_advancing.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace platform::http;
using plovix_test::FakeServer;
using plovix_test::runAdvancing;
using plovix_test::ScriptedReply;

QString q(const std::string& s) { return QString::fromStdString(s); }

// Runs the task to its end and returns the HttpException by value, so a test can look at it after
// the task is gone. A task that succeeds is recorded as a test failure, and the logic_error then
// leaves the test, since there is nothing to return. Exceptions of other types pass through.
HttpException expectFailure(QCoro::Task<Response> task) {
  try {
    platform::runTask(std::move(task));
  } catch (const HttpException& e) {
    return e;
  }
  ADD_FAILURE() << "the request did not fail";
  throw std::logic_error("no failure");
}

TEST(Http, QueryValuesArriveByteForByte) {
  FakeServer server;
  server.reply("/search", {});
  HttpClient client({q(server.baseUrl())});
  // A space goes out as +, so a real plus sign has to become %2B or the two would read the same.
  // The ü becomes its two UTF-8 bytes, %C3%BC. The raw target is compared, undecoded, and the name
  // x:y is escaped as well as the values.
  const QString value = QStringLiteral("& = + # space ü \" C++");
  platform::runTask(client.get("/search", {{"q", value}, {"x:y", "a/b"}}));
  const auto request = server.requests().at(0);
  EXPECT_EQ(request.target, "/search?q=%26+%3D+%2B+%23+space+%C3%BC+%22+C%2B%2B&x%3Ay=a%2Fb");
}

TEST(Http, PathsJoinTheBaseAndHeadersIgnoreCase) {
  FakeServer server;
  server.reply("/i/api/graphql/abc/Likes",
               {200, {{"X-Rate-Limit-Reset", "99"}}, {}, "{}", "application/json"});
  HttpOptions options;
  // The base has a path of its own. Resolving "/graphql/..." as an ordinary relative reference
  // would drop /i/api because of the leading slash; here the two are joined.
  options.baseUrl = q(server.url("/i/api"));
  options.headers.set("User-Agent", "default-agent");
  options.headers.set("x-twitter-client-language", "en");
  HttpClient client(options);
  Request request;
  request.path = "/graphql/abc/Likes";
  // Differs from the default only in case, and must replace it.
  request.headers.set("USER-AGENT", "own-agent");
  const Response response = platform::runTask(client.send(request));
  EXPECT_EQ(response.headers.value("x-rate-limit-reset"), QByteArray("99"));
  EXPECT_TRUE(response.isJson());
  const auto recorded = server.requests().at(0);
  EXPECT_EQ(recorded.target, "/i/api/graphql/abc/Likes");
  EXPECT_EQ(recorded.header("user-agent"), "own-agent");
  EXPECT_EQ(recorded.header("X-Twitter-Client-Language"), "en");
}

// A line break in a header value would start a header of its own: the
// request is refused before anything is sent, whichever place the header
// came from, and the error names no value.
TEST(Http, AHeaderValueWithALineBreakIsRefused) {
  FakeServer server;
  server.reply("/x", {});
  // Covers CR LF, each of the two alone, NUL, DEL and another control character. The NUL value
  // needs its explicit length of 3, as it would otherwise end after the "a".
  const QByteArray bad[] = {"ct0=X\r\nX-Injected: yes", "a\nb",  "a\rb",
                            QByteArray("a\0b", 3),      "a\x7f", "a\x01"};
  for (const QByteArray& value : bad) {
    SCOPED_TRACE(value.toStdString());
    for (const bool asDefault : {false, true}) {
      HttpOptions options{q(server.baseUrl())};
      if (asDefault) options.headers.set("x-csrf-token", value);
      HttpClient client(options);
      Request request;
      request.path = "/x";
      if (!asDefault) request.headers.set("cookie", value);
      const HttpException e = expectFailure(client.send(request));
      // The first value holds this word, so an error text that quoted the value would show it.
      EXPECT_EQ(QString(e.what()).indexOf("Injected"), -1);
    }
  }
  // The path has a reply ready, so an empty list means the refusal came before sending and not
  // from the server.
  EXPECT_TRUE(server.requests().empty());
  // A tab is allowed in a value.
  HttpClient client({q(server.baseUrl())});
  Request request;
  request.path = "/x";
  request.headers.set("x-tabbed", "a\tb");
  platform::runTask(client.send(request));
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(Http, StatusCheckAndErrorKinds) {
  FakeServer server;
  server.reply("/missing", {404, {{"x-info", "gone"}}, {}, "not here"});
  server.reply("/moved", {302, {{"Location", "/elsewhere"}}});
  HttpClient client({q(server.baseUrl())});
  const HttpException e = expectFailure(client.get("/missing"));
  EXPECT_EQ(e.kind(), HttpErrorKind::badResponse);
  EXPECT_EQ(e.statusCode(), 404);
  EXPECT_EQ(e.response()->headers.value("X-Info"), QByteArray("gone"));
  EXPECT_EQ(e.response()->body, "not here");

  // 200 to 399 accepted and redirects returned as they are.
  Request request;
  request.path = "/moved";
  // Both settings matter: this one keeps the client from going on to /elsewhere, and the status
  // check below accepts the 302, which otherwise ends as a failure, as with the refused redirects
  // in the next test.
  request.followRedirects = false;
  request.validateStatus = [](int status) { return status >= 200 && status <= 399; };
  EXPECT_EQ(platform::runTask(client.send(request)).statusCode, 302);

  // Nobody listens on a port that was just closed.
  int closedPort = 0;
  {
    // The port is read while the server lives; the end of the block closes it before the client
    // connects.
    FakeServer gone;
    closedPort = gone.port();
  }
  HttpClient nowhere({QStringLiteral("http://127.0.0.1:%1").arg(closedPort)});
  EXPECT_EQ(expectFailure(nowhere.get("/")).kind(), HttpErrorKind::connectionError);
  // Only web addresses are requested.
  HttpClient bare;
  // With no base URL the whole address is the path. The refusal has kind unknown, which the retry
  // rules below count as not worth repeating.
  EXPECT_EQ(expectFailure(bare.get("file:///etc/passwd")).kind(), HttpErrorKind::unknown);
}

TEST(Http, RedirectsWithCredentialsStayWithinTheOrigin) {
  // The two servers listen on different ports, which is enough to make them different origins.
  FakeServer origin;
  FakeServer other;
  other.reply("/landing", {200, {}, {}, "other"});
  origin.reply("/same", {302, {{"Location", "/final"}}});
  origin.reply("/final", {200, {}, {}, "final"});
  origin.reply("/away", {302, {{"Location", other.url("/landing")}}});
  HttpClient client({q(origin.baseUrl())});

  Headers withCookie;
  withCookie.set("Cookie", "auth_token=secret");
  const Response same = platform::runTask(client.get("/same", {}, withCookie));
  EXPECT_EQ(same.body, "final");
  // The answer is the final one; the hop that led to it is kept in the list of redirects.
  ASSERT_EQ(same.redirects.size(), 1u);
  EXPECT_EQ(same.redirects[0].statusCode, 302);

  // The 302 itself becomes the failure, and the count of zero shows that the cookie never reached
  // the other server. A bearer token is held to the same rule.
  const HttpException refused = expectFailure(client.get("/away", {}, withCookie));
  EXPECT_EQ(refused.statusCode(), 302);
  EXPECT_EQ(other.requestCount(), 0u);

  Headers withBearer;
  withBearer.set("authorization", "Bearer t");
  EXPECT_EQ(expectFailure(client.get("/away", {}, withBearer)).statusCode(), 302);
  EXPECT_EQ(other.requestCount(), 0u);

  // Without credentials the redirect is followed across origins.
  EXPECT_EQ(platform::runTask(client.get("/away")).body, "other");
  EXPECT_EQ(other.requestCount(), 1u);
}

// A server that answers one path only after a minute, and a client that
// gives up earlier on the virtual clock.
struct StalledServer {
  // The order of the members matters: the client is destroyed first, while the clock it was given
  // a pointer to still exists. The structured bindings in the tests also follow this order.
  FakeServer server;
  platform::VirtualClock clock;
  HttpClient client;
  StalledServer(const std::string& path, platform::Duration receiveTimeout)
      : client(HttpOptions{.receiveTimeout = receiveTimeout}, &clock) {
    server.reply(path, {200, {}, {}, "late", "text/plain", 60s});
    // The base URL is set through the client's live options, so it holds for requests sent after
    // this point.
    client.options().baseUrl = q(server.baseUrl());
  }
  // Lets go of held-back answers before the members are destroyed, as a destructor's body runs
  // ahead of theirs.
  ~StalledServer() { server.releaseDelays(); }
};

TEST(Http, TimeOutIsNotACancel) {
  StalledServer stalled("/slow", 20s);
  auto& [server, clock, client] = stalled;

  auto timed = client.get("/slow");
  // Both conditions are needed: a clock advanced before the timer is armed would not count towards
  // the time-out. From here 19 s leave the request open and one more second makes the 20.
  platform::waitUntil([&] { return server.requestCount() == 1 && clock.pendingTimers() == 1; });
  clock.advance(19s);
  EXPECT_FALSE(timed.isReady());
  clock.advance(1s);
  const HttpException timeout = expectFailure(std::move(timed));
  EXPECT_EQ(timeout.kind(), HttpErrorKind::receiveTimeout);
  EXPECT_TRUE(timeout.isTimeout());

  auto token = std::make_shared<CancelToken>();
  Request request;
  request.path = "/slow";
  request.cancelToken = token;
  auto cancelled = client.send(request);
  // The count is 2 because the timed-out request was the first. The clock stands still from here
  // on, so only the token can end this one.
  platform::waitUntil([&] { return server.requestCount() == 2; });
  token->cancel();
  const HttpException cancel = expectFailure(std::move(cancelled));
  EXPECT_EQ(cancel.kind(), HttpErrorKind::cancel);
  EXPECT_FALSE(cancel.isTimeout());
}

// The owner of a client (an API client rebuilt for a new login record, a
// coroutine that made its own) may drop it, or its clock, while a request
// is on the way: the answer that arrives later touches neither, nor the
// caller's callbacks, and the request ends as cancelled.
TEST(Http, RequestsEndWithTheirClientOrItsClock) {
  struct Case {
    const char* what;
    bool dropClient;
    bool dropClock;
  };
  for (const Case& c : {Case{"both go", true, true}, Case{"the client goes", true, false},
                        Case{"the clock goes, the client stays", false, true}}) {
    SCOPED_TRACE(c.what);
    FakeServer server;
    server.reply("/slow", {200, {}, {}, std::string(100000, 'x'), "text/plain", 60s});
    // Clock and client are held by pointer so that each can be dropped on its own in the middle of
    // a request.
    auto clock = std::make_unique<platform::VirtualClock>();
    auto client = std::make_unique<HttpClient>(
        HttpOptions{.baseUrl = q(server.baseUrl()), .receiveTimeout = 20s}, clock.get());
    // Shared with the callback, so the counter stays valid whenever the callback might run.
    auto progress = std::make_shared<int>(0);
    Request request;
    request.path = "/slow";
    request.onReceiveProgress = [progress](qint64, qint64) { ++*progress; };
    auto state = std::make_shared<platform::detail::RunState<Response>>();
    // Running into a state object returns control while the request is open; runTask would hold
    // the test here until the end.
    auto runner = platform::detail::runInto(client->send(request), state);
    platform::waitUntil([&] { return server.requestCount() == 1 && clock->pendingTimers() == 1; });

    if (c.dropClient) client.reset();
    if (c.dropClock) clock.reset();
    // The answer is released only after the drop, so it arrives when the client, the clock or both
    // are gone.
    server.releaseDelays();
    platform::waitUntil([&] { return state->done; });
    // Has to be an ASSERT: rethrowing a null exception pointer is undefined.
    ASSERT_TRUE(state->error);
    try {
      std::rethrow_exception(state->error);
    } catch (const HttpException& e) {
      EXPECT_EQ(e.kind(), HttpErrorKind::cancel);
    }
    EXPECT_EQ(*progress, 0);
    // Where the clock outlives the client, the request must have taken its timer off it.
    if (clock) {
      EXPECT_EQ(clock->pendingTimers(), 0u);
    }
  }
}

TEST(Http, RetriesListedStatusesWithPausesOnTheClock) {
  FakeServer server;
  // Replies are served in order: three 503 answers and then the 200 make four requests, with
  // pauses of 1 + 2 + 3 = 6 s between them and one printed line per retry.
  server.script("/flaky", {{503}, {503}, {503}, {200, {}, {}, "ok"}});
  server.reply("/missing", {404});
  platform::VirtualClock clock;
  HttpClient client({q(server.baseUrl())}, &clock);
  std::vector<QString> printed;
  client.interceptors().push_back(std::make_shared<RetryInterceptor>(
      clock, RetryOptions{3, {1s, 2s, 3s}, RetryOptions().statuses, [&](const QString& l) {
                            printed.push_back(l);
                          }}));

  EXPECT_EQ(runAdvancing(client.get("/flaky"), clock).body, "ok");
  EXPECT_EQ(server.requestCount(), 4u);
  // The list holds the pauses alone, so this client, with its default options, arms no time-out on
  // the clock.
  EXPECT_EQ(clock.requestedDelays(), (std::vector<platform::Duration>{1s, 2s, 3s}));
  EXPECT_EQ(clock.elapsed(), 6s);
  EXPECT_EQ(printed.size(), 3u);

  // Not a listed status: one request, no pause.
  EXPECT_THROW(runAdvancing(client.get("/missing"), clock), HttpException);
  EXPECT_EQ(server.requestCount(), 5u);
  EXPECT_EQ(clock.requestedDelays().size(), 3u);

  // Still failing after three retries: the last failure reaches the caller.
  server.script("/down", {{503}});
  try {
    runAdvancing(client.get("/down"), clock);
    ADD_FAILURE();
  } catch (const HttpException& e) {
    EXPECT_EQ(e.statusCode(), 503);
  }
  EXPECT_EQ(server.requestCount(), 9u);
}

TEST(Http, RetriesOnlyWhatIsSafeToRepeatOrWasNotDone) {
  platform::VirtualClock clock;
  // The decision is asked for directly, without a client or server. Time-outs and lost connections
  // are repeated for GET and HEAD in either case of letters, but not for POST or DELETE, which the
  // server may already have carried out. A 429 or 503 says the work was not done, so even POST and
  // PUT are repeated; a 502 does not say so, and only the GET is.
  RetryInterceptor retry(clock);
  struct Case {
    const char* method;
    HttpErrorKind kind;
    int status;
    bool retried;
  } cases[] = {
      {"GET", HttpErrorKind::receiveTimeout, 0, true},
      {"HEAD", HttpErrorKind::connectionTimeout, 0, true},
      {"get", HttpErrorKind::connectionError, 0, true},
      {"POST", HttpErrorKind::receiveTimeout, 0, false},
      {"POST", HttpErrorKind::connectionTimeout, 0, false},
      {"DELETE", HttpErrorKind::connectionError, 0, false},
      {"GET", HttpErrorKind::badResponse, 502, true},
      {"POST", HttpErrorKind::badResponse, 502, false},
      {"POST", HttpErrorKind::badResponse, 429, true},
      {"PUT", HttpErrorKind::badResponse, 503, true},
      {"GET", HttpErrorKind::badResponse, 404, false},
      {"GET", HttpErrorKind::cancel, 0, false},
      {"GET", HttpErrorKind::parse, 200, false},
      {"GET", HttpErrorKind::unknown, 0, false},  // refused scheme, too many redirects
  };
  for (const auto& c : cases) {
    Request r;
    r.method = c.method;
    std::optional<Response> response;
    // A status of 0 in the table means that no answer came, so the exception carries none.
    if (c.status) response = Response{r, c.status};
    EXPECT_EQ(retry.shouldRetry(HttpException(c.kind, "", r, response)), c.retried)
        << c.method << " " << errorKindName(c.kind).toStdString() << " " << c.status;
  }
  // 503 only while the configured list holds it.
  RetryInterceptor without503(clock, RetryOptions{.statuses = {429}});
  Request post;
  post.method = "POST";
  EXPECT_FALSE(without503.shouldRetry(
      HttpException(HttpErrorKind::badResponse, "", post, Response{post, 503})));
}

TEST(Http, PostThatTimesOutIsSentOnceAndARefusedSchemeNever) {
  StalledServer stalled("/tweet", 5s);
  auto& [server, clock, client] = stalled;
  std::vector<QString> printed;
  client.interceptors().push_back(std::make_shared<RetryInterceptor>(
      clock, RetryOptions{.print = [&](const QString& l) { printed.push_back(l); }}));

  auto posted = client.post("/tweet", RequestBody::text("hello"));
  platform::waitUntil([&] { return server.requestCount() == 1 && clock.pendingTimers() == 1; });
  // The time-out strikes after the server has the POST, so a second send could post twice. One
  // request and no printed line show that no retry was begun.
  clock.advance(5s);
  EXPECT_EQ(expectFailure(std::move(posted)).kind(), HttpErrorKind::receiveTimeout);
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_TRUE(printed.empty());

  HttpClient bare({}, &clock);
  // Copies the list of shared pointers, so the same retry interceptor, printing into the same
  // vector, serves both clients.
  bare.interceptors() = client.interceptors();
  EXPECT_EQ(expectFailure(bare.get("file:///etc/passwd")).message(),
            "only http and https addresses are requested");
  EXPECT_TRUE(printed.empty());
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(Http, MultipartFormAndJsonBodies) {
  FakeServer server;
  server.reply("/upload", {204});
  server.reply("/form", {});
  server.reply("/json", {});
  HttpClient client({q(server.baseUrl())});

  // The bytes are chosen to upset a careless encoder: a NUL, a byte that is not valid UTF-8, and a
  // line break followed by dashes like a boundary. The length must be given because of the leading
  // NUL; 29 is the 28 characters written plus the literal's closing NUL.
  const QByteArray chunk("\x00\x01\xff binary\r\n--not-a-boundary", 29);
  FormData data;
  data.fields = {{"command", "APPEND"}};
  data.files = {{"media", MultipartFile{chunk, "blob"}}};
  const Response uploaded = platform::runTask(client.post("/upload", RequestBody::multipart(data)));
  EXPECT_EQ(uploaded.statusCode, 204);
  const auto upload = server.requests().at(0);
  // The boundary is not known beforehand, so only the start is compared: rfind from position 0
  // gives 0 for a matching prefix, and a missing header fails the check.
  EXPECT_EQ(upload.header("content-type").value_or("").rfind("multipart/form-data; boundary=", 0),
            0u);
  ASSERT_EQ(upload.parts.size(), 2u);
  // Looks the file part up by name, so the test does not depend on the order of the parts.
  const auto& file = upload.parts[0].name == "media" ? upload.parts[0] : upload.parts[1];
  EXPECT_EQ(file.filename, "blob");
  EXPECT_EQ(file.contentType, "application/octet-stream");
  EXPECT_EQ(file.content, chunk.toStdString());

  platform::runTask(
      client.post("/form", RequestBody::form({{"user_id", "12"}, {"note", "a b&c"}})));
  EXPECT_EQ(server.requests().at(1).body, "user_id=12&note=a+b%26c");
  EXPECT_EQ(server.requests().at(1).header("content-type"), "application/x-www-form-urlencoded");

  platform::runTask(client.post("/json", RequestBody::json(R"({"b":1,"a":2})")));
  // The text is sent as given, with its keys neither sorted nor reformatted.
  EXPECT_EQ(server.requests().at(2).body, R"({"b":1,"a":2})");
  EXPECT_EQ(server.requests().at(2).header("content-type"), "application/json");
}

// Logs each hook it passes through and adds its name to the x-order header, so the order can be
// read both in the test and from what the server received. The log is not owned and must be alive
// while requests run.
class Recording final : public Interceptor {
 public:
  Recording(QString name, std::vector<QString>* log) : name_(std::move(name)), log_(log) {}

 protected:
  void onRequest(Request& request) override {
    log_->push_back("request " + name_);
    // Adds to what earlier interceptors left; setting the name alone would show only the last one.
    request.headers.set("x-order", request.headers.value("x-order").value_or("") + name_.toUtf8());
  }
  void onResponse(Response&) override { log_->push_back("response " + name_); }
  void onError(const HttpException&) override { log_->push_back("error " + name_); }

 private:
  QString name_;
  std::vector<QString>* log_;
};

TEST(Http, InterceptorsRunInChainOrder) {
  FakeServer server;
  server.reply("/", {});
  server.reply("/bad", {500});
  HttpClient client({q(server.baseUrl())});
  std::vector<QString> log;
  // The first one pushed is the outermost: requests go a, b, c, while answers and errors come back
  // c, b, a.
  for (const char* name : {"a", "b", "c"})
    client.interceptors().push_back(std::make_shared<Recording>(name, &log));
  platform::runTask(client.get("/"));
  EXPECT_EQ(server.requests().at(0).header("x-order"), "abc");
  EXPECT_EQ(log, (std::vector<QString>{"request a", "request b", "request c", "response c",
                                       "response b", "response a"}));
  log.clear();
  expectFailure(client.get("/bad"));
  EXPECT_EQ(log, (std::vector<QString>{"request a", "request b", "request c", "error c", "error b",
                                       "error a"}));
}

TEST(Http, EachClientKeepsItsOwnCookies) {
  FakeServer server;
  server.reply("/login", {200, {}, {"ct0=abc; Path=/", "auth_token=tok; Path=/; HttpOnly"}});
  server.reply("/home", {});
  HttpClient first({q(server.baseUrl())});
  HttpClient second({q(server.baseUrl())});
  auto jar = std::make_shared<CookieJar>();
  first.interceptors().push_back(std::make_shared<CookieManager>(jar));
  second.interceptors().push_back(std::make_shared<CookieManager>(std::make_shared<CookieJar>()));

  // The login goes out with an empty jar and fills it; the next request sends both cookies.
  // HttpOnly hides a cookie from scripts, not from the server. The second client calls the same
  // server and must still send none.
  platform::runTask(first.get("/login"));
  platform::runTask(first.get("/home"));
  platform::runTask(second.get("/home"));
  const auto requests = server.requests();
  EXPECT_FALSE(requests.at(0).header("cookie"));
  EXPECT_EQ(requests.at(1).header("cookie"), "ct0=abc; auth_token=tok");
  EXPECT_FALSE(requests.at(2).header("cookie"));
  EXPECT_EQ(jar->all().size(), 2);
}

TEST(Http, NoSecretReachesLogsOrOutput) {
  const QByteArray cookieValue = "cookie-secret-4711";
  const QByteArray bearer = "bearer-secret-0815";
  const QByteArray csrf = "csrf-secret-1234";
  FakeServer server;
  // The csrf value also comes back as a cookie, so it has to be hidden in answers as well as in
  // requests.
  server.reply("/api", {200, {}, {"ct0=" + csrf.toStdString() + "; Path=/"}});
  // The 503 brings the retry interceptor into play, and the 401 still fails the request, so its
  // exception can be logged below.
  server.script("/fail", {{503}, {401}});

  std::vector<QString> records;
  // Collects the error text along with the message, since a secret could leak through either.
  auto sub = platform::Logger::root().onRecord(
      [&](const platform::LogRecord& r) { records.push_back(r.message + " " + r.errorText); });
  plovix_test::OutputCapture capture;
  {
    platform::VirtualClock clock;
    HttpClient client({q(server.baseUrl())}, &clock);
    auto jar = std::make_shared<CookieJar>();
    jar->saveFromResponse(QUrl(q(server.baseUrl())),
                          QNetworkCookie::parseCookies("auth_token=" + cookieValue));
    client.options().headers.set("Authorization", "Bearer " + bearer);
    client.options().headers.set("x-csrf-token", csrf);
    // Added ahead of the logger, so by chain order the logger runs on requests after the cookie
    // manager has.
    client.interceptors().push_back(std::make_shared<CookieManager>(jar));
    client.interceptors().push_back(
        std::make_shared<RequestLogger>(RequestLoggerOptions{true, true, true}));
    client.interceptors().push_back(std::make_shared<RetryInterceptor>(clock));
    runAdvancing(client.get("/api"), clock);
    try {
      runAdvancing(client.get("/fail"), clock);
    } catch (const HttpException& e) {
      // Logs the failure both as an exception object and as plain text, as callers might do
      // either.
      platform::Logger::get("Authentication").severe("request failed", std::current_exception());
      platform::Logger::get("Authentication").info(QString::fromUtf8(e.what()));
    }
  }
  const QByteArray output = capture.text();
  // The requests did carry the secrets...
  const auto sent = server.requests().at(0);
  // Without this the checks below would also pass if the secrets had never been sent; the next two
  // likewise show that the logger did write and did redact.
  EXPECT_NE(sent.header("cookie").value_or("").find(cookieValue.toStdString()), std::string::npos);
  EXPECT_TRUE(output.contains("Request"));
  EXPECT_TRUE(output.contains("<redacted>"));
  // ...and none of them reached the output or a log record.
  for (const QByteArray& secret : {cookieValue, bearer, csrf}) {
    EXPECT_FALSE(output.contains(secret)) << secret.toStdString();
    for (const QString& record : records) EXPECT_FALSE(record.contains(QString::fromUtf8(secret)));
  }
}

}  // namespace
