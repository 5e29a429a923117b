#include "platform/memory/return_memory.h"

#include "ketrion_generated/runtime/block_pool.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void returnFreedMemory() {
  ketrion_generated::block_pool::release();
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace platform
