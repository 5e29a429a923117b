// Apart from the rest of the memory calls: the program's own main links it
// without the record blocks.
#include "platform/memory/return_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void keepFewHeaps() {
#if defined(__GLIBC__)
  // One heap for every thread: a second one for the workers kept its own
  // half-used pages beside the window's, about half a megabyte more once
  // the first screen is shown. Small blocks come from each thread's own
  // cache all the same.
  mallopt(M_ARENA_MAX, 1);
  // Decoded pictures and answers of a few hundred KiB come and go all the
  // time. Left to itself the heap raises its mapping threshold to the
  // largest block freed, after which such blocks land in the heap and stay
  // there as holes; kept fixed, each has its own mapping and goes back to
  // the system when freed.
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
}

}  // namespace platform
