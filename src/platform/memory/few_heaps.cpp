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
  // time. Each in a mapping of its own, every decode wrote into pages fresh
  // from the system and gave them back (a gigabyte and a half of first
  // touches for a thousand tweets, on the decoders and against the window's
  // thread). Kept in the heap, a freed picture's block serves the next one;
  // the pages left free go back after each burst (returnFreedMemory). Only
  // what is larger than any picture shown in a card gets its own mapping.
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  // A fixed mapping threshold also fixes the trim threshold: the top of a
  // heap freed by one decode stays for the next, up to this.
  mallopt(M_TRIM_THRESHOLD, 4 << 20);
#endif
}

}  // namespace platform
