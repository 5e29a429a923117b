/*
 * Reads and writes the reading marks in one preference store, and picks that store by the
 * signed-in account. No mark is cached in a field: each getter asks the store, and gives 0 or an
 * empty string for a mark that is not there.
 */
#include "plovix/components/timeline/provider/tweet_visibility_preferences.h"

#include "plovix/components/authentication/authentication_state.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/typed_reads.h"

namespace plovix {

qint64 TweetVisibilityPreferences::lastVisibleTweet() const {
  return prefs::readInt(prefs_, QStringLiteral("lastVisibleTweet"), 0);
}

QString TweetVisibilityPreferences::topCursor() const {
  return prefs::readString(prefs_, QStringLiteral("topCursor"), QString());
}

qint64 TweetVisibilityPreferences::lastViewedMention() const {
  return prefs::readInt(prefs_, QStringLiteral("lastViewedMention"), 0);
}

void TweetVisibilityPreferences::setLastViewedMention(qint64 id) {
  prefs_.setInt(QStringLiteral("lastViewedMention"), id);
}

const platform::state::Provider<TweetVisibilityPreferences> tweetVisibilityPreferencesProvider(
    [](const platform::state::Ref& ref) {
      // Watched rather than read, so that a change of account builds the value again over the
      // other account's store.
      const auto auth = ref.watch(authenticationStateProvider);
      const QString prefix = auth.user() ? auth.user()->id() : QString();
      return TweetVisibilityPreferences(ref.watch(*preferencesProvider(prefix)));
    },
    {QStringLiteral("TweetVisibilityPreferencesProvider")});

}  // namespace plovix
