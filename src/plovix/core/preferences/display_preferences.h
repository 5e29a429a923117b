#pragma once
// The display settings: compact spacing, fonts, the text size step and the
// absolute tweet time.

#include "platform/prefs/preferences.h"
#include "platform/state/providers.h"
#include "plovix/core/preferences/preference_notifier.h"

#include <QString>

namespace plovix {

struct DisplayPreferences {
  bool compactMode = true;
  QString displayFont;  // "displayFontFamily"
  QString bodyFont;     // "bodyFontFamily"
  qint64 fontSizeDeltaId = 0;
  bool absoluteTweetTime = false;  // "showAbsoluteTime"

  // Logical pixels added to text sizes: -2..2 map to -4..4, others to 0.
  double fontSizeDelta() const;

  static DisplayPreferences read(const platform::Preferences& prefs);
  bool operator==(const DisplayPreferences&) const = default;
  QString toString() const;
};

class DisplayPreferencesNotifier : public PreferenceNotifier<DisplayPreferences> {
 public:
  explicit DisplayPreferencesNotifier(platform::Preferences prefs);
  void setFontSizeDeltaId(qint64 value);
  void setDisplayFont(const QString& family);
  void setBodyFont(const QString& family);
};

extern const platform::state::StateNotifierProvider<DisplayPreferencesNotifier>
    displayPreferencesProvider;

}  // namespace plovix
