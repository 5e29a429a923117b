/*
 * Runs an HTTP server on its own thread, so tests can script answers and inspect what a client
 * sent. Each request is recorded first, then answered from the script for its path, from the
 * fallback, or with 404. Server threads and the test share the records, scripts and flags under
 * one mutex, and a condition variable cuts delays short. The constructor returns only once the
 * server accepts connections; the destructor wakes delayed answers before it stops and joins the
 * thread.
 */
#include "fake_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace plovix_test {

namespace {
std::string lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 127 can be as plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}
}  // namespace

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
  auto it = headers.find(lower(name));
  if (it == headers.end()) return std::nullopt;
  return it->second;
}

struct FakeServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  mutable std::mutex mutex;
  std::condition_variable wake;
  // Never reset, so after releaseDelays() later requests are answered without their delay as well.
  bool released = false;
  bool stopping = false;
  std::vector<RecordedRequest> requests;
  std::map<std::string, std::deque<ScriptedReply>> scripts;
  std::function<ScriptedReply(const RecordedRequest&)> fallback;

  void handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest record;
    record.method = req.method;
    record.target = req.target;
    record.path = req.path;
    for (const auto& [name, value] : req.headers) record.headers.emplace(lower(name), value);
    record.body = req.body;
    for (const auto& [name, file] : req.files) {
      record.parts.push_back({file.name, file.filename, file.content_type, file.content});
    }
    ScriptedReply reply;
    {
      std::unique_lock lock(mutex);
      // Recorded before the delay, so a test can see a request whose answer is still held back.
      requests.push_back(record);
      auto it = scripts.find(req.path);
      if (it != scripts.end() && !it->second.empty()) {
        reply = it->second.front();
        // With replies A and B, the first request gets A and every later one B. An empty list
        // counts as no script.
        if (it->second.size() > 1) it->second.pop_front();
      } else if (fallback) {
        // The mutex is not recursive, so the fallback runs without it; otherwise a fallback that
        // calls requests() would deadlock.
        lock.unlock();
        reply = fallback(record);
        lock.lock();
      } else {
        reply.status = 404;
        reply.body = "no script for " + req.path;
      }
      if (reply.delay.count() > 0) {
        // Waiting releases the mutex, so other requests are served meanwhile.
        wake.wait_for(lock, reply.delay, [this] { return released || stopping; });
      }
    }
    res.status = reply.status;
    // Only a 206 answer is cut to the asked range, and only when the script
    // names no range of its own; any other carries its body whole, as a
    // real server sends it.
    bool ownRange = false;
    for (const auto& [name, value] : reply.headers) ownRange |= lower(name) == "content-range";
    if (reply.status != 206 || ownRange) const_cast<httplib::Request&>(req).ranges.clear();
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    for (const auto& cookie : reply.setCookies) res.set_header("Set-Cookie", cookie);
    if (!reply.body.empty() || reply.status != 204) res.set_content(reply.body, reply.contentType);
  }
};

FakeServer::FakeServer() : impl_(std::make_unique<Impl>()) {
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    impl_->handle(req, res);
  };
  const std::string any = R"(/.*)";
  impl_->server.Get(any, handler);
  impl_->server.Post(any, handler);
  impl_->server.Put(any, handler);
  impl_->server.Delete(any, handler);
  impl_->server.Patch(any, handler);
  impl_->server.Options(any, handler);
  impl_->server.set_keep_alive_max_count(100);
  // Binding happens before the thread starts, so the port is known and a failure can be thrown
  // from here.
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("cannot bind the fake server");
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  // stop() only works once the accept loop runs.
  while (!impl_->server.is_running()) std::this_thread::yield();
}

FakeServer::~FakeServer() {
  {
    std::lock_guard lock(impl_->mutex);
    // Set before stop(), or a handler in a long delay would hold up the shutdown.
    impl_->stopping = true;
  }
  impl_->wake.notify_all();
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

int FakeServer::port() const { return impl_->port; }

std::string FakeServer::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(impl_->port);
}

void FakeServer::script(const std::string& path, std::vector<ScriptedReply> replies) {
  std::lock_guard lock(impl_->mutex);
  // Replaces whatever was left of an earlier script for this path.
  impl_->scripts[path] = std::deque<ScriptedReply>(replies.begin(), replies.end());
}

void FakeServer::setFallback(std::function<ScriptedReply(const RecordedRequest&)> handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->fallback = std::move(handler);
}

std::vector<RecordedRequest> FakeServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

size_t FakeServer::requestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests.size();
}

void FakeServer::releaseDelays() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->released = true;
  }
  impl_->wake.notify_all();
}

}  // namespace plovix_test
