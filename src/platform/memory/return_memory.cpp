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
std::atomic<std::int64_t> lastCall{0};
std::atomic<bool> trimOwed{false};
constexpr std::int64_t kTrimEveryMs = 2000;
constexpr std::int64_t kQuietMs = 500;

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void trimNow() {
  trimOwed.store(false);
  lastTrim.store(nowMs());
  malloc_trim(0);
}

// A trim walks and holds the heap every thread allocates from, the window's
// among them, for tens of milliseconds on a large heap: done while the user
// scrolls, a wheel step would wait for it. So the owed trim runs on a
// worker once the calls (a page parsed, a screen of pictures decoded) have
// paused for half a second, and two seconds after the last trim at the
// earliest.
void oweTrimAfter(std::int64_t in) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    trimOwed.store(false);
    return;
  }
  QMetaObject::invokeMethod(app, [in] {
    Clock::system().singleShot(Duration(std::max<std::int64_t>(in, 0)), [] {
      const std::int64_t wait =
          std::max(lastCall.load() + kQuietMs, lastTrim.load() + kTrimEveryMs) - nowMs();
      if (wait > 0) return oweTrimAfter(wait);
      // The window's thread drops the outer records of every answer it
      // reads, and keeps their blocks for reuse: they go back first.
      ketrion_generated::block_pool::release();
      QThreadPool::globalInstance()->start(trimNow);
    });
  });
}

}  // namespace
#endif

void returnFreedMemory() {
  ketrion_generated::block_pool::release();
#if defined(__GLIBC__)
  lastCall.store(nowMs());
  if (!QCoreApplication::instance()) {
    // No event loop to wait on (a tool or a benchmark): at once, now and then.
    if (nowMs() - lastTrim.load() >= kTrimEveryMs) trimNow();
    return;
  }
  if (!trimOwed.exchange(true)) oweTrimAfter(kQuietMs);
#endif
}

}  // namespace platform
