/*
 * Stores one download's body in its partial file and decides from the server's answer whether
 * saved bytes are kept. prepare() finds the offset and tag for the ranged request, open() checks
 * the response head, and write() appends the pieces. offset_ marks where this request began, while
 * received_ grows with each piece.
 */
#include "platform/downloads/part_file.h"

#include <QRegularExpression>

namespace platform::downloads {

namespace {

QByteArray readValidator(const QString& path) {
  QFile file(validatorPath(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(1024).trimmed();
}

void writeValidator(const QString& path, const QByteArray& validator) {
  if (validator.isEmpty()) {
    QFile::remove(validatorPath(path));
    return;
  }
  QFile file(validatorPath(path));
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(validator);
}

// A strong ETag, else the Last-Modified date: what If-Range may carry.
QByteArray validatorOf(const http::Headers& headers) {
  const QByteArray etag = headers.value("etag").value_or(QByteArray()).trimmed();
  if (!etag.isEmpty() && !etag.startsWith("W/")) return etag;
  // With neither header the result is empty, no tag is kept, and a later prepare() starts from
  // zero.
  return headers.value("last-modified").value_or(QByteArray()).trimmed();
}

// The first byte of a "Content-Range: bytes first-last/size" answer.
qint64 rangeStart(const http::Headers& headers) {
  static const QRegularExpression form(QStringLiteral(R"(^\s*bytes\s+(\d+)-\d+/(\d+|\*)\s*$)"));
  const auto match =
      form.match(QString::fromLatin1(headers.value("content-range").value_or(QByteArray())));
  // "bytes 500-999/1000" gives 500. A missing or malformed header gives -1, which no offset
  // equals, so open() refuses it.
  return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

}  // namespace

PartFile::PartFile(QString path, Progress progress)
    : path_(std::move(path)), progress_(std::move(progress)), file_(partPath(path_)) {}

bool PartFile::prepare() {
  // ReadWrite creates a missing file but keeps existing bytes, where WriteOnly alone would
  // truncate them.
  if (!file_.open(QIODevice::ReadWrite)) {
    error_ = file_.errorString();
    return false;
  }
  offset_ = file_.size();
  validator_ = readValidator(path_);
  // Nothing tells whether the server still has the same file.
  if (offset_ > 0 && validator_.isEmpty()) discard();
  file_.seek(offset_);
  received_ = offset_;
  return true;
}

void PartFile::discard() {
  if (file_.isOpen()) {
    // Resizing does not move the write position, hence the seek.
    file_.resize(0);
    file_.seek(0);
  } else {
    QFile::resize(partPath(path_), 0);
  }
  QFile::remove(validatorPath(path_));
  offset_ = 0;
  received_ = 0;
  validator_.clear();
}

bool PartFile::open(const http::Response& head) {
  if (head.statusCode == 206 && rangeStart(head.headers) != offset_) {
    // The saved part does not fit what the server sends.
    rangeRefused_ = true;
    error_ = QStringLiteral("HTTP 206");
    return false;
  }
  if (head.statusCode != 206) {
    // The whole file: what was saved goes.
    discard();
    // This follows discard(), which deletes the tag file, and precedes the first piece, so an
    // interrupted transfer can be continued.
    writeValidator(path_, validatorOf(head.headers));
  }
  const qint64 length =
      head.headers.value("content-length").value_or(QByteArray()).trimmed().toLongLong();
  // The length covers this body only: 500 bytes saved plus 300 to come make 800.
  total_ = length > 0 ? offset_ + length : -1;
  return true;
}

bool PartFile::write(const QByteArray& piece) {
  if (file_.write(piece) != piece.size()) {
    error_ = file_.errorString();
    return false;
  }
  received_ += piece.size();
  if (progress_) progress_(received_, total_);
  return true;
}

bool PartFile::flush() {
  // Buffered bytes already count in received_, so a full disk may show only here.
  if (file_.flush() && file_.error() == QFileDevice::NoError) return true;
  error_ = file_.errorString();
  return false;
}

}  // namespace platform::downloads
