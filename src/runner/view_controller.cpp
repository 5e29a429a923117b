/*
 * Starts the engine, hands it to a view controller and keeps the engine and view handles that the
 * controller gives back. If either creation fails those handles stay null, and the other methods
 * then do nothing or return false.
 */
#include "view_controller.h"

#include <string>
#include <vector>

ViewController::ViewController(int width, int height, const EngineProject& project) {
  // These pointers refer to strings inside the project, so it must stay alive and unchanged until
  // the engine has been created.
  std::vector<const char*> argv;
  for (const std::string& argument : project.entrypointArguments())
    argv.push_back(argument.c_str());
  PlovixEngineProperties properties{};
  properties.assets_path = project.assetsPath().c_str();
  properties.icu_data_path = project.icuDataPath().c_str();
  properties.module_path = project.modulePath().c_str();
  properties.entrypoint = project.entrypoint().c_str();
  properties.entrypoint_argc = static_cast<int>(argv.size());
  properties.entrypoint_argv = argv.empty() ? nullptr : argv.data();

  PlovixEngineRef engine = plovix_engine_create(&properties);
  if (engine == nullptr) return;
  // The controller takes the engine over, also when it fails.
  controller_ = plovix_view_controller_create(width, height, engine);
  if (controller_ == nullptr) return;
  engine_ = plovix_view_controller_get_engine(controller_);
  view_ = plovix_view_controller_get_view(controller_);
}

ViewController::~ViewController() {
  // Only the controller is released; engine_ and view_ were obtained from it and are not freed
  // separately.
  if (controller_ != nullptr) plovix_view_controller_destroy(controller_);
}

void ViewController::forceRedraw() {
  if (controller_ != nullptr) plovix_view_controller_force_redraw(controller_);
}

bool ViewController::handleTopLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                           LRESULT* result) {
  // Without a controller the result is left untouched, so the caller initialises it.
  return controller_ != nullptr && plovix_view_controller_handle_top_level_message(
                                       controller_, window, message, wparam, lparam, result);
}
