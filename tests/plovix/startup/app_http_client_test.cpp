/*
 * Checks what configureAppHttpClient makes of a plain client: how it treats redirects, which user
 * agent it sends and which failures it retries. Each test sets replies on a fake server, then asks
 * through statusOf, which runs the request against a virtual clock that records the retry waits.
 */
#include "captured_log.h"
#include "fake_server.h"
#include "platform/async/run_task.h"
#include "platform/http/http_client.h"
#include "plovix/global.h"
#include "run_advancing.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace platform::http;
using plovix_test::FakeServer;
using plovix_test::runAdvancing;

namespace {

class AppHttpClient : public ::testing::Test {
 protected:
  AppHttpClient() : client({QString::fromStdString(server.baseUrl())}, &clock) {
    plovix::configureAppHttpClient(client);
  }
  // A thrown HttpException comes back as its negated status: -404 means the client threw, 302 that
  // it returned the response.
  int statusOf(const char* path) {
    try {
      return runAdvancing(client.get(path), clock).statusCode;
    } catch (const HttpException& e) {
      failures.push_back(e);
      return -e.statusCode();
    }
  }

  // Server and clock are declared before the client, whose initialiser uses both; it is also
  // destroyed before them.
  FakeServer server;
  platform::VirtualClock clock;
  HttpClient client;
  std::vector<HttpException> failures;
  plovix_test::CapturedLog printed;
};

TEST_F(AppHttpClient, ARedirectGoesBackToTheCaller) {
  server.reply("/moved", {302, {{"Location", "/elsewhere"}}});
  server.reply("/elsewhere", {200});
  // Following the redirect would give 200 and a second request.
  EXPECT_EQ(statusOf("/moved"), 302);
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(AppHttpClient, SendsOnlyItsUserAgent) {
  server.reply("/info", {200});
  EXPECT_EQ(statusOf("/info"), 200);
  EXPECT_EQ(server.requests().at(0).header("user-agent"),
            "Mozilla/5.0 (Linux; Android 4.4.2; Nexus 4 Build/KOT49H) AppleWebKit/537.36 (KHTML, "
            "like Gecko) Chrome/73.0.3683.75 Mobile Safari/537.36");
}

TEST_F(AppHttpClient, A404FailsAtOnce) {
  server.reply("/gone", {404});
  EXPECT_EQ(statusOf("/gone"), -404);
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_TRUE(clock.requestedDelays().empty());
  ASSERT_EQ(failures.size(), 1u);
  ASSERT_TRUE(failures[0].response());  // the answer goes with the failure
}

TEST_F(AppHttpClient, A503IsRetriedThreeTimesOnTheClock) {
  server.reply("/busy", {503});
  EXPECT_EQ(statusOf("/busy"), -503);
  // The first try plus three retries.
  EXPECT_EQ(server.requestCount(), 4u);
  EXPECT_EQ(clock.requestedDelays(), (std::vector<platform::Duration>{1s, 2s, 3s}));
  EXPECT_EQ(printed.snapshot().size(), 3u);  // one line per retry

  // One 503, then 200: a single retry recovers.
  server.script("/flaky", {{503}, {200, {}, {}, "ok"}});
  EXPECT_EQ(statusOf("/flaky"), 200);
}

}  // namespace
