#pragma once

namespace platform {

// Lowers the calling thread's share of a busy processor below the window's
// thread, for good (a nice value of its own on Linux; nothing elsewhere,
// and nothing on the thread that runs the application): for workers whose
// results may come a frame later, such as picture decoders. Only a
// privileged process could raise it again. A lowered thread starts no
// threads, as they would keep its share: Qt's global pool starts its
// threads from the thread that hands it work, which scaling or converting
// a large image does.
void yieldToWindowThread();

// The workers a pool of background work should have: `most`, but one fewer
// than the cores this process may run on (so the window's thread keeps one
// of its own), and at least one.
int backgroundWorkers(int most);

}  // namespace platform
