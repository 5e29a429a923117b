#pragma once
// Whether the browser engine may be started in this process.

#include <QString>

namespace plovix {

// False on the offscreen and minimal platforms (tests, headless hosts), and
// as root without QTWEBENGINE_DISABLE_SANDBOX: the engine's sandbox then
// aborts the whole process instead of failing.
bool webEngineCanStart();

// The same answer for the platform plugin named `platform` (as in
// QT_QPA_PLATFORM, options after a colon allowed).
bool webEngineCanStartOn(const QString& platform);

// The same answer before the application object exists, from the platform
// the environment asks for: the engine's shared GL context has to be asked
// for then, and only a run that can show a web view pays for it.
bool webEngineCanStartInThisRun();

}  // namespace plovix
