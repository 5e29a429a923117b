#pragma once

namespace platform {

// Hands the heap's free pages back to the system, those of every thread's
// heap included: a worker's heap otherwise keeps what a finished job freed.
// Does nothing where the C library offers no such call.
void returnFreedMemory();

}  // namespace platform
