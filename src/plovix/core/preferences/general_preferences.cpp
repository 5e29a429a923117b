/*
 * Loads the general settings from the preferences into one plain record and changes some of them
 * through a notifier. The provider hands the notifier the watched preferences and the build
 * number, and the constructor reads the whole record before a setter can run. Each setter pairs a
 * field with its key, which must be the one read() uses, or the stored change would not be found
 * at the next read.
 */
#include "plovix/core/preferences/general_preferences.h"

#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/typed_reads.h"

namespace plovix {

using namespace prefs;
using platform::state::Ref;

// The fallback given for each key equals the field's initialiser in the header. Change both
// together, or a default-made record would no longer match one read from empty preferences.
GeneralPreferences GeneralPreferences::read(const platform::Preferences& p) {
  GeneralPreferences g;
  g.lastShownVersion = readInt(p, "lastShownVersion", 0);
  g.performanceMode = readBool(p, "performanceMode", true);
  g.timeLinePerformanceMode = readBool(p, "timeLinePerformanceMode", true);
  g.listCopyMode = readBool(p, "listCopyMode", true);
  g.disabledVibration = readBool(p, "disabledVibration", false);
  // Kept as a plain number without a range check: anything but 2, even an unknown value, counts as
  // keeping the position.
  g.homeTimelinePositionBehavior = readInt(p, "homeTimelinePositionBehavior", 2);
  g.followingTimelinePositionBehavior = readInt(p, "followingTimelinePositionBehavior", 2);
  g.floatingComposeButton = readBool(p, "floatingComposeButton", false);
  g.homeTimelineRefreshBehavior = readBool(p, "homeTimelineRefreshBehavior", false);
  g.followingTimelineRefreshBehavior = readBool(p, "followingTimelineRefreshBehavior", false);
  g.hideHomeAppBar = readBool(p, "hideHomeTabBar", true);
  g.bottomAppBar = readBool(p, "bottomAppBar", true);
  g.alwaysUse24HourFormat = readBool(p, "alwaysUse24HourFormat", false);
  return g;
}

QString GeneralPreferences::toString() const {
  auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
  // The two halves are filled separately before they are joined, and each numbers its markers from
  // %1. A field moved from one half to the other needs new marker numbers in both.
  return QStringLiteral(
             "GeneralPreferences(lastShownVersion: %1, performanceMode: %2, "
             "timeLinePerformanceMode: %3, listCopyMode: %4, disabledVibration: %5, "
             "homeTimelinePositionBehavior: %6, followingTimelinePositionBehavior: %7, "
             "floatingComposeButton: %8, homeTimelineRefreshBehavior: %9, ")
             .arg(lastShownVersion)
             .arg(b(performanceMode), b(timeLinePerformanceMode), b(listCopyMode),
                  b(disabledVibration))
             .arg(homeTimelinePositionBehavior)
             .arg(followingTimelinePositionBehavior)
             .arg(b(floatingComposeButton), b(homeTimelineRefreshBehavior)) +
         QStringLiteral(
             "followingTimelineRefreshBehavior: %1, hideHomeAppBar: %2, bottomAppBar: %3, "
             "alwaysUse24HourFormat: %4)")
             .arg(b(followingTimelineRefreshBehavior), b(hideHomeAppBar), b(bottomAppBar),
                  b(alwaysUse24HourFormat));
}

// The preferences are passed on without a move because both base arguments use them; only the
// build number, used once, is moved.
GeneralPreferencesNotifier::GeneralPreferencesNotifier(platform::Preferences prefs,
                                                       std::optional<QString> buildNumber)
    : PreferenceNotifier(prefs, GeneralPreferences::read(prefs)),
      buildNumber_(std::move(buildNumber)) {}

void GeneralPreferencesNotifier::setPerformanceMode(bool value) {
  put(&GeneralPreferences::performanceMode, "performanceMode", value);
}

void GeneralPreferencesNotifier::setTimeLinePerformanceMode(bool value) {
  put(&GeneralPreferences::timeLinePerformanceMode, "timeLinePerformanceMode", value);
}

void GeneralPreferencesNotifier::setListCopyMode(bool value) {
  put(&GeneralPreferences::listCopyMode, "listCopyMode", value);
}

void GeneralPreferencesNotifier::setDisabledVibration(bool value) {
  put(&GeneralPreferences::disabledVibration, "disabledVibration", value);
}

void GeneralPreferencesNotifier::updateLastShownVersion() {
  if (!buildNumber_) return;
  bool ok = false;
  const qint64 version = buildNumber_->toLongLong(&ok, 10);
  // "412" is recorded as 412, while "1.2.3", an empty text or a number too large for 64 bits fails
  // here and leaves the last recorded version as it was.
  if (!ok) return;
  put(&GeneralPreferences::lastShownVersion, "lastShownVersion", version);
}

// As defined here it gives no build number, and with none updateLastShownVersion() returns at its
// first check.
const platform::state::Provider<std::optional<QString>> appBuildNumberProvider([](const Ref&) {
  return std::optional<QString>();
});

const platform::state::StateNotifierProvider<GeneralPreferencesNotifier> generalPreferencesProvider(
    [](const Ref& ref) {
      return std::make_shared<GeneralPreferencesNotifier>(
          ref.watch(*preferencesProvider(QString())), ref.watch(appBuildNumberProvider));
    },
    {QStringLiteral("GeneralPreferencesProvider")});

}  // namespace plovix
