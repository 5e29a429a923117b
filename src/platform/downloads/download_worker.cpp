#include "platform/downloads/download_worker.h"

#include <QNetworkReply>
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
QByteArray validatorOf(const QNetworkReply& reply) {
  const QByteArray etag = reply.rawHeader("ETag").trimmed();
  if (!etag.isEmpty() && !etag.startsWith("W/")) return etag;
  return reply.rawHeader("Last-Modified").trimmed();
}

// The first byte of a "Content-Range: bytes first-last/size" answer.
qint64 rangeStart(const QNetworkReply& reply) {
  static const QRegularExpression form(QStringLiteral(R"(^\s*bytes\s+(\d+)-\d+/(\d+|\*)\s*$)"));
  const auto match = form.match(QString::fromLatin1(reply.rawHeader("Content-Range")));
  return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

}  // namespace

DownloadWorker::~DownloadWorker() {
  for (auto& [id, job] : jobs_)
    if (job.reply) job.reply->abort();
}

QNetworkAccessManager* DownloadWorker::network() {
  // Made here, in the worker's thread, which then owns it.
  if (!network_) network_ = new QNetworkAccessManager(this);
  return network_;
}

void DownloadWorker::report(Job& job, DownloadState state, QString error) {
  job.state.state = state;
  job.state.error = std::move(error);
  emit progress(job.state);
}

void DownloadWorker::fetch(int id, const QUrl& url, const QString& path) {
  if (jobs_.count(id) && jobs_[id].reply) return;  // already running
  Job& job = jobs_[id];
  job.url = url;
  job.path = path;
  job.state.id = id;
  job.restarted = false;
  send(id, job);
}

void DownloadWorker::send(int id, Job& job) {
  job.checked = false;
  job.accepted = true;
  job.restart = false;
  job.failure.clear();
  job.file = std::make_unique<QFile>(partPath(job.path));
  if (!job.file->open(QIODevice::ReadWrite)) {
    report(job, DownloadState::failed, job.file->errorString());
    return;
  }
  job.offset = job.file->size();
  const QByteArray validator = readValidator(job.path);
  if (job.offset > 0 && validator.isEmpty()) {
    // Nothing tells whether the server still has the same file.
    job.file->resize(0);
    job.offset = 0;
  }
  job.file->seek(job.offset);
  job.state.received = job.offset;
  job.state.total = -1;

  QNetworkRequest request(job.url);
  // Redirects only to http(s), never from https down to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  if (job.offset > 0) {
    request.setRawHeader("Range", "bytes=" + QByteArray::number(job.offset) + '-');
    // The rest only of the same file; a changed one comes whole.
    request.setRawHeader("If-Range", validator);
  }
  job.reply = network()->get(request);
  connect(job.reply, &QNetworkReply::readyRead, this, [this, id] { onReadyRead(id); });
  connect(job.reply, &QNetworkReply::finished, this, [this, id] { onFinished(id); });
  report(job, DownloadState::running);
}

void DownloadWorker::checkHead(Job& job) {
  job.checked = true;
  QNetworkReply& reply = *job.reply;
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status == 416 || (status == 206 && rangeStart(reply) != job.offset)) {
    // The saved part does not fit what the server has: start again.
    job.accepted = false;
    job.restart = !job.restarted;
    if (!job.restart) job.failure = QStringLiteral("HTTP %1").arg(status);
    return;
  }
  job.accepted = status == 200 || status == 206;
  if (!job.accepted) return;
  if (status == 200) {
    // The whole file: what was saved goes.
    job.file->resize(0);
    job.file->seek(0);
    job.offset = 0;
    job.state.received = 0;
    writeValidator(job.path, validatorOf(reply));
  }
  const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
  job.state.total = length > 0 ? job.offset + length : -1;
}

void DownloadWorker::onReadyRead(int id) {
  auto it = jobs_.find(id);
  if (it == jobs_.end() || !it->second.reply) return;
  Job& job = it->second;
  if (!job.checked) checkHead(job);
  const QByteArray data = job.reply->readAll();
  if (!job.accepted) {
    if (job.restart || !job.failure.isEmpty()) job.reply->abort();
    return;
  }
  if (job.file->write(data) != data.size()) {
    job.failure = job.file->errorString();
    job.reply->abort();
    return;
  }
  job.state.received += data.size();
  emit progress(job.state);
}

void DownloadWorker::onFinished(int id) {
  auto it = jobs_.find(id);
  if (it == jobs_.end() || !it->second.reply) return;
  Job& job = it->second;
  QNetworkReply* reply = job.reply;
  if (!job.checked && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
    checkHead(job);
  if (job.restart) {
    job.reply = nullptr;
    reply->deleteLater();
    job.file->resize(0);
    job.file->close();
    QFile::remove(validatorPath(job.path));
    job.restarted = true;
    send(id, job);
    return;
  }
  if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0) onReadyRead(id);
  job.reply = nullptr;
  reply->deleteLater();
  if (!job.failure.isEmpty()) {
    job.file->close();
    report(job, DownloadState::failed, job.failure);
    return;
  }
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QString error =
      job.file->error() != QFileDevice::NoError ? job.file->errorString() : reply->errorString();
  const bool ok = reply->error() == QNetworkReply::NoError &&
                  job.file->error() == QFileDevice::NoError && (status == 200 || status == 206);
  job.file->close();
  if (!ok) {
    report(job, DownloadState::failed, status ? QStringLiteral("HTTP %1").arg(status) : error);
    return;
  }
  QFile::remove(job.path);
  if (!QFile::rename(partPath(job.path), job.path)) {
    report(job, DownloadState::failed, QStringLiteral("cannot save ") + job.path);
    return;
  }
  QFile::remove(validatorPath(job.path));
  job.state.total = job.state.received;
  report(job, DownloadState::completed);
  jobs_.erase(id);
}

void DownloadWorker::stop(int id, bool discard, const QString& reason) {
  auto it = jobs_.find(id);
  if (it == jobs_.end()) return;
  Job& job = it->second;
  if (job.reply) {
    QNetworkReply* reply = job.reply;
    job.reply = nullptr;
    reply->abort();
    reply->deleteLater();
  } else if (!discard && reason.isEmpty()) {
    return;  // not running: nothing to pause
  }
  if (job.file) {
    job.file->close();
    if (discard) {
      job.file->remove();
      QFile::remove(validatorPath(job.path));
    }
  }
  if (discard)
    report(job, DownloadState::cancelled);
  else if (!reason.isEmpty())
    report(job, DownloadState::failed, reason);
  else
    report(job, DownloadState::paused);
  if (discard) jobs_.erase(id);
}

}  // namespace platform::downloads
