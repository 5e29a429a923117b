/*
 * Loads search results as timelines, with one family for each kind of result. A family's factory
 * makes the notifier for a query and starts its first load at once; request() answers a page by
 * waiting for the API client, asking the search endpoint and converting the response. The kinds
 * differ in the notifier type alone, which fixes the product string sent along.
 */
#include "plovix/components/search/provider/search_timeline_providers.h"

#include "ketrion/ketrion.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/search/provider/search_results.h"
#include "plovix/components/timeline/provider/timeline_page.h"

#include <chrono>

namespace plovix {

using platform::state::Ref;

QCoro::Task<TimelinePage> SearchTimelineNotifier::request(std::optional<QString> cursor,
                                                          QList<QString>) {
  if (query_.isEmpty()) co_return TimelinePage{};
  auto alive = ticket();
  auto pending = ref().readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await pending;
  // The notifier may be gone after the wait, so query_ and product_ must not be read before this
  // check.
  if (!alive) co_return TimelinePage{};
  auto call = client.getTweetApi().getSearchTimeline(query_.toStdString(), product_.toStdString(),
                                                     cursorArgument(cursor));
  const auto response = co_await call;
  TimelinePage page = searchTimelinePageOf(response);
  // Only the trace needs the notifier here; the page is a local, so it is returned even when the
  // ticket has run out.
  if (alive) traceRequest(log(), cursor, page);
  co_return page;
}

namespace {

template <class N>
TimelineFamily<N> searchTimelineFamily(const char* name) {
  return TimelineFamily<N>(
      [](Ref ref, const QString& query) {
        ref.cacheFor(std::chrono::seconds(300));
        auto notifier = TimelineNotifier::create<N>(ref, query);
        notifier->loadInitial();
        return notifier;
      },
      {QString::fromLatin1(name), true});
}

}  // namespace

const TimelineFamily<LatestTimelineNotifier> latestTimelineProvider =
    searchTimelineFamily<LatestTimelineNotifier>("LatestTimelineProvider");
const TimelineFamily<PhotosTimelineNotifier> photosTimelineProvider =
    searchTimelineFamily<PhotosTimelineNotifier>("PhotosTimelineProvider");
const TimelineFamily<VideosTimelineNotifier> videosTimelineProvider =
    searchTimelineFamily<VideosTimelineNotifier>("VideosTimelineProvider");

}  // namespace plovix
