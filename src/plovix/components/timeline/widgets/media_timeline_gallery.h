#pragma once
// The full-screen gallery behind the media grid: every tile's medium, paged
// from the tapped one, each page acting on its own tweet: retweet,
// favourite, show the tweet, and the media actions.

#include "plovix/components/timeline/provider/media_timeline_provider.h"
#include "plovix/components/tweet/widgets/media/media_gallery.h"

namespace platform::state {
class ProviderContainer;
}

namespace plovix {

const QList<MediaOverlayActions>& mediaTimelineGalleryActions();
// The tag a tile gives its medium, and its gallery page the same.
QString mediaTileHeroTag(const MediaTimelineEntry& entry);

MediaGallery* buildMediaTimelineGallery(platform::state::ProviderContainer& container,
                                        QList<MediaTimelineEntry> entries, int initialIndex);

}  // namespace plovix
