// The app's own readers of outside input: tweet text spans, the router's
// paths, the HLS master playlist.

#include "app_checks.h"

#include "platform/http/web_url.h"
#include "plovix/components/widgets/twitter_text_spans.h"
#include "plovix/components/widgets/video_player/stream_selection.h"
#include "qel/router/route_match.h"

#include <QRegularExpression>

#include <set>
#include <stdexcept>

namespace fuzzing {

namespace {

// Throws Broken, a logic error, so a handler for the readers' std::runtime_error refusals does not
// swallow a failed rule.
void require(bool holds, const char* rule) {
  if (!holds) throw Broken(rule);
}

}  // namespace

// Builds the entity lists from the input itself, so they need not agree with the text. First the
// search for each entity is checked alone, then the span builder has to get through the same data
// without throwing.
void checkTweetText(std::string_view input) {
  // The text, then the hashtags, links, mentions and media addresses, each
  // list cut at U+0002.
  const QStringList parts = decodeText(input).split(QChar(1));
  const QString text = parts.value(0);
  // A part that is absent gives no entries, while one that is present but empty gives a single
  // empty entry, so empty tags and addresses are tried too.
  auto list = [&](int i) { return parts.size() > i ? parts[i].split(QChar(2)) : QStringList(); };
  QList<plovix::TagData> tags;
  for (const auto& t : list(1)) tags.append(plovix::TagData({t}));
  QList<plovix::UrlData> urls;
  for (const auto& u : list(2)) urls.append(plovix::UrlData({u, u, u}));
  QList<plovix::UserMentionData> mentions;
  for (const auto& m : list(3)) mentions.append(plovix::UserMentionData({m}));
  QList<plovix::EntitiesMediaData> media;
  for (const auto& m : list(4)) media.append(plovix::EntitiesMediaData({.url = m}));

  QStringList needles;
  for (const auto& t : list(1)) needles << QStringLiteral("#") + t;
  needles << list(2) << list(4);
  for (const auto& m : list(3)) needles << QStringLiteral("@") + m;
  for (const QString& needle : needles) {
    // Not finding an entity is fine; only a range that is returned has to be right.
    const auto found = plovix::findEntityIndices(text, needle, 0);
    if (!found) continue;
    // The bounds come first, as the cut below relies on them. The range excludes its end: "#qt" in
    // "hi #Qt" is 3 to 6, and the three units from 3 match when case is ignored.
    require(found->first >= 0 && found->second <= text.size() && found->first <= found->second,
            "an entity range lies outside the text");
    require(
        text.mid(found->first, found->second - found->first).compare(needle, Qt::CaseInsensitive) ==
            0,
        "an entity range does not stand where its text is");
  }
  const plovix::EntitiesData entities(
      {.hashtags = tags, .cashtags = {}, .media = media, .urls = urls, .userMentions = mentions});
  (void)plovix::buildTwitterTextSpans(text, entities, std::nullopt);
}

void checkRouterPath(std::string_view input) {
  using qel::router::RouteDef;
  // Nested routes, built once for all inputs. Their paths join into
  // /a/user/:screenName/status/:id, the pattern expected further down.
  static const qel::router::RouteTable table = [] {
    RouteDef user{QStringLiteral("user/:screenName"), QStringLiteral("user"), {}, false, {}};
    user.routes.push_back({QStringLiteral("status/:id"), QStringLiteral("detail"), {}, false, {}});
    RouteDef root{QStringLiteral("/a"), QStringLiteral("home"), {}, false, {user}};
    return qel::router::RouteTable({{QStringLiteral("home"), {root}}});
  }();
  const QString raw = QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size()));
  // Any location: a match or none, and a match has its parameters.
  if (const auto m = table.matchLocation(raw)) {
    for (const QString& segment : m->entry->segments)
      if (segment.startsWith(QLatin1Char(':')))
        require(m->pathParameters.contains(segment.mid(1)), "a matched parameter is missing");
  }
  // A value goes through its location and comes back as it was.
  if (raw.isEmpty()) return;
  // The comparison at the end is with this text, not with the input's bytes, whose broken UTF-8
  // was already replaced when raw was decoded.
  const QString value = QString::fromUtf8(raw.toUtf8());
  // One value fills both parameters. It may hold a slash or a question mark, which must not split
  // the location: "a/b" has to come back whole from each segment.
  const auto location = table.namedLocation(
      QStringLiteral("detail"),
      {{QStringLiteral("screenName"), value}, {QStringLiteral("id"), value}}, {});
  const auto m = table.matchLocation(location);
  require(m && m->entry->pattern == QStringLiteral("/a/user/:screenName/status/:id"),
          "a filled route does not match itself");
  require(m->pathParameters.value(QStringLiteral("screenName")) == value &&
              m->pathParameters.value(QStringLiteral("id")) == value,
          "a path parameter does not come back as it went in");
}

// Any input, even an empty one, must leave at least the playlist itself to choose, and each other
// choice must be a distinct resolution with a web address.
void checkHlsPlaylist(std::string_view input) {
  static const QRegularExpression label(QStringLiteral("^\\d+x\\d+$"));
  const QString master = QStringLiteral("https://video.example/v/master.m3u8");
  auto qualities = plovix::parseMasterPlaylist(
      QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size())), master,
      QStringLiteral("https://video.example"), {});
  plovix::sortQualities(qualities);
  // Checked after sorting, since the order is part of the rule: the entry for the master address,
  // labelled Auto, stands last.
  require(!qualities.isEmpty() && qualities.back()->url == master &&
              qualities.back()->label == QStringLiteral("Auto"),
          "the playlist itself is not the last choice");
  std::set<QString> labels;
  // Stops before the last entry, which has no resolution. With Auto alone the loop does not run.
  for (qsizetype i = 0; i + 1 < qualities.size(); ++i) {
    const auto& q = *qualities[i];
    require(platform::isWebUrl(q.url), "a stream choice has no web address");
    // "1280x720" passes, "720p" does not.
    require(label.match(q.label).hasMatch(), "a stream choice has no resolution");
    require(labels.insert(q.label).second, "a resolution is offered twice");
  }
}

// The array is static, so the span handed out stays valid after the return. A new check needs a
// row here to be found by name.
std::span<const Target> appTargets() {
  static constexpr Target kTargets[] = {
      {"tweet_text", checkTweetText},     {"router", checkRouterPath},
      {"hls", checkHlsPlaylist},          {"prefs", checkPreferences},
      {"filter_store", checkFilterStore}, {"tabs", checkTabConfiguration},
  };
  return kTargets;
}

}  // namespace fuzzing
