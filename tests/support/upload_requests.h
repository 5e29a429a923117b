#pragma once

// What a fake upload host was asked: a query value of a recorded request,
// and the chunked-upload requests of one command (INIT, APPEND, FINALIZE,
// STATUS); and a file to upload.

#include "fake_server.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUrlQuery>
#include <gtest/gtest.h>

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

// Writes a file of `size` bytes at `path`: the byte at offset i is i % 251,
// so each uploaded chunk shows where it was cut. Answers the path.
inline QString uploadFile(const QString& path, qint64 size) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  QByteArray bytes(size, '\0');
  for (qint64 i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  f.write(bytes);
  return path;
}

}  // namespace plovix_test
