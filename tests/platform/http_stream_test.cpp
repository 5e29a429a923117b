// Answers streamed into a body sink (downloads): only the final, accepted
// answer reaches the sink; a stall, a broken transfer or a failed write
// fails the request.

#include "fake_server.h"
#include "manual_peer.h"
#include "platform/async/run_task.h"
#include "platform/http/http_client.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace platform::http;
using plovix_test::FakeServer;
using plovix_test::ManualPeer;
using plovix_test::Running;
using plovix_test::ScriptedReply;

// Keeps what it is given; refuses writes past `room` bytes, as a full disk.
class MemorySink final : public BodySink {
 public:
  explicit MemorySink(qint64 room = -1) : room_(room) {}
  bool open(const Response& head) override {
    heads.push_back(head.statusCode);
    return true;
  }
  bool write(const QByteArray& piece) override {
    if (room_ >= 0 && body.size() + piece.size() > room_) return false;
    body += piece;
    ++pieces;
    return true;
  }
  QString errorString() const override { return QStringLiteral("No space left on device"); }

  std::vector<int> heads;
  QByteArray body;
  int pieces = 0;

 private:
  qint64 room_;
};

Request streamed(const QString& url, std::shared_ptr<BodySink> sink) {
  Request request;
  request.path = url;
  request.bodySink = std::move(sink);
  return request;
}

TEST(HttpStream, OnlyTheFinalAcceptedAnswerReachesTheSink) {
  FakeServer server;
  const std::string file(300000, 'f');
  server.reply("/file", {200, {}, {}, file, "video/mp4"});
  server.reply("/moved", {302, {{"Location", "/file"}}, {}, "moved page"});
  server.reply("/gone", {404, {}, {}, "not found page"});
  server.reply("/to-file", {302, {{"Location", "file:///etc/passwd"}}, {}, ""});
  server.reply("/to-ftp", {302, {{"Location", "ftp://127.0.0.1/x"}}, {}, ""});
  HttpClient client;
  struct Case {
    const char* path;
    int status;  // of the answer that ends the request
    bool passes;
  };
  for (const Case& c :
       {Case{"/file", 200, true}, Case{"/moved", 200, true}, Case{"/gone", 404, false},
        Case{"/to-file", 302, false}, Case{"/to-ftp", 302, false}}) {
    SCOPED_TRACE(c.path);
    auto sink = std::make_shared<MemorySink>();
    const size_t before = server.requestCount();
    try {
      const Response response = platform::runTask(
          client.send(streamed(QString::fromStdString(server.url(c.path)), sink)));
      EXPECT_TRUE(c.passes);
      EXPECT_EQ(response.statusCode, c.status);
      EXPECT_TRUE(response.body.isEmpty());
      EXPECT_EQ(sink->heads, std::vector<int>{200});
      EXPECT_EQ(sink->body, QByteArray::fromStdString(file));
    } catch (const HttpException& e) {
      EXPECT_FALSE(c.passes);
      EXPECT_EQ(e.kind(), HttpErrorKind::badResponse);
      EXPECT_EQ(e.statusCode(), c.status);
      // A refused answer keeps its own body; the sink never hears of it.
      EXPECT_TRUE(sink->heads.empty());
      EXPECT_TRUE(sink->body.isEmpty());
    }
    // A redirect to another scheme is never followed.
    EXPECT_EQ(server.requestCount() - before, c.path == std::string("/moved") ? 2u : 1u);
  }
}

// A refused answer stays in memory, so it may not be large, even when the
// sink would take any size.
TEST(HttpStream, ALargeRefusedAnswerIsDroppedUnread) {
  FakeServer server;
  server.reply("/error", {500, {}, {}, std::string(4 << 20, 'e'), "text/html"});
  server.reply("/small-error", {416, {}, {}, "range not satisfiable", "text/html"});
  HttpClient client;
  auto sink = std::make_shared<MemorySink>();
  try {
    platform::runTask(client.send(streamed(QString::fromStdString(server.url("/error")), sink)));
    ADD_FAILURE() << "a refused answer passed";
  } catch (const HttpException& e) {
    EXPECT_EQ(e.kind(), HttpErrorKind::tooLarge);
  }
  try {
    platform::runTask(
        client.send(streamed(QString::fromStdString(server.url("/small-error")), sink)));
    ADD_FAILURE() << "a refused answer passed";
  } catch (const HttpException& e) {
    EXPECT_EQ(e.kind(), HttpErrorKind::badResponse);
    EXPECT_EQ(e.statusCode(), 416);
  }
  EXPECT_TRUE(sink->heads.empty());
}

// A body that stops coming half-way fails on the idle time-out of the
// clock; what came before stays with the sink.
TEST(HttpStream, AStallMidBodyTimesOutOnTheClock) {
  ManualPeer peer;
  platform::VirtualClock clock;
  HttpClient client(HttpOptions{.receiveTimeout = 30s}, &clock);
  auto sink = std::make_shared<MemorySink>();
  Running running(client.send(streamed(peer.url("/clip.mp4"), sink)));
  platform::waitUntil([&] { return peer.drain() > 0 || peer.received() > 0; });
  peer.write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
  peer.write(QByteArray(400, 'a'));
  platform::waitUntil([&] { return sink->body.size() == 400; });
  clock.advance(29s);
  EXPECT_FALSE(running.state->done);
  clock.advance(1s);
  platform::waitUntil([&] { return running.state->done; });
  EXPECT_EQ(running.failure().kind(), HttpErrorKind::receiveTimeout);
  EXPECT_EQ(sink->body, QByteArray(400, 'a'));
}

// A failed write stops the transfer and fails the request with the sink's
// reason and the answer's head.
TEST(HttpStream, AFailedWriteFailsTheRequest) {
  FakeServer server;
  server.reply("/big", {200, {}, {}, std::string(4 << 20, 'b'), "video/mp4"});
  HttpClient client;
  auto sink = std::make_shared<MemorySink>(1000);
  try {
    platform::runTask(client.send(streamed(QString::fromStdString(server.url("/big")), sink)));
    ADD_FAILURE() << "a failed write passed";
  } catch (const HttpException& e) {
    EXPECT_EQ(e.kind(), HttpErrorKind::unknown);
    EXPECT_EQ(e.message(), "No space left on device");
    EXPECT_EQ(e.statusCode(), 200);
  }
  EXPECT_LE(sink->body.size(), 1000);
}

// A peer that closes before the announced length is no answer, streamed
// or not.
TEST(HttpStream, AnAnswerCutOffBeforeItsEndFails) {
  for (const bool streaming : {true, false}) {
    SCOPED_TRACE(streaming ? "streamed" : "buffered");
    ManualPeer peer;
    HttpClient client;
    auto sink = std::make_shared<MemorySink>();
    Running running(client.send(streamed(peer.url("/clip.mp4"), streaming ? sink : nullptr)));
    platform::waitUntil([&] { return peer.drain() > 0 || peer.received() > 0; });
    peer.write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
    peer.write(QByteArray(400, 'a'));
    peer.socket().disconnectFromHost();
    platform::waitUntil([&] { return running.state->done; });
    EXPECT_EQ(running.failure().kind(), HttpErrorKind::connectionError);
  }
}

}  // namespace
