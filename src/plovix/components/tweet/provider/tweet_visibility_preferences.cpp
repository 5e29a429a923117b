#include "plovix/components/tweet/provider/tweet_visibility_preferences.h"

#include "plovix/components/authentication/auth_preferences.h"
#include "plovix/core/preferences/general_preferences.h"
#include "plovix/core/preferences/preferences_provider.h"

namespace plovix {

namespace {

// A value of another kind under the key reads as the default.
template <class F, class T>
T readOr(F read, T fallback) {
  try {
    return read();
  } catch (const std::exception&) {
    return fallback;
  }
}

}  // namespace

qint64 TweetVisibilityPreferences::lastViewedMention() const {
  return readOr([&] { return prefs_.getInt(QStringLiteral("lastViewedMention"), 0); }, qint64(0));
}

QCoro::Task<void> TweetVisibilityPreferences::setLastViewedMention(qint64 id) {
  auto prefs = prefs_;
  prefs.setInt(QStringLiteral("lastViewedMention"), id);
  co_return;
}

QString TweetVisibilityPreferences::topCursor() const {
  return readOr([&] { return prefs_.getString(QStringLiteral("topCursor"), QString()); },
                QString());
}

QString TweetVisibilityPreferences::bottomCursor() const {
  return readOr([&] { return prefs_.getString(QStringLiteral("bottomCursor"), QString()); },
                QString());
}

qint64 TweetVisibilityPreferences::lastVisibleTweet() const {
  return readOr([&] { return prefs_.getInt(QStringLiteral("lastVisibleTweet"), 0); }, qint64(0));
}

const platform::state::Provider<TweetVisibilityPreferences> tweetVisibilityPreferencesProvider(
    [](const platform::state::Ref& ref) {
      const AuthPreferences auth = ref.watch(authPreferencesProvider);
      ref.watch(generalPreferencesProvider);
      return TweetVisibilityPreferences(ref.watch(*preferencesProvider(auth.userId)));
    },
    {QStringLiteral("TweetVisibilityPreferencesProvider")});

}  // namespace plovix
