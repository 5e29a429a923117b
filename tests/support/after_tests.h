#pragma once
// What the tests left waiting ends before the process does. A client
// dropped by a test ends its requests on the next turn, a read on a worker
// resumes its caller through a posted event, and an answer cut off by the
// fake service's end arrives as one: without those turns the frames stay
// suspended and keep their network manager, whose own thread would still be
// running (and may be woken by a closing peer) while the process tears down
// its statics.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QThread>
#include <QThreadPool>

namespace plovix_test {

// Whether a network manager's own thread still runs (Linux names it).
inline bool networkThreadRuns() {
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccess")) return true;
  }
  return false;
}

// `untilNetworkEnds`: at the process's end, where no test's client should be
// left, a reply cut off by the fake service's end reaches the window's thread
// from the network thread a moment later; it is waited for, within bounds.
inline void endWhatTheTestsLeft(bool untilNetworkEnds = false) {
  const QDeadlineTimer deadline(2000);
  for (int turn = 0;
       turn < 8 || (untilNetworkEnds && networkThreadRuns() && !deadline.hasExpired()); ++turn) {
    if (turn >= 8) QThread::msleep(5);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace plovix_test
