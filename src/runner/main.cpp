// The Windows program: sets the process up, opens the engine's window and
// runs the message loop until the window is closed.
#include "engine_project.h"
#include "engine_window.h"
#include "platform/engine/plovix_engine.h"
#include "utils.h"

#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  // Output reaches the console of a parent that has one; a debugger gets a
  // console of its own.
  if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent()) AttachOrCreateConsole();

  // For the plugins and the engine's own COM use.
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  EngineProject project(L"" PLOVIX_DATA_FOLDER);
  project.setEntrypointArguments(CollectEntrypointArguments());

  EngineWindow window(project);
  if (!window.Open(L"plovix", Point{10, 10}, Size{1280, 720})) return 1;
  window.SetQuitWhenClosed(true);

  MSG message;
  // -1 (an error) ends the loop as well as the quit message.
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }

  ::CoUninitialize();
  return 0;
}
