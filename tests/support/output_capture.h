#pragma once
// Captures everything written to standard output and standard error (at the
// file-descriptor level, so printf, iostreams and Qt's messages all count)
// while it lives.

#include <QByteArray>

#include <memory>

namespace plovix_test {

class OutputCapture {
 public:
  OutputCapture();
  ~OutputCapture();
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  // What was written so far (both streams, stdout first).
  QByteArray text();
  // Each stream on its own, for tests that care which one a line went to.
  QByteArray standardOutput();
  QByteArray standardError();

 private:
  struct Stream;
  std::unique_ptr<Stream> out_;
  std::unique_ptr<Stream> err_;
};

}  // namespace plovix_test
