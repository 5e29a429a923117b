/*
 * Queues downloads by id and hands them to background workers. start() and resume() put a task in
 * waiting_, and pump() pairs it with an idle or newly started worker. Fetches and stops go to the
 * worker as queued calls, and its answers return through onWorkerProgress(), which frees the
 * worker and pumps again. A worker is thus either in idle_ or held by one task. init() must
 * succeed before start() accepts work.
 */
#include "platform/downloads/download_manager.h"

#include "platform/downloads/download_worker.h"
#include "platform/files/safe_file_name.h"
#include "platform/http/web_url.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <utility>

namespace platform::downloads {

// A queued signal carries a copy of its argument, which needs the type registered with Qt.
DownloadManager::DownloadManager() { qRegisterMetaType<platform::downloads::DownloadProgress>(); }

DownloadManager::~DownloadManager() {
  lifetime_.end();
  for (auto& [id, task] : tasks_) task.stall.cancel();
  for (auto& [thread, worker] : workers_) {
    // The worker goes in its own thread, where its replies and files live,
    // while that thread still runs its loop; then the thread ends. Should
    // the call not be delivered, the worker goes once its thread is over.
    QPointer<DownloadWorker> left(worker);
    // The blocking call needs a running event loop on the other side; workers only post back, so
    // they never wait for this thread in turn.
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

// A positive maxWorkers_ is itself the initialised flag, so fewer than one worker is refused. An
// empty directory passes here, but filePathFor() then answers nothing.
bool DownloadManager::init(const QString& directory, int workers) {
  if (isInitialised() || workers < 1) return false;
  directory_ = directory;
  maxWorkers_ = std::size_t(workers);
  return true;
}

// A worker's thread starts with the first download it is needed for: most
// runs download nothing, and each idle thread holds its stack and event loop.
void DownloadManager::startWorker() {
  // Neither object gets a parent: moveToThread() refuses a child, and the destructor deletes both.
  auto* thread = new QThread();
  thread->setObjectName(QStringLiteral("download worker %1").arg(workers_.size() + 1));
  auto* worker = new DownloadWorker();
  worker->moveToThread(thread);
  connect(worker, &DownloadWorker::progress, this, &DownloadManager::onWorkerProgress,
          Qt::QueuedConnection);
  thread->start();
  workers_.emplace_back(thread, worker);
  idle_.push_back(worker);
}

// The clock is kept by pointer, not owned. Null means the system clock, and a time-out of zero or
// less turns stall detection off; both take effect at the next armStall().
void DownloadManager::setClock(Clock* clock, Duration stallTimeout) {
  clock_ = clock;
  stallTimeout_ = stallTimeout;
}

std::optional<QString> DownloadManager::filePathFor(const QString& fileName,
                                                    const QString& subfolder) const {
  if (directory_.isEmpty()) return std::nullopt;
  QString folder = directory_;
  if (!subfolder.isEmpty()) {
    // A subfolder is the caller's own plain name of a folder that exists.
    if (sanitisedBaseName(subfolder) != subfolder) return std::nullopt;
    // The test above refuses names that sanitising would alter: "a/b" becomes "a_b" and ".."
    // becomes "media".
    auto inside = pathInside(directory_, subfolder);
    if (!inside || !QFileInfo(*inside).isDir()) return std::nullopt;
    folder = *inside;
  }
  auto path = pathInside(folder, fileName);
  // The partial file and its validator are written first: a link planted
  // under either name is refused as well.
  if (path &&
      (QFileInfo(partPath(*path)).isSymLink() || QFileInfo(validatorPath(*path)).isSymLink()))
    return std::nullopt;
  return path;
}

int DownloadManager::start(const QUrl& url, const QString& fileName, const QString& subfolder) {
  if (!isInitialised() || !isWebUrl(url)) return -1;
  auto path = filePathFor(fileName, subfolder);
  if (!path) return -1;
  // The target path is the key, not the URL: "a:b.zip" and "a?b.zip" both become "a_b.zip" and
  // share one download. A paused one stays paused.
  for (auto& [id, task] : tasks_) {
    if (task.path != *path) continue;
    if (task.progress.state == DownloadState::failed) enqueue(id);
    return id;
  }
  const int id = nextId_++;
  Task task;
  task.url = url;
  task.path = *path;
  task.progress.id = id;
  tasks_.emplace(id, std::move(task));
  enqueue(id);
  return id;
}

void DownloadManager::enqueue(int id) {
  auto& task = tasks_.at(id);
  task.progress.state = DownloadState::queued;
  task.progress.error.clear();
  waiting_.push_back(id);
  emit changed(task.progress);
  pump();
}

void DownloadManager::pump() {
  // With maxWorkers_ at 2, the first two downloads start a thread each; a third waits until
  // release() refills idle_.
  while (!waiting_.empty() && (!idle_.empty() || workers_.size() < maxWorkers_)) {
    const int id = waiting_.front();
    waiting_.pop_front();
    auto it = tasks_.find(id);
    if (it == tasks_.end() || it->second.progress.state != DownloadState::queued) continue;
    Task& task = it->second;
    if (idle_.empty()) startWorker();
    task.worker = idle_.back();
    idle_.pop_back();
    // The URL and path are copied, so the worker's thread never reads the Task. Its state stays
    // queued until the worker reports; a set worker pointer is what marks it as handed over.
    QMetaObject::invokeMethod(
        task.worker,
        [worker = task.worker, id, url = task.url, path = task.path] {
          worker->fetch(id, url, path);
        },
        Qt::QueuedConnection);
    armStall(id);
  }
}

void DownloadManager::armStall(int id) {
  auto& task = tasks_.at(id);
  task.stall.cancel();
  if (stallTimeout_ <= Duration(0)) return;
  Clock& clock = clock_ ? *clock_ : Clock::system();
  // Each report moves the deadline: at 30 seconds, a piece arriving at second 20 puts it at second
  // 50. The ticket silences a timer that fires after the destructor ended lifetime_.
  task.stall = clock.singleShot(stallTimeout_, guarded(lifetime_.ticket(), [this, id] {
                                  stop(id, false, QStringLiteral("the download stalled"));
                                }));
}

// Call this before erasing the task, or its worker would never return to idle_; callers then
// pump().
void DownloadManager::release(Task& task) {
  task.stall.cancel();
  if (task.worker) idle_.push_back(task.worker);
  task.worker = nullptr;
}

void DownloadManager::pause(int id) { stop(id, false); }

void DownloadManager::cancel(int id) { stop(id, true); }

void DownloadManager::stop(int id, bool discard, const QString& reason) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  Task& task = it->second;
  if (task.worker) {
    // The task keeps its worker until the answer arrives, so the worker takes no other download
    // and resume() does nothing until then.
    task.stall.cancel();
    if (discard) task.discarding = true;
    auto* worker = task.worker;
    QMetaObject::invokeMethod(
        worker, [worker, id, discard, reason] { worker->stop(id, discard, reason); },
        Qt::QueuedConnection);
    return;
  }
  // Not running: nothing of it is on the way.
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), id), waiting_.end());
  if (discard) {
    discardTask(it);
    return;
  }
  if (task.progress.state == DownloadState::queued) {
    task.progress.state = DownloadState::paused;
    emit changed(task.progress);
  }
}

