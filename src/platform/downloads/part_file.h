#pragma once
// The body sink of one download: the ".part" file it is written to, and
// the tag that identifies the server's version of what is kept there
// (its ETag or Last-Modified), so a resumed download continues only the
// same file.

#include "platform/http/request.h"

#include <QFile>

#include <functional>

namespace platform::downloads {

// Where a download is written until it is complete.
inline QString partPath(const QString& path) { return path + QStringLiteral(".part"); }
inline QString validatorPath(const QString& path) { return path + QStringLiteral(".part.tag"); }

class PartFile final : public http::BodySink {
 public:
  // Told the bytes saved and the whole size (-1: unknown) after every piece.
  using Progress = std::function<void(qint64 received, qint64 total)>;
  PartFile(QString path, Progress progress);

  // Opens the partial file of `path`; what it keeps is continued only when
  // a tag says which file it is a part of.
  bool prepare();
  qint64 offset() const { return offset_; }
  const QByteArray& validator() const { return validator_; }
  qint64 received() const { return received_; }
  // The server answered another range than the one asked.
  bool rangeRefused() const { return rangeRefused_; }
  // Empties the partial file and forgets its tag: the next try fetches it whole.
  void discard();
  // Writes out what is buffered; false when the disk refused it.
  bool flush();
  void close() { file_.close(); }

  bool open(const http::Response& head) override;
  bool write(const QByteArray& piece) override;
  QString errorString() const override { return error_; }

 private:
  QString path_;
  Progress progress_;
  QFile file_;
  qint64 offset_ = 0;
  qint64 received_ = 0;
  qint64 total_ = -1;
  QByteArray validator_;
  bool rangeRefused_ = false;
  QString error_;
};

}  // namespace platform::downloads
