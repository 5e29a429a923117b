#pragma once

namespace platform {

// Hands the heap's free pages back to the system, those of every thread's
// heap included: a worker's heap otherwise keeps what a finished job freed.
// The record blocks the calling thread keeps for reuse go back to the heap
// first, and the window's thread's before the pages go. The pages go back
// on a worker once the calls have paused for half a second, at most once
// every two seconds (at once, as often, without an application to wait
// in); does nothing more where the C library offers no such call.
void returnFreedMemory();

// Keeps the heap to few arenas: every thread that ever allocated otherwise
// gets one of its own, whose freed pages the others cannot reuse. Large
// blocks each get their own mapping, returned when freed. Call it first
// thing in main, before any thread starts.
void keepFewHeaps();

}  // namespace platform
