// A slow or hostile peer: an answer that trickles in forever, an upload the
// peer reads slowly, an answer larger than any the client takes.

#include "fake_server.h"
#include "manual_peer.h"
#include "platform/async/run_task.h"
#include "platform/http/http_client.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using namespace platform::http;
using plovix_test::ManualPeer;
using plovix_test::Running;

// One byte every four seconds keeps the idle timer of five seconds from
// firing; the answer's total deadline ends it all the same.
TEST(HttpLimits, AnswerTricklingInForeverMeetsItsDeadline) {
  ManualPeer peer;
  platform::VirtualClock clock;
  HttpClient client(HttpOptions{.receiveTimeout = 5s, .totalTimeout = 30s}, &clock);
  Request request;
  request.path = peer.url("/home");
  Running running(client.send(request));

  peer.socket();
  platform::waitUntil([&] { return peer.drain() > 0 || peer.received() > 0; });
  peer.write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100000\r\n\r\n");
  // Each byte that arrives arms the idle timer afresh.
  auto armed = [&] {
    const auto& delays = clock.requestedDelays();
    return std::count(delays.begin(), delays.end(), platform::Duration(5s));
  };
  for (int second = 0; second < 120 && !running.state->done; second += 4) {
    const auto before = armed();
    peer.write("x");
    platform::waitUntil([&] { return armed() > before || running.state->done; });
    clock.advance(4s);
    if (second + 4 < 30) {
      EXPECT_FALSE(running.state->done) << "after " << second + 4 << " s";
    }
  }
  platform::waitUntil([&] { return running.state->done; });
  const HttpException failure = running.failure();
  EXPECT_EQ(failure.kind(), HttpErrorKind::receiveTimeout);
  EXPECT_EQ(failure.message(), "the answer took too long");
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

// The peer reads a large upload only as the test lets it, far slower than
// the idle time-out of twenty seconds per step in all; every step moves the
// upload on, so it is never cut off, and the answer that follows arrives.
TEST(HttpLimits, SlowUploadThatMovesIsNotCutOff) {
  ManualPeer peer;
  platform::VirtualClock clock;
  HttpClient client(HttpOptions{.receiveTimeout = 20s, .totalTimeout = 30s}, &clock);
  const QByteArray chunk(24 * 1024 * 1024, 'u');
  qint64 sent = 0;
  Request request;
  request.method = "POST";
  request.path = peer.url("/media/upload");
  request.body = RequestBody::bytes(chunk, "application/octet-stream");
  request.onSendProgress = [&](qint64 done, qint64) { sent = done; };
  Running running(client.send(request));

  int steps = 0;
  while (sent < chunk.size()) {
    ASSERT_FALSE(running.state->done)
        << "cut off after " << steps << " steps, " << sent << " bytes sent";
    const qint64 before = sent;
    platform::waitUntil([&] {
      peer.drain();
      return sent > before;
    });
    clock.advance(15s);
    ++steps;
  }
  EXPECT_GT(steps, 3) << "the peer read too fast to show anything";
  platform::waitUntil([&] {
    peer.drain();
    return peer.received() >= chunk.size();
  });
  peer.write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok");
  platform::waitUntil([&] { return running.state->done; });
  ASSERT_FALSE(running.state->error) << running.failure().what();
  EXPECT_EQ(running.state->result->body, "ok");
}

// An answer over the cap fails as tooLarge, whether its length is announced
// or only found while it arrives; one within the cap reads as before.
TEST(HttpLimits, AnswerOverTheCapFailsCleanly) {
  plovix_test::FakeServer server;
  server.reply("/announced", {200, {}, {}, std::string(3 << 20, 'a')});
  server.reply("/fits", {200, {}, {}, std::string(1 << 20, 'f')});
  HttpClient client(HttpOptions{.baseUrl = QString::fromStdString(server.baseUrl()),
                                .maxResponseBytes = 1 << 20});
  try {
    platform::runTask(client.get("/announced"));
    ADD_FAILURE() << "an answer over the cap was read";
  } catch (const HttpException& e) {
    EXPECT_EQ(e.kind(), HttpErrorKind::tooLarge);
    EXPECT_FALSE(e.response());
  }
  EXPECT_EQ(platform::runTask(client.get("/fits")).body.size(), 1 << 20);

  // No length given: the answer runs until the peer closes.
  ManualPeer peer;
  client.options().baseUrl.clear();
  Running running(client.get(peer.url("/unannounced")));
  peer.socket();
  platform::waitUntil([&] { return peer.drain() > 0 || peer.received() > 0; });
  peer.write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
  const QByteArray piece(256 * 1024, 'b');
  for (int i = 0; i < 64 && !running.state->done; ++i) {
    peer.write(piece);
    platform::waitUntil([&] { return peer.socket().bytesToWrite() == 0 || running.state->done; });
  }
  platform::waitUntil([&] { return running.state->done; });
  EXPECT_EQ(running.failure().kind(), HttpErrorKind::tooLarge);
}

}  // namespace
