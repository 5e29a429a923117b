#pragma once
// What the tests left waiting ends before the process does. A client
// dropped by a test ends its requests on the next turn, a read on a worker
// resumes its caller through a posted event, and an answer cut off by the
// fake service's end arrives as one: without those turns the frames stay
// suspended and keep their network manager, whose own thread would still be
// running (and may be woken by a closing peer) while the process tears down
// its statics.

#include <QCoreApplication>
#include <QEvent>
#include <QThreadPool>

namespace plovix_test {

inline void endWhatTheTestsLeft() {
  for (int turn = 0; turn < 8; ++turn) {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace plovix_test
