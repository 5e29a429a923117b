#include "platform/async/thread_priority.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace platform {

void yieldToWindowThread() {
  static thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
  const QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() == app->thread()) return;
#if defined(__linux__)
  // On Linux a nice value belongs to the thread, not the process. Ten: the
  // worker still gets about a tenth of a core the window's thread contends
  // for, so pictures come on a busy machine too.
  (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

int backgroundWorkers(int most) {
  int cores = QThread::idealThreadCount();
#if defined(__linux__)
  // The cores this process may run on (a pinned run), not the machine's.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = std::max(1, CPU_COUNT(&set));
#endif
  return std::clamp(cores - 1, 1, std::max(1, most));
}

}  // namespace platform
