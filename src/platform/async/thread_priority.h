#pragma once

namespace platform {

// Lowers the calling thread's share of the processor below the window's
// thread (a nice value on Linux; nothing elsewhere), once per thread. For
// workers whose results can come a frame later (decoding pictures, reading
// the disk cache): on a busy machine a wheel step is not held behind them.
void yieldToWindowThread();

// The workers such a pool should have: `most`, but one fewer than the cores
// this process may run on, and at least one.
int backgroundWorkers(int most);

}  // namespace platform
