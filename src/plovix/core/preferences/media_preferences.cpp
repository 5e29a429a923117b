/*
 * Loads two separate records from the same preferences: the media settings and the tiled layout
 * switch. Each has its own notifier and provider, so code that needs only the layout need not
 * follow the media settings. Both notifiers read their whole record when built, and their setters
 * pass a field, its key and the new value to put().
 */
#include "plovix/core/preferences/media_preferences.h"

#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/typed_reads.h"

namespace plovix {

using namespace prefs;
using platform::state::Ref;

namespace {
// Shared by both toString() methods, so that switches print alike as "true" or "false".
QString boolText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
}  // namespace

MediaPreferences MediaPreferences::read(const platform::Preferences& p) {
  MediaPreferences m;
  m.cropImage = readBool(p, "cropImage", false);
  // The key does not match the field: the setting for GIFs is stored under "autoplayMedia", the
  // one for videos under its own name. Renaming the key to fit the field would lose the stored
  // choice.
  m.autoplayGifs = readInt(p, "autoplayMedia", 1);
  m.autoplayVideos = readInt(p, "autoplayVideos", 2);
  m.startVideoPlaybackMuted = readBool(p, "startVideoPlaybackMuted", false);
  m.hidePossiblySensitive = readBool(p, "hidePossiblySensitive", true);
  m.openLinksExternally = readBool(p, "openLinksExternally", true);
  return m;
}

QString MediaPreferences::toString() const {
  // Text and number arguments alternate, and each call fills the lowest markers left: the crop
  // switch takes %1, the two autoplay numbers %2 and %3, and the last call %4 to %6.
  return QStringLiteral(
             "MediaPreferences(cropImage: %1, autoplayGifs: %2, autoplayVideos: %3, "
             "startVideoPlaybackMuted: %4, hidePossiblySensitive: %5, openLinksExternally: %6)")
      .arg(boolText(cropImage))
      .arg(autoplayGifs)
      .arg(autoplayVideos)
      .arg(boolText(startVideoPlaybackMuted), boolText(hidePossiblySensitive),
           boolText(openLinksExternally));
}

// The preferences are not moved into the base, since the second argument reads from them too.
MediaPreferencesNotifier::MediaPreferencesNotifier(platform::Preferences prefs)
    : PreferenceNotifier(prefs, MediaPreferences::read(prefs)) {}

void MediaPreferencesNotifier::setCropImage(bool value) {
  put(&MediaPreferences::cropImage, "cropImage", value);
}

void MediaPreferencesNotifier::setHidePossiblySensitive(bool value) {
  put(&MediaPreferences::hidePossiblySensitive, "hidePossiblySensitive", value);
}

void MediaPreferencesNotifier::setStartVideoPlaybackMuted(bool value) {
  put(&MediaPreferences::startVideoPlaybackMuted, "startVideoPlaybackMuted", value);
}

LayoutPreferences LayoutPreferences::read(const platform::Preferences& p) {
  return {readBool(p, "mediaTiled", true)};
}

QString LayoutPreferences::toString() const {
  return QStringLiteral("LayoutPreferences(mediaTiled: %1)").arg(boolText(mediaTiled));
}

LayoutPreferencesNotifier::LayoutPreferencesNotifier(platform::Preferences prefs)
    : PreferenceNotifier(prefs, LayoutPreferences::read(prefs)) {}

// The key is the one LayoutPreferences::read() looks up; the two must change together.
void LayoutPreferencesNotifier::setMediaTiled(bool value) {
  put(&LayoutPreferences::mediaTiled, "mediaTiled", value);
}

const platform::state::StateNotifierProvider<MediaPreferencesNotifier> mediaPreferencesProvider(
    [](const Ref& ref) {
      return std::make_shared<MediaPreferencesNotifier>(ref.watch(*preferencesProvider(QString())));
    },
    {QStringLiteral("MediaPreferencesProvider")});

const platform::state::StateNotifierProvider<LayoutPreferencesNotifier> layoutPreferencesProvider(
    [](const Ref& ref) {
      return std::make_shared<LayoutPreferencesNotifier>(
          ref.watch(*preferencesProvider(QString())));
    },
    {QStringLiteral("LayoutPreferencesProvider")});

}  // namespace plovix
