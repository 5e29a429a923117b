// Stream choices: master playlists, plain variants, the order and headers.
#include "plovix/components/widgets/video_player/stream_selection.h"

#include "media_fixture.h"
#include "platform/http/http_client.h"

namespace {

using namespace plovix;
using plovix_test::MediaFixture;

// Keeps the list order, so one comparison checks both which choices are there and how they are
// sorted.
QStringList labels(const QList<QualityPtr>& qs) {
  QStringList r;
  for (const auto& q : qs) r << q->label;
  return r;
}
QStringList urls(const QList<QualityPtr>& qs) {
  QStringList r;
  for (const auto& q : qs) r << q->url;
  return r;
}

const QString kOrigin = QStringLiteral("https://video.example");
// The folders in this path matter: the relative-path case expects /rel/320x180.m3u8 right under
// the origin, so resolving against the playlist's own folder would fail it.
const QString kMaster =
    QStringLiteral("https://video.example/ext_tw_video/1/pl/master.m3u8?tag=12");

TEST(StreamSelection, MasterPlaylistsParseToSortedChoices) {
  struct Case {
    const char* name;
    QString text;
    QStringList labels;
    QStringList urls;  // without the master's
  };
  // The streams stand as 480, 1280, 640, so neither the file's order nor its reverse gives the
  // expected 1280, 640, 480. The first one also has AVERAGE-BANDWIDTH ahead of BANDWIDTH and a
  // comma inside its quoted CODECS.
  const QString lf = QStringLiteral(
      "#EXTM3U\n#EXT-X-INDEPENDENT-SEGMENTS\n"
      "#EXT-X-STREAM-INF:AVERAGE-BANDWIDTH=200000,BANDWIDTH=288000,RESOLUTION=480x270,"
      "CODECS=\"mp4a.40.2,avc1.4d0015\"\n/v/480x270/a.m3u8\n"
      "#EXT-X-STREAM-INF:BANDWIDTH=2176000,RESOLUTION=1280x720,CODECS=\"mp4a.40.2\"\n"
      "/v/1280x720/a.m3u8\n"
      "#EXT-X-STREAM-INF:BANDWIDTH=832000,RESOLUTION=640x360\n/v/640x360/a.m3u8\n");
  QString crlf = lf;
  // A carriage return left on a line would end up in a label or an address and break the exact
  // comparison.
  crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  // Where two streams share 1280x720, one choice is left and it carries the later address,
  // /a/second.m3u8. Port 99999 is above the highest port, 65535, so that address is invalid and
  // its stream is dropped.
  const std::vector<Case> cases = {
      {"LF, BANDWIDTH before RESOLUTION, widest first",
       lf,
       {"1280x720", "640x360", "480x270", "Auto"},
       {kOrigin + "/v/1280x720/a.m3u8", kOrigin + "/v/640x360/a.m3u8",
        kOrigin + "/v/480x270/a.m3u8"}},
      {"CRLF line ends",
       crlf,
       {"1280x720", "640x360", "480x270", "Auto"},
       {kOrigin + "/v/1280x720/a.m3u8", kOrigin + "/v/640x360/a.m3u8",
        kOrigin + "/v/480x270/a.m3u8"}},
      {"RESOLUTION first; a later stream of one resolution keeps the first place",
       QStringLiteral("#EXT-X-STREAM-INF:RESOLUTION=1280x720,BANDWIDTH=1\n/a/first.m3u8\n"
                      "#EXT-X-STREAM-INF:BANDWIDTH=2,RESOLUTION=1280x720\r\n/a/second.m3u8\n"),
       {"1280x720", "Auto"},
       {kOrigin + "/a/second.m3u8"}},
      {"relative paths resolve against the video origin; no resolution is left out",
       QStringLiteral("#EXT-X-STREAM-INF:BANDWIDTH=1,RESOLUTION=320x180\nrel/320x180.m3u8\n"
                      "#EXT-X-STREAM-INF:BANDWIDTH=5\n/noresolution.m3u8\n"),
       {"320x180", "Auto"},
       {kOrigin + "/rel/320x180.m3u8"}},
      {"a stream whose address resolves to no web address is left out",
       QStringLiteral("#EXT-X-STREAM-INF:RESOLUTION=1920x1080\n//=\n"
                      "#EXT-X-STREAM-INF:RESOLUTION=1280x720\nhttp://h:99999/a.m3u8\n"
                      "#EXT-X-STREAM-INF:RESOLUTION=640x360\n/ok.m3u8\n"),
       {"640x360", "Auto"},
       {kOrigin + "/ok.m3u8"}},
      {"an empty playlist offers Auto alone", QString(), {"Auto"}, {}},
  };
  const auto headers = streamHeaders(QStringLiteral("https://web.example"));
  for (const auto& c : cases) {
    auto qs = parseMasterPlaylist(c.text, kMaster, kOrigin, headers);
    sortQualities(qs);
    EXPECT_EQ(labels(qs), c.labels) << c.name;
    QStringList expectedUrls = c.urls;
    // Auto plays the master playlist itself and sorts last, so its address closes each expected
    // list; for the empty playlist it is the only entry.
    expectedUrls << kMaster;
    EXPECT_EQ(urls(qs), expectedUrls) << c.name;
    EXPECT_EQ(qs.back()->headers, headers) << c.name;
  }
}

TEST(StreamSelection, RanksAndExtensions) {
  // The rank is the width: 1280x720 gives 1280, not 720 or 1280720. In a1b2 the letters drop out
  // and the digits join to 12.
  EXPECT_EQ((Quality{"", "1280x720", {}}.quality()), 1280);
  EXPECT_EQ((Quality{"", "a1b2", {}}.quality()), 12);
  EXPECT_FALSE((Quality{"", "Auto", {}}.quality()).has_value());
  // A label without a number ties with a sized one, so the comparison itself gives Auto no place
  // before or after it.
  EXPECT_EQ((Quality{"", "Auto", {}}.compareTo(Quality{"", "640x360", {}})), 0);
  // The wider choice compares as greater, while the sorted lists above run widest first, so
  // sorting goes from high to low.
  EXPECT_EQ((Quality{"", "1280x720", {}}.compareTo(Quality{"", "640x360", {}})), 1);

  // The query is not part of the path, so its .mp4 does not count.
  EXPECT_EQ(streamExtension(QStringLiteral("https://h/a/master.m3u8?x=1.mp4")), ".m3u8");
  // Only the last path segment is searched; the dot in the folder a.b gives no extension.
  EXPECT_EQ(streamExtension(QStringLiteral("https://h/a.b/file")), "");
  EXPECT_EQ(streamExtension(QString()), "");
}

TEST(StreamSelection, PlainVariantsKeepTheMediaOrderAfterAuto) {
  const VideoMediaData media({1.0,
                              std::chrono::milliseconds(5000),
                              {"https://v/vid/320x180/a.mp4", "https://v/pl/master.m3u8",
                               "https://v/vid/640x360/a.mp4", "https://v/vid/nosize/a.mp4"},
                              {},
                              MediaType::video});
  // Nothing is sorted here: Auto leads and 320x180 stays ahead of 640x360. The playlist and the
  // address without a size in its path give no choice.
  const auto qs = fromNotM3u8PlaylistUrl(media.bestUrl(), media, {});
  EXPECT_EQ(labels(qs), (QStringList{"Auto", "320x180", "640x360"}));
  EXPECT_EQ(qs.front()->url, media.bestUrl());
}

using StreamFetch = MediaFixture;

TEST_F(StreamFetch, PlaylistIsFetchedWithTheStreamHeaders) {
  server.reply("/pl/master.m3u8",
               {200,
                {{"Connection", "close"}},
                {},
                "#EXT-X-STREAM-INF:BANDWIDTH=1,RESOLUTION=640x360\n/v/640.m3u8\n",
                "application/vnd.apple.mpegurl"});
  server.reply("/pl/empty.m3u8", {204, {{"Connection", "close"}}, {}, "", "text/plain"});
  // The range takes in 204, so the empty reply below counts as a success and not as a failed
  // request.
  platform::http::HttpClient client({.validateStatus = [](int s) { return s >= 200 && s < 400; }},
                                    &clock);
  // The first origin goes into the request headers, the second is the base for paths in the
  // playlist. That is why /v/640.m3u8 comes out on video.example and not on the test server.
  const StreamOrigins origins{webOrigin, QStringLiteral("https://video.example")};
  // The player tests expect the playlist's streams from 100000 ms on and not at 99999 ms; 200000
  // ms is well on the playlist side.
  const auto media = video(std::chrono::milliseconds(200000));

  const auto qs = platform::runTask(
      getStreamUrls(client, QString::fromStdString(server.url("/pl/master.m3u8")), media, origins));
  EXPECT_EQ(labels(qs), (QStringList{"640x360", "Auto"}));
  EXPECT_EQ(qs.front()->url, "https://video.example/v/640.m3u8");
  // Read before the next fetch, while the playlist request is still the last one recorded.
  const auto request = server.requests().back();
  // The referrer ends in a slash, the origin below does not, though both name the same site.
  EXPECT_EQ(request.header("Referer"), "https://web.example/");
  EXPECT_EQ(request.header("origin"), "https://web.example");
  EXPECT_EQ(request.header("Sec-Fetch-Mode"), "cors");

  // Another accepted status: no text, so the master playlist alone.
  const auto empty = platform::runTask(
      getStreamUrls(client, QString::fromStdString(server.url("/pl/empty.m3u8")), media, origins));
  EXPECT_EQ(labels(empty), (QStringList{"Auto"}));

  // A failed request fails.
  EXPECT_ANY_THROW(platform::runTask(getStreamUrls(
      client, QString::fromStdString(server.url("/pl/missing.m3u8")), media, origins)));
}

}  // namespace
