/*
 * Points descriptors 1 and 2 at a temporary file each, reads those files back on request, and
 * restores the saved descriptors on destruction.
 */
#include "output_capture.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <stdexcept>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#else
#include <unistd.h>
#endif

namespace plovix_test {

struct OutputCapture::Stream {
  FILE* stream;
  int fd;
  int saved = -1;
  QTemporaryFile file;

  Stream(FILE* s, int f) : stream(s), fd(f) {
    if (!file.open()) throw std::runtime_error("cannot open a capture file");
    // Text buffered earlier must leave for the old target first; flushed after dup2 it would count
    // as captured.
    std::fflush(stream);
    saved = dup(fd);
    dup2(file.handle(), fd);
  }
  ~Stream() {
    std::fflush(stream);
    dup2(saved, fd);
    close(saved);
  }
  QByteArray read() {
    std::fflush(stream);
    // A second handle has its own offset; reading through `file` would move the one the redirected
    // descriptor writes at.
    QFile reader(file.fileName());
    reader.open(QIODevice::ReadOnly);
    return reader.readAll();
  }
};

OutputCapture::OutputCapture()
    : out_(std::make_unique<Stream>(stdout, 1)), err_(std::make_unique<Stream>(stderr, 2)) {}

// Defined here because unique_ptr needs the complete Stream to delete it.
OutputCapture::~OutputCapture() = default;

QByteArray OutputCapture::text() { return standardOutput() + standardError(); }
QByteArray OutputCapture::standardOutput() { return out_->read(); }
QByteArray OutputCapture::standardError() { return err_->read(); }

}  // namespace plovix_test
