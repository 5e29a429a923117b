#pragma once
// The settings pages by route name, for the route table: the hub under
// "settings" and "mysetting", and every page under "settings".

#include "plovix/core/router/app_routes.h"

#include <functional>
#include <memory>

class QWidget;
namespace platform::state {
class ProviderContainer;
}

namespace plovix {

class LocalDatabase;

struct SettingsPagesContext {
  // Starts the sign-out from the page (not awaited). Absent: the sign-out
  // of the app shell that holds the page.
  std::function<void(QWidget* page)> logout;
  // The open local database, or null. Absent: the process's database.
  std::function<std::shared_ptr<LocalDatabase>(platform::state::ProviderContainer&)> database;
};

// "settings", "mysetting", "general_settings", "display_settings",
// "font_selection", "media_settings", "theme_settings", "custom_theme",
// "locale_settings", "translate_settings", "clear" and "ml_settings".
// ("custom_home_tab_settings" is the home tab editor's.)
void registerSettingsPages(PageBuilders& pages, SettingsPagesContext context = {});

}  // namespace plovix
