#pragma once
// The general settings: switches of the general page, the timeline position
// behaviours and the last build whose changes were shown.

#include "platform/prefs/preferences.h"
#include "platform/state/providers.h"
#include "plovix/core/preferences/preference_notifier.h"

#include <QString>

#include <optional>

namespace plovix {

struct GeneralPreferences {
  qint64 lastShownVersion = 0;
  bool performanceMode = true;
  bool timeLinePerformanceMode = true;
  bool listCopyMode = true;
  bool disabledVibration = false;
  qint64 homeTimelinePositionBehavior = 2;
  qint64 followingTimelinePositionBehavior = 2;
  bool floatingComposeButton = false;
  bool homeTimelineRefreshBehavior = false;
  bool followingTimelineRefreshBehavior = false;
  bool hideHomeAppBar = true;  // stored as "hideHomeTabBar"
  bool bottomAppBar = true;
  bool alwaysUse24HourFormat = false;

  // 2 means the position is not kept.
  bool keepLastHomeTimelinePosition() const { return homeTimelinePositionBehavior != 2; }
  bool keepLastFollowingTimelinePosition() const { return followingTimelinePositionBehavior != 2; }

  static GeneralPreferences read(const platform::Preferences& prefs);
  bool operator==(const GeneralPreferences&) const = default;
  QString toString() const;
};

class GeneralPreferencesNotifier : public PreferenceNotifier<GeneralPreferences> {
 public:
  // `buildNumber`: the package's build number, when known.
  GeneralPreferencesNotifier(platform::Preferences prefs, std::optional<QString> buildNumber);

  void setPerformanceMode(bool value);
  void setTimeLinePerformanceMode(bool value);
  void setListCopyMode(bool value);
  void setDisabledVibration(bool value);
  // Records the build number when it is a decimal integer.
  void updateLastShownVersion();

 private:
  std::optional<QString> buildNumber_;
};

// The package's build number from the device information; nothing until it
// has been gathered. Start-up points it at the device information.
extern const platform::state::Provider<std::optional<QString>> appBuildNumberProvider;

extern const platform::state::StateNotifierProvider<GeneralPreferencesNotifier>
    generalPreferencesProvider;

}  // namespace plovix
