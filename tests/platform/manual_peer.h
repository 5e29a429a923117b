#pragma once
// What the HTTP client's tests of slow, broken or hostile peers share: a
// peer that does exactly what the test says, and a request run in the
// background whose end the test waits for.

#include "platform/async/run_task.h"
#include "platform/http/http_exception.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace plovix_test {

// A peer on the test's own event loop that does exactly what the test says,
// byte by byte: nothing is read or written behind its back.
class ManualPeer {
 public:
  ManualPeer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      socket_ = server_.nextPendingConnection();
      // Reads stop here until the test takes bytes out, so a slow reader
      // holds the upload back.
      socket_->setReadBufferSize(64 * 1024);
    });
  }
  QString url(const char* path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }
  QTcpSocket& socket() {
    platform::waitUntil([this] { return socket_ != nullptr; });
    return *socket_;
  }
  void write(const QByteArray& bytes) {
    socket().write(bytes);
    socket().flush();
  }
  // Takes what has arrived so far and returns how much that was.
  qint64 drain() {
    const qint64 taken = socket().readAll().size();
    received_ += taken;
    return taken;
  }
  qint64 received() const { return received_; }

 private:
  QTcpServer server_;
  QTcpSocket* socket_ = nullptr;
  qint64 received_ = 0;
};

template <class T>
struct Running {
  std::shared_ptr<platform::detail::RunState<T>> state =
      std::make_shared<platform::detail::RunState<T>>();
  QCoro::Task<void> runner;
  explicit Running(QCoro::Task<T> task)
      : runner(platform::detail::runInto(std::move(task), state)) {}
  platform::http::HttpException failure() const {
    EXPECT_TRUE(state->done && state->error);
    try {
      if (state->error) std::rethrow_exception(state->error);
    } catch (const platform::http::HttpException& e) {
      return e;
    }
    throw std::logic_error("the request did not fail");
  }
};

}  // namespace plovix_test
