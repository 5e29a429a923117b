// Apart from the rest of the memory calls: the program's own main links it
// without the record blocks.
#include "platform/memory/return_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void keepFewHeaps() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace platform
