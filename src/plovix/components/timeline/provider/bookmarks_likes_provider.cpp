/*
 * Loads two timelines from the service page by page and keeps each page locally. The base class's
 * request awaits fetch, checks its ticket, then writes the page into whatever collection returns;
 * local search reads that same collection. A subclass therefore supplies just the endpoint, the
 * collection and the texts. The providers build one notifier per key and start its first load at
 * once.
 */
#include "plovix/components/timeline/provider/bookmarks_likes_provider.h"

#include "ketrion/ketrion.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/timeline/provider/timeline_page.h"
#include "plovix/db/local_database.h"
#include "plovix/global.h"

#include <chrono>

namespace plovix {

using platform::state::Ref;

namespace {

constexpr auto kKeepAlive = std::chrono::seconds(900);

template <class N, class... A>
std::shared_ptr<N> startTimeline(const Ref& ref, A&&... args) {
  ref.cacheFor(kKeepAlive);
  auto notifier = TimelineNotifier::create<N>(ref, std::forward<A>(args)...);
  notifier->loadInitial();
  return notifier;
}

}  // namespace

BookMarksTimelineNotifier::BookMarksTimelineNotifier(Ref ref)
    : StoredTweetsTimelineNotifier(std::move(ref),
                                   {QStringLiteral("please load all bookmarks first"),
                                    QStringLiteral("please download all bookmark tweets first"),
                                    QStringLiteral("bookmark bottom cursor: ")}) {}

// Asked anew at each use, so a database that opens later is picked up. Without one, pages still
// load but are not kept, and a search shows a toast instead of hits.
std::optional<platform::db::Collection<StoredTweet>> BookMarksTimelineNotifier::collection() const {
  const auto database = ref().read(localDatabaseProvider);
  if (!database) return std::nullopt;
  return database->bookMarks();
}

// After the first await this reads just its parameter and locals, so it takes no ticket; request
// checks its own before keeping the page.
QCoro::Task<TimelinePage> BookMarksTimelineNotifier::fetch(std::optional<QString> cursor) {
  auto pending = ref().readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await pending;
  auto call = client.getTweetApi().getBookmarks(cursorArgument(cursor));
  co_return timelinePageOf(co_await call);
}

LikesTimelineNotifier::LikesTimelineNotifier(Ref ref, QString userId)
    : StoredTweetsTimelineNotifier(std::move(ref),
                                   {QStringLiteral("please load all my likes first"),
                                    QStringLiteral("please download all my loves tweets first"),
                                    QStringLiteral("my likes bottom cursor: ")}),
      userId_(std::move(userId)) {}

std::optional<platform::db::Collection<StoredTweet>> LikesTimelineNotifier::collection() const {
  const auto database = ref().read(localDatabaseProvider);
  if (!database) return std::nullopt;
  return database->myLikes();
}

QCoro::Task<TimelinePage> LikesTimelineNotifier::fetch(std::optional<QString> cursor) {
  auto alive = ticket();
  auto pending = ref().readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await pending;
  // userId_ belongs to the notifier, which may have gone while the client was awaited. The empty
  // page is then dropped by request, whose own ticket has ended too.
  if (!alive) co_return TimelinePage{};
  auto call = client.getTweetApi().getLikes(userId_.toStdString(), cursorArgument(cursor));
  co_return timelinePageOf(co_await call);
}

// The factory ignores the key, yet the key still matters: another user's id gets a notifier of its
// own instead of the previous user's tweets.
const platform::state::Family<platform::state::StateNotifierProvider<BookMarksTimelineNotifier>,
                              QString>
    bookMarksTimelineProvider(
        [](Ref ref, const QString&) { return startTimeline<BookMarksTimelineNotifier>(ref); },
        {QStringLiteral("BookMarksTimelineProvider"), true});

const platform::state::Family<platform::state::StateNotifierProvider<LikesTimelineNotifier>,
                              QString>
    likesTimelineProvider(
        [](Ref ref, const QString& userId) {
          return startTimeline<LikesTimelineNotifier>(ref, userId);
        },
        {QStringLiteral("LikesTimelineProvider"), true});

}  // namespace plovix
