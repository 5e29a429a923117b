#pragma once
// The reading marks of the signed-in account: the tweet and top cursor a
// timeline may restore to, and the newest mention seen.

#include "platform/prefs/preferences.h"
#include "platform/state/providers.h"

namespace plovix {

class TweetVisibilityPreferences {
 public:
  explicit TweetVisibilityPreferences(platform::Preferences prefs) : prefs_(std::move(prefs)) {}

  qint64 lastVisibleTweet() const;
  QString topCursor() const;
  qint64 lastViewedMention() const;
  void setLastViewedMention(qint64 id);

  bool operator==(const TweetVisibilityPreferences& o) const { return prefs_ == o.prefs_; }

 private:
  platform::Preferences prefs_;
};

// The store of the signed-in account (the global keys while nobody is).
extern const platform::state::Provider<TweetVisibilityPreferences>
    tweetVisibilityPreferencesProvider;

}  // namespace plovix
