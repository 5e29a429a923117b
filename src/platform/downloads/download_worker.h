#pragma once
// One background worker of the download manager: its own HTTP client (made
// in its thread, which owns the client's network manager and timers), its
// own files; talks to the manager only through queued calls and the
// progress signal.

#include "platform/async/lifetime.h"
#include "platform/downloads/download_manager.h"
#include "platform/downloads/part_file.h"

#include <QCoroTask>

namespace platform::http {
class CancelToken;
class HttpClient;
}  // namespace platform::http

namespace platform::downloads {

class DownloadWorker : public QObject {
  Q_OBJECT

 public:
  DownloadWorker();
  ~DownloadWorker() override;

 public slots:
  // Fetches into path + ".part" (continuing what is there when the server
  // still has the same file) and renames it to path when complete.
  void fetch(int id, const QUrl& url, const QString& path);
  // Ends a download: paused, or failed with `reason` when one is given;
  // `discard` removes what was saved.
  void stop(int id, bool discard, const QString& reason = {});

 signals:
  void progress(const platform::downloads::DownloadProgress& progress);

 private:
  struct Job {
    QUrl url;
    QString path;
    // While a request is on the way.
    std::shared_ptr<http::CancelToken> cancel;
    std::shared_ptr<PartFile> part;
    Lifetime lifetime;  // renewed by each run; a stop leaves the run without a word
    DownloadProgress state;
  };
  QCoro::Task<void> run(int id, Lifetime::Ticket ticket);
  void finish(Job& job, PartFile& part);
  void report(Job& job, DownloadState state, QString error = {});
  http::HttpClient& client();

  std::unique_ptr<Clock> clock_;
  std::unique_ptr<http::HttpClient> client_;
  std::map<int, Job> jobs_;
};

}  // namespace platform::downloads
