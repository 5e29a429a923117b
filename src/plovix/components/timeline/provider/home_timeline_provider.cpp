#include "plovix/components/timeline/provider/home_timeline_provider.h"

#include "ketrion/ketrion.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/timeline/filter/provider/timeline_filter_provider.h"
#include "plovix/components/timeline/provider/timeline_page.h"
#include "plovix/components/tweet/model/tweet_card_config.h"
#include "plovix/components/tweet/provider/tweet_visibility_preferences.h"
#include "plovix/core/preferences/display_preferences.h"
#include "plovix/core/preferences/general_preferences.h"
#include "qel/misc/image_loader.h"
#include "qel/widgets/velko_image.h"

#include <QGuiApplication>

#include <chrono>

namespace plovix {

using platform::state::Ref;

namespace {
constexpr auto kKeepAlive = std::chrono::seconds(900);

GeneralPreferences general(const Ref& ref) { return ref.read(generalPreferencesProvider); }
TweetVisibilityPreferences visibility(const Ref& ref) {
  return ref.read(tweetVisibilityPreferencesProvider);
}

// The tweets a first screen shows at most: a tall window holds about ten.
constexpr int kFirstScreenTweets = 12;

void askAuthorPictures(qel::ImageLoader& loader, const ketrion::TweetListApiUtilsResponse& page,
                       QSize cover) {
  const auto& items = page.data();
  if (!items) return;
  int left = kFirstScreenTweets;
  for (const auto& item : *items) {
    if (left-- <= 0) break;
    if (!item || !item->tweet() || item->promotedMetadata()) continue;
    try {
      const LegacyTweetData tweet = LegacyTweetData::fromV3(*item->tweet());
      const auto& image = tweet.user().profileImage();
      // Nobody waits for the answer: the picture lands in the loader's memory.
      if (image && image->bigger()) loader.load(image->bigger()->toString(), {}, {}, cover);
    } catch (...) {
      // A tweet the timeline cannot read has no card to show its picture.
    }
  }
}

QCoro::Task<HomeTimelineHeadStart::Page> askFirstPage(ketrion::KetrionClient client,
                                                      platform::Lifetime::Ticket session,
                                                      HomeTimelineHeadStart::Arrived arrived) {
  auto call = client.getPostApi().postHomeTimeline(std::string(), std::vector<std::string>());
  HomeTimelineHeadStart::Page page = co_await call;
  if (page && arrived && session) arrived(*page);
  co_return page;
}
}  // namespace

qint64 HomeTabTimelineNotifier::restoredTweetId() const {
  return visibility(ref()).lastVisibleTweet();
}
QString HomeTabTimelineNotifier::topCursor() const { return visibility(ref()).topCursor(); }

// --- home ----------------------------------------------------------------------

std::optional<TimelineFilter> HomeTimelineNotifier::currentFilter() const {
  const auto filters = ref().read(timelineFilterProvider);
  return filters.filterOf(filters.activeHomeFilter());
}

QCoro::Task<TimelinePage> HomeTimelineNotifier::request(std::optional<QString> cursor,
                                                        QList<QString> visibleTweetIds) {
  auto alive = ticket();
  auto pending = ref().readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await pending;
  // The first plain load takes the page asked at the session's start.
  std::optional<QCoro::Task<HomeTimelineHeadStart::Page>> started;
  if (cursor.value_or(QString()).isEmpty() && visibleTweetIds.isEmpty())
    started = ref().read(homeTimelineHeadStartProvider)->take();
  HomeTimelineHeadStart::Page response;
  bool answered = false;
  if (started) {
    // One that failed (asked before a retried sign-in, say) is asked again.
    try {
      response = co_await std::move(*started);
      answered = true;
    } catch (...) {
    }
  }
  if (!answered) {
    const auto api = client.getPostApi();
    auto call = api.postHomeTimeline(cursorArgument(cursor), toStdStrings(visibleTweetIds));
    response = co_await call;
  }
  TimelinePage page = timelinePageOf(response);
  if (alive) traceRequest(log(), cursor, page);
  co_return page;
}

bool HomeTimelineNotifier::restoreInitialPosition() const {
  return general(ref()).keepLastHomeTimelinePosition();
}
bool HomeTimelineNotifier::restoreRefreshPosition() const {
  return general(ref()).homeTimelineRefreshBehavior;
}

void HomeTimelineNotifier::addTweet(const LegacyTweetData& tweet) {
  updateData([&](TimelineData& d) {
    if (!tweet.parentTweetId()) d.tweets.prepend(tweet);
    d.isInitialResult = false;
  });
}

void HomeTimelineNotifier::removeTweet(const LegacyTweetData& tweet) {
  updateData([&](TimelineData& d) {
    if (!tweet.parentTweetId())
      d.tweets.removeIf([&](const LegacyTweetData& t) { return t.id() == tweet.id(); });
    d.isInitialResult = false;
  });
}

void HomeTimelineNotifier::addVisibleTweetIds(const QString& id) {
  const auto* d = state().asData();
  if (!d) return;
  auto ids = d->visibleTweetIds.value_or(QList<QString>());
  // Thousands of ids after a long read: asking the list at every tweet seen
  // cost a wheel step tens of milliseconds. The set is always that of
  // `seenList_`: both are read again whenever the state holds another list.
  if (seenList_.constData() != ids.constData() || seenList_.size() != ids.size()) {
    seenIds_ = QSet<QString>(ids.cbegin(), ids.cend());
    seenList_ = ids;
  }
  if (seenIds_.contains(id)) return;
  ids.append(id);
  seenIds_.insert(id);
  seenList_ = ids;
  updateData([&](TimelineData& next) { next.visibleTweetIds = std::move(ids); });
}

// --- following -------------------------------------------------------------------

std::optional<TimelineFilter> FollowingTimelineNotifier::currentFilter() const {
  const auto filters = ref().read(timelineFilterProvider);
  return filters.filterOf(filters.activeFollowingFilter());
}

QCoro::Task<TimelinePage> FollowingTimelineNotifier::request(std::optional<QString> cursor,
                                                             QList<QString>) {
  auto pending = ref().readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await pending;
  const auto api = client.getPostApi();
  auto call = api.postHomeLatestTimeline(cursorArgument(cursor));
  const auto response = co_await call;
  co_return timelinePageOf(response);
}

bool FollowingTimelineNotifier::restoreInitialPosition() const {
  return general(ref()).keepLastFollowingTimelinePosition();
}
bool FollowingTimelineNotifier::restoreRefreshPosition() const {
  return general(ref()).followingTimelineRefreshBehavior;
}

// --- the first page, asked early ----------------------------------------------

void HomeTimelineHeadStart::start(const ketrion::KetrionClient& client, Arrived arrived) {
  if (started_) return;
  started_ = true;
  // The same arguments as a first load's: an empty cursor, no seen tweets.
  page_.emplace(askFirstPage(client, lifetime_.ticket(), std::move(arrived)));
}

std::optional<QCoro::Task<HomeTimelineHeadStart::Page>> HomeTimelineHeadStart::take() {
  return std::exchange(page_, std::nullopt);
}

const platform::state::Provider<std::shared_ptr<HomeTimelineHeadStart>>
    homeTimelineHeadStartProvider([](const Ref& ref) {
      ref.watch(sessionScopeProvider);
      return std::make_shared<HomeTimelineHeadStart>();
    });

void startHomeTimelineEarly(const Ref& ref, const ketrion::KetrionClient& client) {
  // The return to the reading point asks from its own cursor: the same
  // rule, from the same settings, as the home timeline's first load.
  if (TimelineNotifier::returnsToReadingPoint(general(ref).keepLastHomeTimelinePosition(),
                                              visibility(ref).lastVisibleTweet(),
                                              visibility(ref).topCursor()))
    return;
  // The cover a list card's author picture asks for.
  const double fontSizeDelta = ref.read(displayPreferencesProvider).fontSizeDelta();
  const double side = 2 * avatarRadius(TweetCardConfig::defaultConfig(), fontSizeDelta);
  const QSize cover = qel::VelkoImage::coverFor(QSizeF(side, side),
                                                qGuiApp ? qGuiApp->devicePixelRatio() : qreal(1));
  // The loader is not held (the request may outlive the window): its
  // ticket tells whether it is still there.
  HomeTimelineHeadStart::Arrived arrived;
  if (const auto images = ref.read(qel::imageLoaderProvider))
    arrived = [loader = images.get(), alive = images->ticket(),
               cover](const ketrion::TweetListApiUtilsResponse& page) {
      if (alive) askAuthorPictures(*loader, page, cover);
    };
  ref.read(homeTimelineHeadStartProvider)->start(client, std::move(arrived));
}

// --- providers ---------------------------------------------------------------------

const platform::state::StateNotifierProvider<HomeTimelineNotifier> homeTimelineProvider(
    [](const Ref& ref) {
      ref.cacheFor(kKeepAlive);
      return TimelineNotifier::create<HomeTimelineNotifier>(ref);
    },
    {QStringLiteral("HomeTimelineProvider"), true});

const platform::state::StateNotifierProvider<FollowingTimelineNotifier> followingTimelineProvider(
    [](const Ref& ref) {
      ref.cacheFor(kKeepAlive);
      return TimelineNotifier::create<FollowingTimelineNotifier>(ref);
    },
    {QStringLiteral("FollowingTimelineProvider"), true});

}  // namespace plovix