void DownloadManager::discardTask(std::map<int, Task>::iterator it) {
  Task& task = it->second;
  QFile::remove(partPath(task.path));
  QFile::remove(validatorPath(task.path));
  // The copy outlives the erase, so listeners get the last byte counts while progress(id) already
  // answers nothing.
  DownloadProgress last = task.progress;
  last.state = DownloadState::cancelled;
  tasks_.erase(it);
  emit changed(last);
}

void DownloadManager::resume(int id) {
  auto it = tasks_.find(id);
  if (it == tasks_.end() || it->second.worker) return;
  const auto state = it->second.progress.state;
  if (state == DownloadState::paused || state == DownloadState::failed) enqueue(id);
}

std::optional<DownloadProgress> DownloadManager::progress(int id) const {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return std::nullopt;
  return it->second.progress;
}

void DownloadManager::onWorkerProgress(const DownloadProgress& progress) {
  auto it = tasks_.find(progress.id);
  if (it == tasks_.end()) return;
  Task& task = it->second;
  // A late word of a worker the task has already left.
  if (!task.worker) return;
  // Queued or running reports sent before the cancel arrived fall through; only a final state ends
  // the task.
  if (task.discarding && progress.state != DownloadState::queued &&
      progress.state != DownloadState::running) {
    // Finished before the cancel reached the worker: the file goes too.
    release(task);
    if (progress.state == DownloadState::completed) QFile::remove(task.path);
    discardTask(it);
    pump();
    return;
  }
  task.progress = progress;
  switch (progress.state) {
    case DownloadState::queued:
    case DownloadState::running:
      armStall(progress.id);
      emit changed(progress);
      return;
    case DownloadState::paused:
    case DownloadState::failed:
      release(task);
      emit changed(progress);
      break;
    case DownloadState::completed:
    case DownloadState::cancelled:
      release(task);
      // The task goes before the signal, so a listener may start the same file anew under a fresh
      // id.
      tasks_.erase(it);
      emit changed(progress);
      break;
  }
  pump();
}

}  // namespace platform::downloads
