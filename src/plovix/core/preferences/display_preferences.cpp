/*
 * Loads the display settings from the preferences into one plain record and changes some of them
 * through a notifier. The provider builds the notifier from the preferences it watches, and the
 * constructor reads the whole record at once. A setter must name the same key as read(), or the
 * stored change would not be found at the next read.
 */
#include "plovix/core/preferences/display_preferences.h"

#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/typed_reads.h"

namespace plovix {

using namespace prefs;

double DisplayPreferences::fontSizeDelta() const {
  // An outside step is not pulled to the nearest end: 2 gives 4.0 but 3 gives 0.0. Neither read()
  // nor the setter here limits the stored number, so this is where it is checked.
  if (fontSizeDeltaId < -2 || fontSizeDeltaId > 2) return 0.0;
  return 2.0 * static_cast<double>(fontSizeDeltaId);
}

DisplayPreferences DisplayPreferences::read(const platform::Preferences& p) {
  DisplayPreferences d;
  d.compactMode = readBool(p, "compactMode", true);
  d.displayFont = readString(p, "displayFontFamily", QString());
  d.bodyFont = readString(p, "bodyFontFamily", QString());
  d.fontSizeDeltaId = readInt(p, "fontSizeDeltaId", 0);
  d.absoluteTweetTime = readBool(p, "showAbsoluteTime", false);
  return d;
}

QString DisplayPreferences::toString() const {
  auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
  // Each arg() call fills the lowest markers left, so the calls must keep the order of the fields.
  return QStringLiteral(
             "DisplayPreferences(compactMode: %1, displayFont: %2, bodyFont: %3, "
             "fontSizeDeltaId: %4, absoluteTweetTime: %5)")
      .arg(b(compactMode), displayFont, bodyFont)
      .arg(fontSizeDeltaId)
      .arg(b(absoluteTweetTime));
}

DisplayPreferencesNotifier::DisplayPreferencesNotifier(platform::Preferences prefs)
    : PreferenceNotifier(prefs, DisplayPreferences::read(prefs)) {}

void DisplayPreferencesNotifier::setFontSizeDeltaId(qint64 value) {
  put(&DisplayPreferences::fontSizeDeltaId, "fontSizeDeltaId", value);
}

void DisplayPreferencesNotifier::setDisplayFont(const QString& family) {
  put(&DisplayPreferences::displayFont, "displayFontFamily", family);
}

void DisplayPreferencesNotifier::setBodyFont(const QString& family) {
  put(&DisplayPreferences::bodyFont, "bodyFontFamily", family);
}

const platform::state::StateNotifierProvider<DisplayPreferencesNotifier> displayPreferencesProvider(
    [](const platform::state::Ref& ref) {
      return std::make_shared<DisplayPreferencesNotifier>(
          ref.watch(*preferencesProvider(QString())));
    },
    {QStringLiteral("DisplayPreferencesProvider")});

}  // namespace plovix
