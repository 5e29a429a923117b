#pragma once
// The runner's window: the engine's view inside, the plugins registered, shown
// on the engine's first frame.

#include "engine_project.h"
#include "view_controller.h"
#include "win32_window.h"

#include <memory>

class EngineWindow : public Win32Window {
 public:
  explicit EngineWindow(const EngineProject& project);
  ~EngineWindow() override;

 protected:
  bool AfterCreate() override;
  void BeforeDestroy() override;
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  EngineProject project_;
  std::unique_ptr<ViewController> viewController_;
};
