/*
 * Each record of settings pairs with a notifier built on PreferenceNotifier, which holds the
 * record as its state. The base's put changes that state before it starts the store write, so what
 * listeners see does not wait for the store.
 */
#pragma once
// The media settings and the media timeline's layout.

#include "platform/prefs/preferences.h"
#include "platform/state/providers.h"
#include "plovix/core/preferences/preference_notifier.h"

#include <QString>

namespace plovix {

struct MediaPreferences {
  bool cropImage = false;
  // By this scale the defaults let GIFs play on Wi-Fi and keep videos from playing by themselves.
  qint64 autoplayGifs = 1;    // "autoplayMedia": 0 always, 1 on Wi-Fi, else never
  qint64 autoplayVideos = 2;  // the same scale
  bool startVideoPlaybackMuted = false;
  bool hidePossiblySensitive = true;
  bool openLinksExternally = true;

  static MediaPreferences read(const platform::Preferences& prefs);
  // Compares field by field, so a field added to the record takes part without further code here.
  bool operator==(const MediaPreferences&) const = default;
  QString toString() const;
};

class MediaPreferencesNotifier : public PreferenceNotifier<MediaPreferences> {
 public:
  explicit MediaPreferencesNotifier(platform::Preferences prefs);
  void setCropImage(bool value);
  void setHidePossiblySensitive(bool value);
  void setStartVideoPlaybackMuted(bool value);
};

struct LayoutPreferences {
  bool mediaTiled = true;

  static LayoutPreferences read(const platform::Preferences& prefs);
  bool operator==(const LayoutPreferences&) const = default;
  QString toString() const;
};

class LayoutPreferencesNotifier : public PreferenceNotifier<LayoutPreferences> {
 public:
  explicit LayoutPreferencesNotifier(platform::Preferences prefs);
  void setMediaTiled(bool value);
};

extern const platform::state::StateNotifierProvider<MediaPreferencesNotifier>
    mediaPreferencesProvider;
extern const platform::state::StateNotifierProvider<LayoutPreferencesNotifier>
    layoutPreferencesProvider;

}  // namespace plovix
