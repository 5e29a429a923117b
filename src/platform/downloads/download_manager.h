#pragma once
// Downloads of URLs straight into files of one folder, in background
// workers, with progress, pause and resume (by a ranged request). Only
// http(s) URLs are fetched, and only into plain file names inside the
// folder. Workers share nothing with the UI thread; they report by queued
// signals, which Qt drops once the manager is gone.

#include <QObject>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <vector>

class QThread;

namespace platform::downloads {

enum class DownloadState { queued, running, paused, completed, failed, cancelled };

struct DownloadProgress {
  int id = 0;
  DownloadState state = DownloadState::queued;
  qint64 received = 0;
  qint64 total = -1;  // unknown
  QString error;
};

class DownloadWorker;

class DownloadManager : public QObject {
  Q_OBJECT

 public:
  DownloadManager();
  ~DownloadManager() override;

  // Once per manager: later calls change nothing and answer false.
  bool init(const QString& directory, int workers);
  bool isInitialised() const { return !workers_.empty(); }
  QString directory() const { return directory_; }

  // The file a remote name is saved as, in the folder or in one of its
  // existing subfolders ("downloads"): the name made safe by pathInside();
  // nothing for a subfolder that is not a plain name or a path that would
  // leave the folder.
  std::optional<QString> filePathFor(const QString& fileName, const QString& subfolder = {}) const;

  // A new download of `url` into the folder; -1 when the URL is not
  // http(s), there is no safe path for it or the manager is not initialised.
  int start(const QUrl& url, const QString& fileName, const QString& subfolder = {});
  void pause(int id);
  // Continues from the bytes already saved.
  void resume(int id);
  // Stops and removes what was saved.
  void cancel(int id);
  std::optional<DownloadProgress> progress(int id) const;

 signals:
  void changed(const platform::downloads::DownloadProgress& progress);

 private:
  struct Task {
    QUrl url;
    QString path;
    DownloadWorker* worker = nullptr;
    DownloadProgress progress;
  };
  void onWorkerProgress(const platform::downloads::DownloadProgress& progress);
  void dispatch(int id);
  void stop(int id, bool discard);

  QString directory_;
  std::vector<std::pair<QThread*, DownloadWorker*>> workers_;
  std::map<int, Task> tasks_;
  int nextId_ = 1;
  size_t nextWorker_ = 0;
};

}  // namespace platform::downloads

Q_DECLARE_METATYPE(platform::downloads::DownloadProgress)
