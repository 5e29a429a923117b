/*
 * Loads one list's tweets page by page, with the list id held by the notifier choosing both the
 * request and the filter. The family builds a notifier per id and starts its first load on
 * creation.
 */
#include "plovix/components/timeline/provider/list_timeline_provider.h"

#include "ketrion/ketrion.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/timeline/filter/provider/timeline_filter_provider.h"
#include "plovix/components/timeline/provider/timeline_page.h"

#include <chrono>

namespace plovix {

using platform::state::Ref;

std::optional<TimelineFilter> ListTimelineNotifier::currentFilter() const {
  const auto filters = ref().read(timelineFilterProvider);
  return filters.filterOf(filters.activeListFilter(listId_));
}

QCoro::Task<TimelinePage> ListTimelineNotifier::request(std::optional<QString> cursor,
                                                        QList<QString>) {
  auto alive = ticket();
  auto pending = ref().readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await pending;
  // listId_ is read below and goes with the notifier, so a notifier gone during the await must
  // stop here with an empty page.
  if (!alive) co_return TimelinePage{};
  const auto api = client.getTweetApi();
  auto call = api.getListLatestTweetsTimeline(listId_.toStdString(), cursorArgument(cursor));
  const auto response = co_await call;
  co_return timelinePageOf(response);
}

const TimelineFamily<ListTimelineNotifier> listTimelineProvider(
    [](Ref ref, const QString& listId) {
      // Kept for 300 s, shorter than the 900 s of the bookmarks, likes and mentions timelines.
      ref.cacheFor(std::chrono::seconds(300));
      auto notifier = TimelineNotifier::create<ListTimelineNotifier>(ref, listId);
      notifier->loadInitial();
      return notifier;
    },
    {QStringLiteral("ListTimelineProvider"), true});

}  // namespace plovix
