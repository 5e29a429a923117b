/*
 * Flattens tweets into media tiles and computes where the tiles sit in a grid. The provider caches
 * the flattened list per tweet list, found through TweetListHash; the layout functions are pure
 * and need nothing but ratios and sizes.
 */
#include "plovix/components/timeline/provider/media_timeline_provider.h"

#include "plovix/core/preferences/media_preferences.h"
#include "plovix/core/services/connectivity.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace plovix {

QString MediaTimelineEntry::toString() const {
  return QStringLiteral("MediaTimelineEntry(tweet: %1, media: %2)")
      .arg(tweet.toString(), media.toString());
}

QList<MediaTimelineEntry> mediaTimelineEntries(const QList<LegacyTweetData>& tweets) {
  QList<MediaTimelineEntry> entries;
  QSet<QString> seen;
  for (const auto& tweet : tweets) {
    for (const auto& media : tweet.media()) {
      const QString url = media.appropriateUrl();
      if (seen.contains(url)) continue;
      seen.insert(url);
      entries.append({tweet, media});
    }
  }
  return entries;
}

// Must agree with the list's equality: equal lists give equal hashes. Each step feeds the last
// seed in, so order counts as well as content.
size_t TweetListHash::operator()(const QList<LegacyTweetData>& tweets) const {
  size_t seed = static_cast<size_t>(tweets.size());
  for (const auto& tweet : tweets) seed = qHashMulti(seed, tweet.hash());
  return seed;
}

const platform::state::Family<platform::state::Provider<QList<MediaTimelineEntry>>,
                              QList<LegacyTweetData>, TweetListHash>
    mediaTimelineProvider(
        [](platform::state::Ref ref, const QList<LegacyTweetData>& tweets) {
          ref.cacheFor(std::chrono::seconds(900));
          // The values are not used here; watching them is what makes the entries, and the URLs
          // that decide duplicates, be computed again.
          ref.watch(mediaPreferencesProvider);
          ref.watch(connectivityProvider);
          return mediaTimelineEntries(tweets);
        },
        {QStringLiteral("MediaTimelineProvider"), true});

double tileAspectRatio(double ratio) {
  return std::isfinite(ratio) && ratio > 0 ? ratio : 16.0 / 9.0;
}

QList<QRectF> staggeredLayout(const QList<double>& ratios, int columns, double width,
                              double spacing) {
  // At least one column, or the division below would be by zero and min_element would have no
  // element to return.
  columns = std::max(columns, 1);
  const double columnWidth = std::max(0.0, (width - spacing * (columns - 1)) / columns);
  std::vector<double> heights(static_cast<size_t>(columns), 0.0);
  QList<QRectF> out;
  out.reserve(ratios.size());
  for (double ratio : ratios) {
    const auto shortest = std::min_element(heights.begin(), heights.end());
    const auto column = static_cast<int>(shortest - heights.begin());
    const double height = columnWidth / tileAspectRatio(ratio);
    // No gap above a column's first tile. With width 320, 3 columns and spacing 10, columns are
    // 100 wide; ratios 1, 2, 0.5 fill them to 100, 50 and 200, so a fourth tile lands in the
    // second column at x 110, top 60.
    const double top = *shortest == 0.0 ? 0.0 : *shortest + spacing;
    out.append(QRectF(column * (columnWidth + spacing), top, columnWidth, height));
    *shortest = top + height;
  }
  return out;
}

}  // namespace plovix
