#pragma once
// The media of a timeline's tweets as grid tiles, each medium once, and the
// staggered layout of the grid.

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

// A width-to-height ratio a tile can be laid out with: 16:9 in place of 0,
// a negative, an infinite or a NaN ratio.
double tileAspectRatio(double ratio);

// Waterfall placement: each tile goes into the shortest column (the
// leftmost on a tie), as wide as a column and as high as its ratio asks.
QList<QRectF> staggeredLayout(const QList<double>& ratios, int columns, double width,
                              double spacing);

}  // namespace plovix
