#pragma once
// Downloads of URLs straight into files of one folder, in background
// workers, with progress, pause and resume (by a ranged request). Only
// http(s) URLs are fetched, and only into plain file names inside the
// folder. Each worker runs one download at a time; the others wait in
// order. Workers share nothing with the UI thread; they report by queued
// signals, which Qt drops once the manager is gone. A transfer that brings
// nothing for the stall time-out (on the manager's clock) fails.

#include "platform/async/clock.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <deque>
#include <map>
#include <memory>
#include <optional>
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

  // Once per manager: later calls change nothing and answer false. At most
  // `workers` downloads run at once.
  bool init(const QString& directory, int workers);
  bool isInitialised() const { return maxWorkers_ > 0; }
  QString directory() const { return directory_; }
  // The clock of the stall time-out (the system clock by default); set
  // before the first download.
  void setClock(Clock* clock, Duration stallTimeout = std::chrono::seconds(30));

  // The file a remote name is saved as, in the folder or in one of its
  // existing subfolders ("downloads"): the name made safe by pathInside();
  // nothing for a subfolder that is not a plain name or a path that would
  // leave the folder.
  std::optional<QString> filePathFor(const QString& fileName, const QString& subfolder = {}) const;

  // A download of `url` into the folder; -1 when the URL is not http(s),
  // there is no safe path for it or the manager is not initialised. A file
  // that already has a download in memory keeps it (one request per file):
  // its id is answered, and a failed one is queued again.
  int start(const QUrl& url, const QString& fileName, const QString& subfolder = {});
  void pause(int id);
  // Continues from the bytes already saved.
  void resume(int id);
  // Stops and removes what was saved, also a file the worker finishes
  // before the stop reaches it.
  void cancel(int id);
  // Nothing once the download is over (completed or cancelled): finished
  // downloads leave the manager.
  std::optional<DownloadProgress> progress(int id) const;
  size_t taskCount() const { return tasks_.size(); }

 signals:
  void changed(const platform::downloads::DownloadProgress& progress);

 private:
  struct Task {
    QUrl url;
    QString path;
    DownloadWorker* worker = nullptr;  // while it runs
    DownloadProgress progress;
    // Cancelled while it ran: whatever the worker says next ends it.
    bool discarding = false;
    TimerHandle stall;
  };
  void onWorkerProgress(const platform::downloads::DownloadProgress& progress);
  void enqueue(int id);
  void pump();
  void startWorker();
  void armStall(int id);
  void release(Task& task);
  void stop(int id, bool discard, const QString& reason = {});
  // Removes what the task saved and ends it as cancelled.
  void discardTask(std::map<int, Task>::iterator it);

  QString directory_;
  Clock* clock_ = nullptr;
  Duration stallTimeout_{std::chrono::seconds(30)};
  Lifetime lifetime_;
  std::size_t maxWorkers_ = 0;
  // Started as downloads need them, up to maxWorkers_.
  std::vector<std::pair<QThread*, DownloadWorker*>> workers_;
  std::vector<DownloadWorker*> idle_;
  std::deque<int> waiting_;
  std::map<int, Task> tasks_;
  int nextId_ = 1;
};

}  // namespace platform::downloads

Q_DECLARE_METATYPE(platform::downloads::DownloadProgress)
