#pragma once
// A local HTTP server on 127.0.0.1 with an ephemeral port for networked
// tests. It records every request (method, raw target, headers, body,
// multipart parts) and answers with scripted replies: status, headers,
// Set-Cookie lines, body and an optional delay that ends early when the
// server stops or the test releases it.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plovix_test {

struct RecordedPart {
  std::string name;
  std::string filename;
  std::string contentType;
  std::string content;
};

struct RecordedRequest {
  std::string method;
  std::string target;  // raw, as sent: path and query, percent escapes kept
  std::string path;
  std::multimap<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::vector<RecordedPart> parts;

  // The first value of a header (name in any case), or nothing.
  std::optional<std::string> header(const std::string& name) const;
};

struct ScriptedReply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::string> setCookies;  // each a full Set-Cookie value
  std::string body;
  std::string contentType = "text/plain";
  std::chrono::milliseconds delay{0};  // waits before answering
};

class FakeServer {
 public:
  FakeServer();
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  int port() const;
  // "http://127.0.0.1:<port>"
  std::string baseUrl() const;
  std::string url(const std::string& path) const { return baseUrl() + path; }

  // Replies for a path (without query), used in order; the last one repeats.
  void script(const std::string& path, std::vector<ScriptedReply> replies);
  void reply(const std::string& path, ScriptedReply reply) { script(path, {std::move(reply)}); }
  // Answers every request that no script matches (default: 404).
  void setFallback(std::function<ScriptedReply(const RecordedRequest&)> handler);

  std::vector<RecordedRequest> requests() const;
  size_t requestCount() const;
  // Ends every delay now (answers go out at once).
  void releaseDelays();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plovix_test
