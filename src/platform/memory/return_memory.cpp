#include "platform/memory/return_memory.h"

#include "ketrion_generated/runtime/block_pool.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdint>

namespace platform {

void returnFreedMemory() {
  ketrion_generated::block_pool::release();
#if defined(__GLIBC__)
  // A trim walks and holds a heap other threads allocate from (the window's
  // among them): once in a while is enough to follow what is kept.
  static std::atomic<std::int64_t> last{0};
  const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
  std::int64_t before = last.load();
  if (now - before < 2000 || !last.compare_exchange_strong(before, now)) return;
  malloc_trim(0);
#endif
}

}  // namespace platform
