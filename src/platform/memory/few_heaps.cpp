// Apart from the rest of the memory calls: the program's own main links it
// without the record blocks.
#include "platform/memory/return_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void keepFewHeaps() {
#if defined(__GLIBC__)
  // Four: with two, the kept-tweets search's workers (one a core) and the
  // window's thread spent a fifth of their time waiting on the heaps'
  // locks; four cost no memory the benchmark could see.
  mallopt(M_ARENA_MAX, 4);
  // Decoded pictures and answers of a few hundred KiB come and go all the
  // time. Left to itself the heap raises its mapping threshold to the
  // largest block freed, after which such blocks land in the heap and stay
  // there as holes; kept fixed, each has its own mapping and goes back to
  // the system when freed.
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
  // A heap trimmed gives back its whole free top, not all but 128 KiB of
  // it: each of the heaps otherwise holds that much for nothing once idle.
  mallopt(M_TOP_PAD, 0);
#endif
}

}  // namespace platform
