#pragma once
// Owns the engine's view controller: the engine running the app module and
// the view it draws into.

#include "engine_project.h"
#include "platform/engine/plovix_engine.h"

class ViewController {
 public:
  // Starts the engine with the project in a view of width x height physical
  // pixels; engine() or view() is null when that fails.
  ViewController(int width, int height, const EngineProject& project);
  // Destroys the view and shuts the engine down.
  ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  PlovixEngineRef engine() const { return engine_; }
  PlovixViewRef view() const { return view_; }

  void forceRedraw();
  // True when the engine answered the top-level window message.
  bool handleTopLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                             LRESULT* result);

 private:
  PlovixViewControllerRef controller_ = nullptr;
  PlovixEngineRef engine_ = nullptr;
  PlovixViewRef view_ = nullptr;
};
