#include "platform/downloads/download_worker.h"

#include "platform/http/http_client.h"

namespace platform::downloads {

DownloadWorker::DownloadWorker() = default;

DownloadWorker::~DownloadWorker() {
  // The requests on the way end here, their runs seeing the job gone.
  for (auto& [id, job] : jobs_) {
    job.lifetime.end();
    if (auto cancel = std::move(job.cancel)) cancel->cancel();
  }
  jobs_.clear();
}

http::HttpClient& DownloadWorker::client() {
  // Made here, in the worker's thread, which then owns its network manager
  // and timers. The stall time-out is the manager's, on its clock.
  if (!client_) {
    clock_ = std::make_unique<RealClock>();
    http::HttpOptions options;
    // Redirects only to http(s), never from https down to http.
    options.followDowngrades = false;
    client_ = std::make_unique<http::HttpClient>(options, clock_.get());
  }
  return *client_;
}

void DownloadWorker::report(Job& job, DownloadState state, QString error) {
  job.state.state = state;
  job.state.error = std::move(error);
  emit progress(job.state);
}

void DownloadWorker::fetch(int id, const QUrl& url, const QString& path) {
  Job& job = jobs_[id];
  if (job.cancel) return;  // already running
  job.url = url;
  job.path = path;
  job.state.id = id;
  run(id, job.lifetime.renew());
}

QCoro::Task<void> DownloadWorker::run(int id, Lifetime::Ticket ticket) {
  bool restarted = false;
  for (;;) {
    Job& job = jobs_.at(id);
    auto part = std::make_shared<PartFile>(
        job.path, guarded(ticket, [this, id](qint64 received, qint64 total) {
          Job& running = jobs_.at(id);
          running.state.received = received;
          running.state.total = total;
          emit progress(running.state);
        }));
    if (!part->prepare()) {
      report(job, DownloadState::failed, part->errorString());
      co_return;
    }
    job.state.received = part->offset();
    job.state.total = -1;

    http::Request request;
    request.path = job.url.toString(QUrl::FullyEncoded);
    request.validateStatus = [](int status) { return status == 200 || status == 206; };
    if (part->offset() > 0) {
      request.headers.set("Range", "bytes=" + QByteArray::number(part->offset()) + '-');
      // The rest only of the same file; a changed one comes whole.
      request.headers.set("If-Range", part->validator());
    }
    request.cancelToken = job.cancel = std::make_shared<http::CancelToken>();
    request.bodySink = part;
    job.part = part;
    report(job, DownloadState::running);

    std::optional<http::HttpException> failure;
    try {
      auto pending = client().send(std::move(request));
      co_await pending;
    } catch (const http::HttpException& e) {
      failure = e;
    }
    if (!ticket) co_return;  // stopped, or the worker is gone
    Job& ended = jobs_.at(id);
    ended.cancel.reset();
    ended.part.reset();
    if (!failure) {
      finish(ended, *part);
      co_return;
    }
    part->close();
    const int status = failure->statusCode();
    if (status == 416 || part->rangeRefused()) {
      // The saved part does not fit what the server has: start again, once.
      if (!restarted) {
        restarted = true;
        part->discard();
        continue;
      }
    }
    // A refused status names it; a broken transfer or a failed write tells why.
    report(ended, DownloadState::failed,
           failure->kind() == http::HttpErrorKind::badResponse
               ? QStringLiteral("HTTP %1").arg(status)
               : failure->message());
    co_return;
  }
}

void DownloadWorker::finish(Job& job, PartFile& part) {
  const int id = job.state.id;
  const bool written = part.flush();
  part.close();
  if (!written) {
    report(job, DownloadState::failed, part.errorString());
    return;
  }
  QFile::remove(job.path);
  if (!QFile::rename(partPath(job.path), job.path)) {
    report(job, DownloadState::failed, QStringLiteral("cannot save ") + job.path);
    return;
  }
  QFile::remove(validatorPath(job.path));
  job.state.received = part.received();
  job.state.total = job.state.received;
  report(job, DownloadState::completed);
  jobs_.erase(id);
}

void DownloadWorker::stop(int id, bool discard, const QString& reason) {
  auto it = jobs_.find(id);
  if (it == jobs_.end()) return;
  Job& job = it->second;
  if (job.cancel) {
    // The run under way ends without a word; what it saved stays.
    job.lifetime.renew();
    std::exchange(job.cancel, nullptr)->cancel();
    if (auto part = std::exchange(job.part, nullptr)) part->close();
  } else if (!discard && reason.isEmpty()) {
    return;  // not running: nothing to pause
  }
  if (discard) {
    QFile::remove(partPath(job.path));
    QFile::remove(validatorPath(job.path));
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
