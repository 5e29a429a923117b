#pragma once
// The settings pages by route name, for the route table: the hub under
// "settings" and "mysetting", and every page under "settings".

#include "plovix/core/router/app_routes.h"

#include <functional>
#include <memory>

namespace plovix {

class LocalDatabase;

struct SettingsPagesContext {
  // Starts the sign-out (not awaited).
  std::function<void()> logout;
  // The open local database, or null.
  std::function<std::shared_ptr<LocalDatabase>()> database;
};

// "settings", "mysetting", "general_settings", "display_settings",
// "font_selection", "media_settings", "theme_settings", "custom_theme",
// "locale_settings", "translate_settings", "clear" and "ml_settings".
// ("custom_home_tab_settings" is the home tab editor's.)
PageBuilders settingsPages(SettingsPagesContext context);

}  // namespace plovix
