/*
 * Builds the paged full-screen gallery for the media grid. The grid hands over its entries and the
 * tapped index, and the gallery asks entryAt for a page's data by position. Each request reads the
 * tweet's notifier afresh, so a page requested after a favourite or retweet starts from the
 * changed tweet.
 */
#include "plovix/components/timeline/widgets/media_timeline_gallery.h"

#include "platform/state/container.h"
#include "plovix/components/tweet/provider/tweet_provider.h"
#include "plovix/components/tweet/widgets/media/media_gallery.h"
#include "plovix/components/tweet/widgets/media/tweet_card_media.h"

namespace plovix {

const QList<MediaOverlayActions>& mediaTimelineGalleryActions() {
  using A = MediaOverlayActions;
  static const QList<A> actions{A::retweet, A::favorite, A::spacer, A::show, A::actionsButton};
  return actions;
}

QString mediaTileHeroTag(const MediaTimelineEntry& entry) {
  return QStringLiteral("media") + mediaHeroTag(entry.media, entry.tweet, std::nullopt);
}

MediaGallery* buildMediaTimelineGallery(platform::state::ProviderContainer& container,
                                        QList<MediaTimelineEntry> entries, int initialIndex) {
  // Counted before the lambda takes the list by move, which leaves `entries` without its contents.
  const int count = static_cast<int>(entries.size());
  auto entryAt = [&container, entries = std::move(entries)](int j) -> MediaGalleryEntry {
    // `j` has to lie between 0 and count - 1, as the list is indexed directly.
    const MediaTimelineEntry& entry = entries[j];
    // The page acts on its own tweet, in the state the rest of the app shows.
    const auto notifier = container.read(tweetProvider(entry.tweet.originalId())->notifier());
    // Until the notifier holds a tweet, the copy that came with the entry stands in.
    const LegacyTweetData tweet = notifier->state().value_or(entry.tweet);
    const TweetDelegates delegates = defaultTweetDelegates(tweet, notifier);
    const MediaData media = entry.media;
    const QString tag = mediaTileHeroTag(entry);
    std::function<QWidget*()> page;
    if (media.video()) {
      // A tweet carries one GIF or video: its player is the shared one.
      page = [&container, tweet, tag] { return galleryPlayerPage(container, tweet, tag); };
    } else {
      page = [media, delegates, tag] { return galleryImagePage(media, delegates, tag); };
    }
    return {tweet, delegates, media, std::move(page)};
  };
  return new MediaGallery(container, count, initialIndex, mediaTimelineGalleryActions(),
                          std::move(entryAt));
}

}  // namespace plovix
