#pragma once
// Whether the browser engine may be started in this process.

namespace plovix {

// False on the offscreen and minimal platforms (tests, headless hosts), and
// as root without QTWEBENGINE_DISABLE_SANDBOX: the engine's sandbox then
// aborts the whole process instead of failing.
bool webEngineCanStart();

}  // namespace plovix
