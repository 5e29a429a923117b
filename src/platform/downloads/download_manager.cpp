#include "platform/downloads/download_manager.h"

#include "platform/downloads/download_worker.h"
#include "platform/files/safe_file_name.h"
#include "platform/http/web_url.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <utility>

namespace platform::downloads {

DownloadManager::DownloadManager() { qRegisterMetaType<platform::downloads::DownloadProgress>(); }

DownloadManager::~DownloadManager() {
  for (auto& [thread, worker] : workers_) {
    // The worker goes in its own thread, where its replies and files live,
    // while that thread still runs its loop; then the thread ends. Should
    // the call not be delivered, the worker goes once its thread is over.
    QPointer<DownloadWorker> left(worker);
    if (thread->isRunning()) {
      QMetaObject::invokeMethod(
          worker, [worker = worker] { delete worker; }, Qt::BlockingQueuedConnection);
    }
    thread->quit();
    thread->wait();
    delete left.data();
    delete thread;
  }
}

bool DownloadManager::init(const QString& directory, int workers) {
  if (isInitialised() || workers < 1) return false;
  directory_ = directory;
  for (int i = 0; i < workers; ++i) {
    auto* thread = new QThread();
    thread->setObjectName(QStringLiteral("download worker %1").arg(i + 1));
    auto* worker = new DownloadWorker();
    worker->moveToThread(thread);
    connect(worker, &DownloadWorker::progress, this, &DownloadManager::onWorkerProgress,
            Qt::QueuedConnection);
    thread->start();
    workers_.emplace_back(thread, worker);
  }
  return true;
}

std::optional<QString> DownloadManager::filePathFor(const QString& fileName,
                                                    const QString& subfolder) const {
  if (directory_.isEmpty()) return std::nullopt;
  QString folder = directory_;
  if (!subfolder.isEmpty()) {
    // A subfolder is the caller's own plain name of a folder that exists.
    if (sanitisedBaseName(subfolder) != subfolder) return std::nullopt;
    auto inside = pathInside(directory_, subfolder);
    if (!inside || !QFileInfo(*inside).isDir()) return std::nullopt;
    folder = *inside;
  }
  auto path = pathInside(folder, fileName);
  // The partial file is written first: a link planted under its name is
  // refused as well.
  if (path && QFileInfo(partPath(*path)).isSymLink()) return std::nullopt;
  return path;
}

int DownloadManager::start(const QUrl& url, const QString& fileName, const QString& subfolder) {
  if (!isInitialised() || !isWebUrl(url)) return -1;
  auto path = filePathFor(fileName, subfolder);
  if (!path) return -1;
  const int id = nextId_++;
  Task task{url, *path, workers_[nextWorker_++ % workers_.size()].second, {}};
  task.progress.id = id;
  tasks_.emplace(id, std::move(task));
  dispatch(id);
  return id;
}

void DownloadManager::dispatch(int id) {
  auto& task = tasks_.at(id);
  task.progress.state = DownloadState::queued;
  task.progress.error.clear();
  QMetaObject::invokeMethod(
      task.worker,
      [worker = task.worker, id, url = task.url, path = task.path] {
        worker->fetch(id, url, path);
      },
      Qt::QueuedConnection);
  emit changed(task.progress);
}

void DownloadManager::pause(int id) { stop(id, false); }

void DownloadManager::stop(int id, bool discard) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  auto* worker = it->second.worker;
  QMetaObject::invokeMethod(
      worker, [worker, id, discard] { worker->stop(id, discard); }, Qt::QueuedConnection);
}

void DownloadManager::resume(int id) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  const auto state = it->second.progress.state;
  if (state == DownloadState::paused || state == DownloadState::failed) dispatch(id);
}

void DownloadManager::cancel(int id) { stop(id, true); }

std::optional<DownloadProgress> DownloadManager::progress(int id) const {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return std::nullopt;
  return it->second.progress;
}

void DownloadManager::onWorkerProgress(const DownloadProgress& progress) {
  auto it = tasks_.find(progress.id);
  if (it == tasks_.end()) return;
  it->second.progress = progress;
  emit changed(progress);
}

}  // namespace platform::downloads
