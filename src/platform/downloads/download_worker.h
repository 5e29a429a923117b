#pragma once
// One background worker of the download manager: its own network manager,
// its own files; talks to the manager only through queued calls and the
// progress signal.

#include "platform/downloads/download_manager.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>

class QNetworkReply;

namespace platform::downloads {

// Where a download is written until it is complete.
inline QString partPath(const QString& path) { return path + QStringLiteral(".part"); }
// What identifies the server's version of the partial file (its ETag or
// Last-Modified), so a resumed download continues only the same file.
inline QString validatorPath(const QString& path) { return path + QStringLiteral(".part.tag"); }

class DownloadWorker : public QObject {
  Q_OBJECT

 public:
  DownloadWorker() = default;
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
    QPointer<QNetworkReply> reply;
    std::unique_ptr<QFile> file;
    QUrl url;
    QString path;
    qint64 offset = 0;
    bool checked = false;
    bool accepted = true;  // false for an error status: its body is not the file
    bool restart = false;  // the partial file is not continued: fetch it whole
    bool restarted = false;
    QString failure;
    DownloadProgress state;
  };
  void send(int id, Job& job);
  void checkHead(Job& job);
  void onReadyRead(int id);
  void onFinished(int id);
  void report(Job& job, DownloadState state, QString error = {});

  QNetworkAccessManager* network();
  QNetworkAccessManager* network_ = nullptr;
  std::map<int, Job> jobs_;
};

}  // namespace platform::downloads
