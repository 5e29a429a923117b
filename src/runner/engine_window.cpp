/*
 * Ties the engine's life to a native window. Once the window exists, the engine is started at the
 * size of the client area, the plugins are registered, the view is attached, and the first frame
 * reveals the window. Later messages are offered to the engine before the base class handles them.
 */
#include "engine_window.h"

#include "plugin_registrant.h"

EngineWindow::EngineWindow(const EngineProject& project) : project_(project) {}

// By the time the base destructor calls BeforeDestroy, this class's override is out of reach, so
// the engine is shut down here.
EngineWindow::~EngineWindow() { viewController_.reset(); }

bool EngineWindow::AfterCreate() {
  if (!Win32Window::AfterCreate()) return false;
  const RECT frame = ClientBounds();
  viewController_.reset();
  viewController_ = std::make_unique<ViewController>(frame.right - frame.left,
                                                     frame.bottom - frame.top, project_);
  if (viewController_->engine() == nullptr || viewController_->view() == nullptr) return false;
  RegisterAllPlugins(viewController_->engine());
  AttachChild(plovix_view_get_window(viewController_->view()));
  // Shown only once there is something to see.
  plovix_engine_set_next_frame_callback(
      viewController_->engine(), [](void* self) { static_cast<EngineWindow*>(self)->Reveal(); },
      this);
  // The first frame comes without waiting for input.
  viewController_->forceRedraw();
  return true;
}

void EngineWindow::BeforeDestroy() { viewController_.reset(); }

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null while the window is being created and during teardown, since reset clears the pointer
  // before deleting; such messages go straight to the base class.
  if (viewController_) {
    LRESULT answer = 0;
    if (viewController_->handleTopLevelMessage(window, message, wparam, lparam, &answer))
      return answer;
    if (message == WM_FONTCHANGE) plovix_engine_reload_system_fonts(viewController_->engine());
  }
  return Win32Window::HandleMessage(window, message, wparam, lparam);
}
