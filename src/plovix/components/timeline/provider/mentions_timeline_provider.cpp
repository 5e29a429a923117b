/*
 * Loads the mentions and tracks whether the first one is new to the user. request puts the page in
 * order, buildCustomData compares its first id with the saved one, and updateViewedMentions saves
 * that id and clears the flag.
 */
#include "plovix/components/timeline/provider/mentions_timeline_provider.h"

#include "ketrion/ketrion.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/timeline/provider/timeline_page.h"
#include "plovix/components/tweet/provider/tweet_visibility_preferences.h"

#include <algorithm>
#include <chrono>

namespace plovix {

using platform::state::Ref;

namespace {
// Nothing for an empty list or for an id that does not parse as a 64-bit number; callers must
// handle both.
std::optional<qint64> firstId(const QList<LegacyTweetData>& tweets) {
  if (tweets.isEmpty()) return std::nullopt;
  bool ok = false;
  const qint64 id = tweets.first().originalId().toLongLong(&ok);
  return ok ? std::optional(id) : std::nullopt;
}
}  // namespace

QCoro::Task<TimelinePage> MentionsTimelineNotifier::request(std::optional<QString>,
                                                            QList<QString>) {
  auto pending = ref().readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await pending;
  const auto api = client.getV20GetApi();
  auto call = api.getNotificationsMentions();
  const auto response = co_await call;
  TimelinePage page = timelinePageOf(response);
  // firstId takes the head of the list as the newest mention, so the unseen flag depends on this
  // reversal.
  std::reverse(page.items.begin(), page.items.end());
  co_return page;
}

std::optional<QVariant> MentionsTimelineNotifier::buildCustomData(
    const QList<LegacyTweetData>& tweets) const {
  const auto id = firstId(tweets);
  const qint64 seen = ref().read(tweetVisibilityPreferencesProvider).lastViewedMention();
  // Strictly greater: with 100 saved, a first id of 120 gives true and 100 gives false. No id
  // gives false.
  return QVariant(id && *id > seen);
}

void MentionsTimelineNotifier::updateViewedMentions() {
  log().fine(QStringLiteral("updating viewed mentions"));
  const auto* d = state().asData();
  if (!d) return;
  const auto id = firstId(d->tweets);
  if (!id) return;
  // Saved before the flag is cleared, so a later buildCustomData compares against this id and does
  // not raise the flag again for the same mention.
  ref().read(tweetVisibilityPreferencesProvider).setLastViewedMention(*id);
  updateData([](TimelineData& next) { next.customData = QVariant(false); });
}

const platform::state::StateNotifierProvider<MentionsTimelineNotifier> mentionsTimelineProvider(
    [](const Ref& ref) {
      ref.cacheFor(std::chrono::seconds(900));
      return TimelineNotifier::create<MentionsTimelineNotifier>(ref);
    },
    {QStringLiteral("MentionsTimelineProvider"), true});

}  // namespace plovix
