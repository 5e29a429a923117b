#include "platform/memory/return_memory.h"

#include "ketrion_generated/runtime/block_pool.h"
#include "platform/async/clock.h"

#include <QCoreApplication>
#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>

namespace platform {

#if defined(__GLIBC__)
namespace {

std::atomic<std::int64_t> lastTrim{0};
std::atomic<bool> trimOwed{false};
constexpr std::int64_t kTrimEveryMs = 2000;

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A call turned away inside the two seconds would leave what the last burst
// freed (a page's parse, a screen of decodes) with the heap until the next
// burst, maybe never: one trim follows once the two seconds are over, on a
// worker, so the window does not wait for it.
void oweTrim(std::int64_t in) {
  if (trimOwed.exchange(true)) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    trimOwed.store(false);
    return;
  }
  QMetaObject::invokeMethod(app, [in] {
    Clock::system().singleShot(Duration(std::max<std::int64_t>(in, 0)), [] {
      QThreadPool::globalInstance()->start([] {
        trimOwed.store(false);
        lastTrim.store(nowMs());
        malloc_trim(0);
      });
    });
  });
}

}  // namespace
#endif

void returnFreedMemory() {
  ketrion_generated::block_pool::release();
#if defined(__GLIBC__)
  // A trim walks and holds a heap other threads allocate from (the window's
  // among them): once in a while is enough to follow what is kept.
  const std::int64_t now = nowMs();
  std::int64_t before = lastTrim.load();
  if (now - before < kTrimEveryMs || !lastTrim.compare_exchange_strong(before, now)) {
    oweTrim(kTrimEveryMs - (now - before));
    return;
  }
  malloc_trim(0);
#endif
}

}  // namespace platform
