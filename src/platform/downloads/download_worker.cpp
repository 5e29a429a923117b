#include "platform/downloads/download_worker.h"

#include <QNetworkReply>

namespace platform::downloads {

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
  job.path = path;
  job.state.id = id;
  job.checked = false;
  job.accepted = true;
  job.failure.clear();
  job.file = std::make_unique<QFile>(partPath(path));
  if (!job.file->open(QIODevice::ReadWrite)) {
    report(job, DownloadState::failed, job.file->errorString());
    return;
  }
  job.offset = job.file->size();
  job.file->seek(job.offset);
  job.state.received = job.offset;

  QNetworkRequest request(url);
  // Redirects only to http(s), never from https down to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  if (job.offset > 0)
    request.setRawHeader("Range", "bytes=" + QByteArray::number(job.offset) + '-');
  job.reply = network()->get(request);
  connect(job.reply, &QNetworkReply::readyRead, this, [this, id] { onReadyRead(id); });
  connect(job.reply, &QNetworkReply::finished, this, [this, id] { onFinished(id); });
  report(job, DownloadState::running);
}

void DownloadWorker::onReadyRead(int id) {
  auto it = jobs_.find(id);
  if (it == jobs_.end() || !it->second.reply) return;
  Job& job = it->second;
  if (!job.checked) {
    job.checked = true;
    const int status = job.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    job.accepted = status == 200 || status == 206;
    if (status == 200 && job.offset > 0) {
      // The server sent the whole file: start over.
      job.file->resize(0);
      job.file->seek(0);
      job.offset = 0;
      job.state.received = 0;
    }
    const qint64 length = job.reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    job.state.total = length > 0 ? job.offset + length : -1;
  }
  const QByteArray data = job.reply->readAll();
  if (!job.accepted) return;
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
  job.reply = nullptr;
  reply->deleteLater();
  if (!job.failure.isEmpty()) {
    job.file->close();
    report(job, DownloadState::failed, job.failure);
    return;
  }
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0) onReadyRead(id);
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
  job.state.total = job.state.received;
  report(job, DownloadState::completed);
  jobs_.erase(id);
}

void DownloadWorker::stop(int id, bool discard) {
  auto it = jobs_.find(id);
  if (it == jobs_.end()) return;
  Job& job = it->second;
  if (job.reply) {
    QNetworkReply* reply = job.reply;
    job.reply = nullptr;
    reply->abort();
    reply->deleteLater();
  }
  if (job.file) {
    job.file->close();
    if (discard) job.file->remove();
  }
  report(job, discard ? DownloadState::cancelled : DownloadState::paused);
  if (discard) jobs_.erase(id);
}

}  // namespace platform::downloads
