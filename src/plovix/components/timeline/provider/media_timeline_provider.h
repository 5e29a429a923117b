#pragma once
// The media of a timeline's tweets as grid tiles, each medium once, and the
// staggered layout of the grid.

#include "platform/state/family.h"
#include "platform/state/providers.h"
#include "plovix/api/twitter/data/media_data.h"
#include "plovix/api/twitter/data/tweet_data.h"

#include <QList>
#include <QRectF>

namespace plovix {

struct MediaTimelineEntry {
  LegacyTweetData tweet;
  MediaData media;
  bool operator==(const MediaTimelineEntry&) const = default;
  QString toString() const;
};

// In timeline order, each tweet's media in order; a medium whose URL an
// earlier tile already shows is skipped (the first tweet keeps it).
QList<MediaTimelineEntry> mediaTimelineEntries(const QList<LegacyTweetData>& tweets);

struct TweetListHash {
  size_t operator()(const QList<LegacyTweetData>& tweets) const;
};

// The entries of a timeline's tweets (compared by value). Each member lives
// 900 s from its creation, then while watched; a change of the media
// settings or of the connection computes it again.
extern const platform::state::Family<platform::state::Provider<QList<MediaTimelineEntry>>,
                                     QList<LegacyTweetData>, TweetListHash>
    mediaTimelineProvider;

// A width-to-height ratio a tile can be laid out with: 16:9 in place of 0,
// a negative, an infinite or a NaN ratio.
double tileAspectRatio(double ratio);

// Waterfall placement: each tile goes into the shortest column (the
// leftmost on a tie), as wide as a column and as high as its ratio asks.
QList<QRectF> staggeredLayout(const QList<double>& ratios, int columns, double width,
                              double spacing);

}  // namespace plovix
