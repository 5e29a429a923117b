/*
 * Turns a video URL into the list of streams a player can offer. getStreamUrls builds the request
 * headers once and branches on the extension: an ".m3u8" URL is fetched, parsed and sorted, while
 * another URL is listed with the media's plain files and needs no request. Both branches add an
 * "Auto" entry for the URL itself, so the list is never empty, and the player relies on that when
 * it opens the first entry. After sorting, the first entry is the widest resolution if there is
 * one; for plain files it is "Auto".
 */
#include "plovix/components/widgets/video_player/stream_selection.h"

#include "platform/http/http_client.h"
#include "platform/http/web_url.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace plovix {

QString streamExtension(const QString& url) {
  const QString path = QUrl(url).path();
  const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  const auto dot = segment.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : segment.mid(dot);
}

platform::VideoHeaders streamHeaders(const QString& webOrigin) {
  return {
      {QStringLiteral("Referer"), webOrigin + QLatin1Char('/')},
      {QStringLiteral("origin"), webOrigin},
      {QStringLiteral("x-requested-with"), webOrigin},
      {QStringLiteral("Sec-Fetch-Mode"), QStringLiteral("cors")},
      {QStringLiteral("Sec-Fetch-Site"), QStringLiteral("cross-site")},
      {QStringLiteral("User-Agent"),
       QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10.15; rv:109.0) Gecko/20100101 "
                      "Firefox/116.0")},
  };
}

QList<QualityPtr> parseMasterPlaylist(const QString& text, const QString& masterUrl,
                                      const QString& videoOrigin,
                                      const platform::VideoHeaders& headers) {
  static const QRegularExpression streamInf(
      QStringLiteral("^#EXT-X-STREAM-INF:([^\\r\\n]*)\\r?\\n([^\\r\\n]*)"),
      QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
  // The leading start-or-comma keeps a longer attribute name that merely ends in RESOLUTION from
  // matching.
  static const QRegularExpression resolution(QStringLiteral("(?:^|,)RESOLUTION=(\\d+x\\d+)"),
                                             QRegularExpression::CaseInsensitiveOption);
  QList<QString> order;
  QHash<QString, QString> urls;
  // The base is the root of the video origin, not the playlist's folder: "/a/b.m3u8" lands on the
  // video host, while a full URL in the playlist keeps its own host.
  const QUrl origin(videoOrigin + QLatin1Char('/'));
  for (auto it = streamInf.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    const auto res = resolution.match(m.captured(1));
    const QString path = m.captured(2).trimmed();
    if (!res.hasMatch() || path.isEmpty() || path.startsWith(QLatin1Char('#'))) continue;
    // Quality::quality() looks for a small "x": "1280X720" left as it stands would rank as 1280720
    // instead of 1280.
    const QString label = res.captured(1).toLower();
    // A stream whose address does not resolve to a web address is no choice.
    const QUrl resolved = origin.resolved(QUrl(path));
    if (!platform::isWebUrl(resolved)) continue;
    const QString url = resolved.toString();
    // A hash keeps no order, so the list remembers where each label was first seen.
    if (!urls.contains(label)) order.append(label);
    urls.insert(label, url);
  }
  QList<QualityPtr> result;
  for (const auto& label : order)
    result.append(std::make_shared<const Quality>(Quality{urls.value(label), label, headers}));
  result.append(
      std::make_shared<const Quality>(Quality{masterUrl, QStringLiteral("Auto"), headers}));
  return result;
}

void sortQualities(QList<QualityPtr>& qualities) {
  // A rank-less choice compares equal to all in a plain rank comparison, which
  // orders nothing; here it goes last and the widths order the rest.
  std::stable_sort(qualities.begin(), qualities.end(),
                   [](const QualityPtr& a, const QualityPtr& b) {
                     const auto ra = a->quality();
                     const auto rb = b->quality();
                     if (ra && rb) return *ra > *rb;
                     // Two rank-less entries compare equal and so keep their order. Ranks none,
                     // 640, 1280 end up as 1280, 640, none.
                     return ra.has_value() && !rb.has_value();
                   });
}

QList<QualityPtr> fromNotM3u8PlaylistUrl(const QString& url, const VideoMediaData& media,
                                         const platform::VideoHeaders& headers) {
  static const QRegularExpression size(
      QStringLiteral("/(\\d+)x(\\d+)/"),
      QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
  QList<QualityPtr> result{
      std::make_shared<const Quality>(Quality{url, QStringLiteral("Auto"), headers})};
  for (const auto& variant : media.variants()) {
    if (variant.contains(QStringLiteral(".m3u8"))) continue;
    const auto m = size.match(variant);
    if (!m.hasMatch()) continue;  // no readable label
    // "/vid/640X360/a.mp4" matches too; joining the two numbers anew gives "640x360", the form
    // that Quality::quality() can rank.
    result.append(std::make_shared<const Quality>(
        Quality{variant, m.captured(1) + QLatin1Char('x') + m.captured(2), headers}));
  }
  return result;
}

// The reference parameters are not copied into the coroutine, so the caller must keep the client,
// strings and headers alive until the task ends.
QCoro::Task<QList<QualityPtr>> fromM3u8PlaylistUrl(const platform::http::HttpClient& client,
                                                   const QString& url, const QString& videoOrigin,
                                                   const platform::VideoHeaders& headers) {
  platform::http::Request request;
  request.path = url;
  for (const auto& [name, value] : headers) request.headers.set(name.toUtf8(), value.toUtf8());
  request.followRedirects = true;
  const auto response = co_await client.send(std::move(request));
  // An empty text still parses to the lone "Auto" entry, so the player can try the playlist URL
  // directly.
  const QString text = response.statusCode == 200 ? response.text() : QString();
  co_return parseMasterPlaylist(text, url, videoOrigin, headers);
}

QCoro::Task<QList<QualityPtr>> getStreamUrls(const platform::http::HttpClient& client,
                                             const QString& url, const VideoMediaData& media,
                                             const StreamOrigins& origins) {
  const auto headers = streamHeaders(origins.webOrigin);
  if (streamExtension(url) == QStringLiteral(".m3u8")) {
    auto qualities = co_await fromM3u8PlaylistUrl(client, url, origins.videoOrigin, headers);
    sortQualities(qualities);
    co_return qualities;
  }
  co_return fromNotM3u8PlaylistUrl(url, media, headers);
}

}  // namespace plovix
