/*
 * Keeps a user's light and dark theme ids and a list of custom themes stored as JSON text. Ids
 * from 10 up point at positions in that list, so removing a theme can also change the chosen ids.
 * Each change goes into the state before its store write starts. The provider watches the user id,
 * so another user gets a notifier over their own keys.
 */
#include "plovix/core/preferences/theme_preferences.h"

#include "plovix/components/authentication/auth_preferences.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/typed_reads.h"
#include "qel/theme/velko_theme_data.h"

#include <stdexcept>

namespace plovix {

using namespace prefs;

// The values fill the record by position; swapping the two ids would still compile.
ThemePreferences ThemePreferences::read(const platform::Preferences& p) {
  return {readInt(p, "lightThemeId", 0), readInt(p, "darkThemeId", 0),
          readStringList(p, "customThemes", {})};
}

QString ThemePreferences::toString() const {
  return QStringLiteral("ThemePreferences(lightThemeId: %1, darkThemeId: %2, customThemes: [%3])")
      .arg(lightThemeId)
      .arg(darkThemeId)
      .arg(customThemes.join(QStringLiteral(", ")));
}

ThemePreferencesNotifier::ThemePreferencesNotifier(platform::Preferences prefs)
    : PreferenceNotifier(prefs, ThemePreferences::read(prefs)) {}

// An empty optional leaves that mode alone in both the state and the store. When both ids are
// given, the state is still set just once.
void ThemePreferencesNotifier::setThemeId(std::optional<qint64> lightThemeId,
                                          std::optional<qint64> darkThemeId) {
  auto next = state();
  if (lightThemeId) next.lightThemeId = *lightThemeId;
  if (darkThemeId) next.darkThemeId = *darkThemeId;
  setState(next);
  if (lightThemeId) prefs_.setInt("lightThemeId", *lightThemeId);
  if (darkThemeId) prefs_.setInt("darkThemeId", *darkThemeId);
}

void ThemePreferencesNotifier::addCustomTheme(const qel::VelkoThemeData& theme,
                                              std::optional<qint64> themeId, bool selectDark,
                                              bool selectLight) {
  try {
    // Serialized before anything changes, so a throw here leaves the state and the store as they
    // were.
    const QString text = QString::fromUtf8(theme.toJson());
    auto next = state();
    if (!themeId) {
      next.customThemes.append(text);
    } else {
      // With three custom themes the ids 10 to 12 are valid: 12 gives index 2, while 13 gives 3
      // and throws, which the catch below turns into a log entry.
      const qint64 index = *themeId - 10;
      if (index < 0 || index >= next.customThemes.size())
        throw std::out_of_range(
            QStringLiteral("RangeError (index): Invalid value: %1").arg(index).toStdString());
      next.customThemes[index] = text;
    }
    setState(next);
    prefs_.setStringList("customThemes", next.customThemes);
    if (selectDark || selectLight) {
      // The list already holds the new text here: grown from two themes to three, it gives 3 + 9 =
      // 12, the id of position 2.
      const qint64 id = themeId ? *themeId : next.customThemes.size() + 9;
      setThemeId(selectLight ? std::optional(id) : std::nullopt,
                 selectDark ? std::optional(id) : std::nullopt);
    }
  } catch (const std::exception&) {
    log().severe(QStringLiteral("unable to add custom theme"), std::current_exception());
  }
}

void ThemePreferencesNotifier::removeCustomTheme(qint64 themeId) {
  const qint64 index = themeId - 10;
  auto next = state();
  if (index < 0 || index >= next.customThemes.size()) return;
  next.customThemes.removeAt(index);
  // When 11 is removed, 11 becomes 0, 12 becomes 11 and 10 stays, as do the ids below it.
  auto shifted = [themeId](qint64 id) {
    if (id == themeId) return qint64(0);
    return id > themeId ? id - 1 : id;
  };
  const qint64 light = shifted(next.lightThemeId);
  const qint64 dark = shifted(next.darkThemeId);
  // Compared before the ids are overwritten, so an id that did not move is not written.
  const bool lightMoved = light != next.lightThemeId;
  const bool darkMoved = dark != next.darkThemeId;
  next.lightThemeId = light;
  next.darkThemeId = dark;
  setState(next);
  prefs_.setStringList("customThemes", next.customThemes);
  if (lightMoved) prefs_.setInt("lightThemeId", light);
  if (darkMoved) prefs_.setInt("darkThemeId", dark);
}

const platform::state::StateNotifierProvider<ThemePreferencesNotifier> themePreferencesProvider(
    [](const platform::state::Ref& ref) {
      const QString userId = ref.watch(authPreferencesProvider).userId;
      return std::make_shared<ThemePreferencesNotifier>(ref.watch(*preferencesProvider(userId)));
    },
    {QStringLiteral("ThemePreferencesProvider")});

}  // namespace plovix
