#include "plovix/components/timeline/provider/user_timeline_provider.h"

#include "ketrion/ketrion.h"
#include "platform/db/schema.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/timeline/filter/provider/timeline_filter_provider.h"
#include "plovix/components/timeline/provider/timeline_page.h"
#include "plovix/core/services/message_service.h"
#include "plovix/db/local_database.h"
#include "plovix/db/stored_tweets.h"
#include "plovix/global.h"

#include <chrono>

namespace plovix {

using platform::state::Ref;

namespace {

constexpr auto kKeepAlive = std::chrono::seconds(300);
constexpr auto kGetAllPause = std::chrono::seconds(5);

using UserPage = UserOperationTimelineNotifier::Operation;

QCoro::Task<TimelinePage> userPage(Ref ref, UserPage operation, QString userId,
                                   std::optional<QString> cursor) {
  auto pending = ref.readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await pending;
  const auto api = client.getTweetApi();
  auto call = (api.*operation)(userId.toStdString(), cursorArgument(cursor));
  const auto response = co_await call;
  co_return timelinePageOf(response);
}

}  // namespace

// --- tweets --------------------------------------------------------------------

UserTimelineNotifier::UserTimelineNotifier(Ref ref, QString userId)
    : TimelineNotifier(std::move(ref)), userId_(std::move(userId)) {}

std::optional<TimelineFilter> UserTimelineNotifier::currentFilter() const {
  const auto filters = ref().read(timelineFilterProvider);
  return filters.filterOf(filters.activeUserFilter(userId_));
}

QCoro::Task<TimelinePage> UserTimelineNotifier::request(std::optional<QString> cursor,
                                                        QList<QString>) {
  auto self = ref();
  auto fetch = userPage(self, &ketrion::api::TweetApiUtils::getUserTweets, userId_, cursor);
  TimelinePage page = co_await fetch;
  keep(page);
  traceRequest(log(), cursor, page);
  co_return page;
}

void UserTimelineNotifier::keep(const TimelinePage& page) const {
  if (!localDatabase) return;
  const std::vector<ConsumedTweet> items(page.items.begin(), page.items.end());
  const auto kept = keepPage(localDatabase->myTweets(), items, clock());
  if (kept.full) ToastUtils::showInfoToast(platform::db::databaseFullMessage());
}

QCoro::Task<TimelinePage> UserTimelineNotifier::search_local_db(QString query) {
  TimelinePage page;
  if (!localDatabase || localDatabase->myTweets().count() == 0) {
    ToastUtils::showInfoToast(QStringLiteral("please load all my tweets first"));
    co_return page;
  }
  for (auto& item : searchStoredTweets(localDatabase->myTweets(), query)) page.items.append(item);
  co_return page;
}

QCoro::Task<void> UserTimelineNotifier::GetAll() {
  auto self = retain();
  QString cursor;
  int total = 0;
  for (;;) {
    auto fetch = request(cursor, {});
    const TimelinePage page = co_await fetch;
    if (page.items.isEmpty() || page.bottomCursor.isEmpty() || page.bottomCursor == cursor) break;
    log().fine(QStringLiteral("my tweets bottom cursor: ") + page.bottomCursor);
    total += static_cast<int>(page.items.size());
    ToastUtils::showLoading(QStringLiteral("loading %1").arg(total));
    auto pause = clock().sleep(kGetAllPause);
    co_await pause;
    cursor = page.bottomCursor;
  }
}

// --- media and replies ------------------------------------------------------------

QCoro::Task<TimelinePage> UserOperationTimelineNotifier::request(std::optional<QString> cursor,
                                                                 QList<QString>) {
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
