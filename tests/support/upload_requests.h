#pragma once

// What a fake upload host was asked: a query value of a recorded request,
// and the chunked-upload requests of one command (INIT, APPEND, FINALIZE,
// STATUS).

#include "fake_server.h"

#include <QString>
#include <QUrlQuery>

#include <string>
#include <vector>

namespace plovix_test {

inline QString queryValue(const RecordedRequest& r, const char* name) {
  const auto at = r.target.find('?');
  return QUrlQuery(QString::fromStdString(at == std::string::npos ? "" : r.target.substr(at + 1)))
      .queryItemValue(name);
}

inline std::vector<RecordedRequest> uploadRequests(const FakeServer& server, const char* command) {
  std::vector<RecordedRequest> out;
  for (const auto& r : server.requests())
    if (r.path == "/i/media/upload.json" && queryValue(r, "command") == command) out.push_back(r);
  return out;
}

}  // namespace plovix_test
