#pragma once
// The signed-in user's theme choice and own themes, under per-user keys.

#include "platform/logging/logger.h"
#include "platform/prefs/preferences.h"
#include "platform/state/providers.h"
#include "plovix/core/preferences/preference_notifier.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qel {
class VelkoThemeData;
}

namespace plovix {

struct ThemePreferences {
  qint64 lightThemeId = 0;
  qint64 darkThemeId = 0;
  // JSON texts of theme records; position n has the theme id 10 + n.
  QStringList customThemes;

  static ThemePreferences read(const platform::Preferences& prefs);
  bool operator==(const ThemePreferences&) const = default;
  QString toString() const;
};

class ThemePreferencesNotifier : public PreferenceNotifier<ThemePreferences>,
                                 public platform::LoggerMixin {
 public:
  explicit ThemePreferencesNotifier(platform::Preferences prefs);

  void setThemeId(std::optional<qint64> lightThemeId, std::optional<qint64> darkThemeId);
  // Appends the theme (no id) or replaces the one of the id; selects it for
  // the flagged modes. A failure is logged and keeps what was done before.
  void addCustomTheme(const qel::VelkoThemeData& theme, std::optional<qint64> themeId,
                      bool selectDark, bool selectLight);
  // Removes the custom theme of the id; the themes after it move up one id,
  // and a mode that used the removed theme goes back to the first
  // predefined one. An id outside the list changes nothing.
  void removeCustomTheme(qint64 themeId);
};

extern const platform::state::StateNotifierProvider<ThemePreferencesNotifier>
    themePreferencesProvider;

}  // namespace plovix
