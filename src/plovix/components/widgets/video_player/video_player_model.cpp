/*
 * Supplies the derived parts of the player's data types: the hash that goes with argument
 * equality, the rank behind quality sorting, the finished rule and the text forms. The functions
 * are pure and keep no state between calls.
 */
#include "plovix/components/widgets/video_player/video_player_model.h"

namespace plovix {

namespace {
QString boolText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

QString durationText(platform::VideoTime t) {
  // hours:minutes:seconds.microseconds, as durations print.
  const qint64 us = t.count();
  const qint64 abs = us < 0 ? -us : us;
  // The sign is taken off first, as remainders of a negative count would be negative too.
  // 3723004005 microseconds print as 1:02:03.004005.
  return QStringLiteral("%1%2:%3:%4.%5")
      .arg(us < 0 ? QStringLiteral("-") : QString())
      .arg(abs / 3600000000)
      .arg((abs / 60000000) % 60, 2, 10, QLatin1Char('0'))
      .arg((abs / 1000000) % 60, 2, 10, QLatin1Char('0'))
      .arg(abs % 1000000, 6, 10, QLatin1Char('0'));
}

QString qualityText(const QualityPtr& q) {
  return q ? QStringLiteral("Quality(%1, %2)").arg(q->label, q->url) : QStringLiteral("null");
}
}  // namespace

size_t VideoPlayerArguments::hash() const {
  size_t h = qHash(m3u8Url);
  h = h * 31 + mediaData.hash();
  h = h * 31 + (loop ? 1 : 0);
  return h * 31 + (isVideo ? 1 : 0);
}

// The values go in through one arg call, so a "%2F" inside a URL is not mistaken for a
// placeholder, as it could be with chained calls.
QString VideoPlayerArguments::toString() const {
  return QStringLiteral("VideoPlayerArguments(m3u8Url: %1, mediaData: %2, loop: %3, isVideo: %4)")
      .arg(m3u8Url, mediaData.toString(), boolText(loop), boolText(isVideo));
}

// "1280x720" ranks as 1280, "720p" as 720 and "Auto" not at all. Digits too large for 64 bits also
// give no rank.
std::optional<qint64> Quality::quality() const {
  QString digits;
  const auto x = label.indexOf(QLatin1Char('x'));
  const QString source = x >= 0 ? label.left(x) : label;
  for (const QChar c : source)
    if (c.isDigit() && c.unicode() < 128) digits.append(c);
  if (digits.isEmpty()) return std::nullopt;
  bool ok = false;
  const qint64 value = digits.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

int Quality::compareTo(const Quality& other) const {
  const auto a = quality();
  const auto b = other.quality();
  if (!a || !b) return 0;
  return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

bool isFinishedAt(platform::VideoTime position, platform::VideoTime duration) {
  using namespace std::chrono_literals;
  // A 10 s video counts as finished from 9.2 s on. Zero is ruled out first because position 0
  // would otherwise pass, being later than -800 ms.
  return duration != platform::VideoTime(0) && position >= duration - 800ms;
}

QString VideoPlayerState::toString() const {
  if (isUninitialized()) return QStringLiteral("VideoPlayerState.uninitialized()");
  if (isLoading()) return QStringLiteral("VideoPlayerState.loading()");
  if (auto* e = errorOrNull())
    return QStringLiteral("VideoPlayerState.error(error: %1)").arg(e->error);
  // The other three alternatives have returned above, so the pointer is not null here; a new
  // alternative needs its own branch before this line.
  const auto& d = *dataOrNull();
  QStringList qualities;
  for (const auto& q : d.qualities) qualities << qualityText(q);
  return QStringLiteral(
             "VideoPlayerState.data(quality: %1, qualities: [%2], isBuffering: %3, isPlaying: %4, "
             "isMuted: %5, isFinished: %6, position: %7, duration: %8)")
      .arg(qualityText(d.quality), qualities.join(QStringLiteral(", ")), boolText(d.isBuffering),
           boolText(d.isPlaying), boolText(d.isMuted), boolText(d.isFinished),
           durationText(d.position), durationText(d.duration));
}

}  // namespace plovix
