/*
 * Builds three timelines of a user on one shared request routine. userPage awaits the API client,
 * calls the operation it is given and converts the answer. The tweets timeline reaches it through
 * fetch and adds a filter and a collection; media and replies reach it through request and differ
 * only in the operation they give their base. Each provider makes its notifier with startTimeline,
 * which also starts the first load.
 */
#include "plovix/components/timeline/provider/user_timeline_provider.h"

#include "ketrion/ketrion.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/timeline/filter/provider/timeline_filter_provider.h"
#include "plovix/components/timeline/provider/timeline_page.h"
#include "plovix/db/local_database.h"
#include "plovix/global.h"

#include <chrono>

namespace plovix {

using platform::state::Ref;

namespace {

constexpr auto kKeepAlive = std::chrono::seconds(300);

using UserPage = UserOperationTimelineNotifier::Operation;

// The parameters are taken by value because the coroutine outlives the call that starts it: a
// reference could dangle after the first suspension. An exception from either await passes on to
// whoever awaits the page.
QCoro::Task<TimelinePage> userPage(Ref ref, UserPage operation, QString userId,
                                   std::optional<QString> cursor) {
  auto pending = ref.readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await pending;
  const auto api = client.getTweetApi();
  // The operation is a member pointer, so the task may still use `api` while it is suspended.
  // `api` and `call` therefore stay in named locals until the await below is over.
  auto call = (api.*operation)(userId.toStdString(), cursorArgument(cursor));
  const auto response = co_await call;
  co_return timelinePageOf(response);
}

}  // namespace

// --- tweets --------------------------------------------------------------------

UserTimelineNotifier::UserTimelineNotifier(Ref ref, QString userId)
    : StoredTweetsTimelineNotifier(std::move(ref),
                                   {QStringLiteral("please load all my tweets first"),
                                    QStringLiteral("please download all my tweets first"),
                                    QStringLiteral("my tweets bottom cursor: ")}),
      userId_(std::move(userId)) {}

// Goes in two steps over one value of the filter store: what is active for this user, then the
// filter that belongs to it. The store is read, not watched, so a filter change does not replace
// the notifier and the tweets it has loaded.
std::optional<TimelineFilter> UserTimelineNotifier::currentFilter() const {
  const auto filters = ref().read(timelineFilterProvider);
  return filters.filterOf(filters.activeUserFilter(userId_));
}

// None as long as the provider has no database, so callers must handle a timeline without a store.
std::optional<platform::db::Collection<StoredTweet>> UserTimelineNotifier::collection() const {
  const auto database = ref().read(localDatabaseProvider);
  if (!database) return std::nullopt;
  return database->myTweets();
}

QCoro::Task<TimelinePage> UserTimelineNotifier::fetch(std::optional<QString> cursor) {
  return userPage(ref(), &ketrion::api::TweetApiUtils::getUserTweets, userId_, std::move(cursor));
}

// --- media and replies ------------------------------------------------------------

QCoro::Task<TimelinePage> UserOperationTimelineNotifier::request(std::optional<QString> cursor,
                                                                 QList<QString>) {
  // The ids of visible tweets are ignored, as these operations take only a user id and a cursor.
  return userPage(ref(), operation_, userId_, std::move(cursor));
}

UserMediaTimelineNotifier::UserMediaTimelineNotifier(Ref ref, QString userId)
    : UserOperationTimelineNotifier(std::move(ref), std::move(userId),
                                    &ketrion::api::TweetApiUtils::getUserMedia) {}

UserRepliesTimelineNotifier::UserRepliesTimelineNotifier(Ref ref, QString userId)
    : UserOperationTimelineNotifier(std::move(ref), std::move(userId),
                                    &ketrion::api::TweetApiUtils::getUserTweetsAndReplies) {}

// --- providers ----------------------------------------------------------------------

namespace {
// Each loads at once when created, after the keep-alive starts.
template <class N>
std::shared_ptr<N> startTimeline(const Ref& ref, const QString& userId) {
  ref.cacheFor(kKeepAlive);
  auto notifier = TimelineNotifier::create<N>(ref, userId);
  // The task is dropped on purpose: a QCoro task starts at once and runs on without being awaited,
  // so the provider hands out the notifier while the first page may still be on its way.
  notifier->loadInitial();
  return notifier;
}
}  // namespace

const TimelineFamily<UserTimelineNotifier> userTimelineProvider(
    [](Ref ref, const QString& userId) { return startTimeline<UserTimelineNotifier>(ref, userId); },
    {QStringLiteral("UserTimelineProvider"), true});

const TimelineFamily<UserMediaTimelineNotifier> userMediaTimelineProvider(
    [](Ref ref, const QString& userId) {
      return startTimeline<UserMediaTimelineNotifier>(ref, userId);
    },
    {QStringLiteral("UserMediaTimelineProvider"), true});

const TimelineFamily<UserRepliesTimelineNotifier> userRepliesTimelineProvider(
    [](Ref ref, const QString& userId) {
      return startTimeline<UserRepliesTimelineNotifier>(ref, userId);
    },
    {QStringLiteral("UserRepliesTimelineProvider"), true});

}  // namespace plovix
