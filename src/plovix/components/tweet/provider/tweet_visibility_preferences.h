#pragma once
// The signed-in account's reading markers: the newest mention seen and the
// positions timelines restore from. Keys are stored under the user id.

#include "platform/prefs/preferences.h"
#include "platform/state/providers.h"

#include <QCoroTask>

namespace plovix {

class TweetVisibilityPreferences {
 public:
  explicit TweetVisibilityPreferences(platform::Preferences prefs) : prefs_(std::move(prefs)) {}

  qint64 lastViewedMention() const;
  // Completes when the store has it.
  QCoro::Task<void> setLastViewedMention(qint64 id);
  QString topCursor() const;
  QString bottomCursor() const;
  qint64 lastVisibleTweet() const;

  const platform::Preferences& preferences() const { return prefs_; }
  bool operator==(const TweetVisibilityPreferences&) const = default;

 private:
  platform::Preferences prefs_;
};

extern const platform::state::Provider<TweetVisibilityPreferences>
    tweetVisibilityPreferencesProvider;

}  // namespace plovix
