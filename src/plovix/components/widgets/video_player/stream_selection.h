#pragma once
// Which streams a video offers: the resolutions of an HLS master playlist,
// or the media's plain video files, each with the stream request headers.

#include "plovix/components/widgets/video_player/video_player_model.h"

#include <QCoroTask>

namespace platform::http {
class HttpClient;
}

namespace plovix {

// Where the stream choices come from: the service's web origin (for the
// headers) and the video origin (variant paths of a master playlist).
struct StreamOrigins {
  QString webOrigin;    // "https://" + web host, no trailing slash
  QString videoOrigin;  // "https://" + video media host
};

// The extension of the URL's last path segment: from its last "." on; ""
// without one.
QString streamExtension(const QString& url);

platform::VideoHeaders streamHeaders(const QString& webOrigin);

// One choice per resolution of a master playlist in playlist order (a later
// stream of a seen resolution replaces its URL in place), then "Auto" for
// the playlist itself. Lines end in LF or CRLF; RESOLUTION may stand
// anywhere in the tag's attributes; entries without one, or whose address
// resolves to no http(s) address, are left out.
QList<QualityPtr> parseMasterPlaylist(const QString& text, const QString& masterUrl,
                                      const QString& videoOrigin,
                                      const platform::VideoHeaders& headers);

// Widest first, equal widths in their order, "Auto" (no rank) last.
void sortQualities(QList<QualityPtr>& qualities);

// "Auto" for the URL, then each variant that is no playlist and has a
// width "x" height path segment, in the media's order.
QList<QualityPtr> fromNotM3u8PlaylistUrl(const QString& url, const VideoMediaData& media,
                                         const platform::VideoHeaders& headers);

// Fetches the master playlist (status 200 gives its text, another accepted
// status an empty one) and parses it; a failed request fails.
QCoro::Task<QList<QualityPtr>> fromM3u8PlaylistUrl(const platform::http::HttpClient& client,
                                                   const QString& url, const QString& videoOrigin,
                                                   const platform::VideoHeaders& headers);

QCoro::Task<QList<QualityPtr>> getStreamUrls(const platform::http::HttpClient& client,
                                             const QString& url, const VideoMediaData& media,
                                             const StreamOrigins& origins);

}  // namespace plovix
