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

class DownloadWorker : public QObject {
  Q_OBJECT

 public:
  DownloadWorker() = default;
  ~DownloadWorker() override;

 public slots:
  // Fetches into path + ".part" (continuing what is there) and renames it
  // to path when complete.
  void fetch(int id, const QUrl& url, const QString& path);
  void stop(int id, bool discard);

 signals:
  void progress(const platform::downloads::DownloadProgress& progress);

 private:
  struct Job {
    QPointer<QNetworkReply> reply;
    std::unique_ptr<QFile> file;
    QString path;
    qint64 offset = 0;
    bool checked = false;
    bool accepted = true;  // false for an error status: its body is not the file
    QString failure;
    DownloadProgress state;
  };
  void onReadyRead(int id);
  void onFinished(int id);
  void report(Job& job, DownloadState state, QString error = {});

  QNetworkAccessManager* network();
  QNetworkAccessManager* network_ = nullptr;
  std::map<int, Job> jobs_;
};

}  // namespace platform::downloads
