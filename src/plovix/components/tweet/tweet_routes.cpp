#include "plovix/components/tweet/tweet_routes.h"

#include "platform/state/container.h"
#include "plovix/components/compose/widgets/compose_media.h"
#include "plovix/components/compose/widgets/compose_page.h"
#include "plovix/components/share_card/share_card.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/components/tweet/widgets/tweet_detail_page.h"
#include "plovix/core/router/container_page.h"
#include "qel/router/router.h"

#include <map>

namespace plovix {

using qel::router::RouterState;

namespace {

std::optional<LegacyTweetData> tweetOf(const RouterState& s) {
  if (const auto* given = std::any_cast<LegacyTweetData>(&s.extra)) return *given;
  return std::nullopt;
}

// The compose page's extra: a map with "parentTweet" and "quotedTweet",
// the map and both keys optional.
std::optional<LegacyTweetData> composeValue(const RouterState& s, const QString& key) {
  if (const auto* map = std::any_cast<std::map<QString, LegacyTweetData>>(&s.extra)) {
    const auto it = map->find(key);
    if (it != map->end()) return it->second;
  }
  return std::nullopt;
}

}  // namespace

void registerTweetPages(PageBuilders& pages) {
  addPage(pages, QStringLiteral("detail"), [](const RouterState& s) -> QWidget* {
    const QString id = qel::router::requireParam(s, QStringLiteral("id"));
    const auto tweet = tweetOf(s);
    return new ContainerPage(QStringLiteral("TweetDetailPage"),
                             [id, tweet](platform::state::ProviderContainer& c) -> QWidget* {
                               return new TweetDetailPage(c, id, tweet);
                             });
  });
  addPage(pages, QStringLiteral("compose"), [](const RouterState& s) -> QWidget* {
    const auto parent = composeValue(s, QStringLiteral("parentTweet"));
    const auto quoted = composeValue(s, QStringLiteral("quotedTweet"));
    return new ContainerPage(QStringLiteral("ComposePage"),
                             [parent, quoted](platform::state::ProviderContainer& c) -> QWidget* {
                               // A posted tweet goes on top of the home timeline.
                               return new ComposePage(c, parent, quoted,
                                                      c.read(homeTimelineAddTweetProvider));
                             });
  });
  addPage(pages, QStringLiteral("share_card"), [](const RouterState& s) -> QWidget* {
    const auto tweet = qel::router::requireExtra<LegacyTweetData>(s);
    return new ContainerPage(QStringLiteral("ShareCard"),
                             [tweet](platform::state::ProviderContainer& c) -> QWidget* {
                               return new ShareCard(c, tweet);
                             });
  });
}

}  // namespace plovix
