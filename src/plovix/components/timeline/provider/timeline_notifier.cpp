#include "plovix/components/timeline/provider/timeline_notifier.h"

#include "ketrion/model/tweet.h"
#include "ketrion_generated/model/tweet_legacy.h"
#include "platform/async/next_turn.h"
#include "plovix/api/twitter/data/shared_users.h"
#include "plovix/api/twitter/handle_tweets.h"
#include "plovix/components/timeline/filter/provider/timeline_filter_provider.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/typed_reads.h"
#include "plovix/core/services/error_handler.h"
#include "plovix/core/services/message_service.h"
#include "plovix/db/kept_card.h"
#include "plovix/db/local_database.h"
#include "plovix/global.h"

#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <atomic>
#include <chrono>
#include <deque>

namespace plovix {

using platform::Lifetime;

namespace {

constexpr auto kRestorePause = std::chrono::seconds(2);
// A local search shows its first hits at once: enough for a screen and the
// list's cache of the shortest cards. The rest follows in larger parts,
// several of them converted at once.
constexpr qsizetype kFirstLocalPart = 24;
constexpr qsizetype kSmallestLocalPart = 4;
constexpr qsizetype kLocalPart = 100;
constexpr platform::Duration kShowHitsEvery{150};

// The legacy id text of an item's tweet; none when the item has no tweet.
std::optional<QString> legacyIdOf(const TimelineNotifier::Item& item) {
  if (!item || !item->tweet() || !item->tweet()->legacy()) return std::nullopt;
  return QString::fromStdString(item->tweet()->legacy()->idStr());
}

}  // namespace

TimelineNotifier::TimelineNotifier(platform::state::Ref ref)
    : StateNotifier(TimelineState::initial()),
      ref_(std::move(ref)),
      prefs_(ref_.watch(*preferencesProvider(QString()))),
      users_(std::make_shared<SharedUsers>()) {}

TimelineNotifier::~TimelineNotifier() = default;

void TimelineNotifier::attach() {
  filter_ = currentFilter();
  // Ends with this build, before the notifier is disposed.
  ref_.listen(timelineFilterProvider,
              [this](const TimelineFilterState&) { onFilterStoreChanged(); });
}

void TimelineNotifier::onFilterStoreChanged() {
  auto next = currentFilter();
  if (next == filter_) return;
  log().fine(QStringLiteral("updated timeline filter"));
  filter_ = std::move(next);
  load({.clearPrevious = true});
}

void TimelineNotifier::dispose() {
  lifetime_.end();
  StateNotifier::dispose();
}

platform::Clock& TimelineNotifier::clock() const { return ref_.clock(); }

std::optional<QVariant> TimelineNotifier::buildCustomData(const QList<LegacyTweetData>&) const {
  return std::nullopt;
}

QCoro::Task<LocalSearchHits> TimelineNotifier::search_local_db(QString, LocalSearchHits::Ahead) {
  co_return LocalSearchHits{};
}

QList<QString> TimelineNotifier::muteKeywords() const {
  return prefs::readString(prefs_, QStringLiteral("mute_keywords"), QString())
      .split(QLatin1Char(','));
}

TimelineNotifier::BlockLists TimelineNotifier::readBlockLists() const {
  BlockLists lists;
  const auto database = ref().read(localDatabaseProvider);
  // One not made yet has no list: a first start filters its first page
  // without making it.
  if (!database || !database->mayHoldRecords()) return lists;
  try {
    auto open = database->blackUserLists().filter();
    BlackUserListQueryFilter::statusEqualTo(open, BlackUserListStatueEnum::open);
    for (const BlackUserList& list : open.findAll())
      lists.listIds.append(list.listId.value_or(QString()));
    // The members' identifiers in one read, not one query per tweet: a
    // local search may bring tens of thousands of tweets.
    if (!lists.listIds.isEmpty())
      for (const BlackUser& u : database->blackUsers().filter().findAll())
        if (!u.id().isEmpty()) lists.members.insert(u.id());
  } catch (...) {
    log().info(QStringLiteral("getBlackUserId error: ") +
               platform::describeError(std::current_exception()));
    lists = {};
  }
  return lists;
}

QList<QString> TimelineNotifier::blockedIn(const BlockLists& lists, const QList<Item>& items) {
  QList<QString> ids;
  if (lists.members.isEmpty()) return ids;
  for (const QString& listId : lists.listIds) {
    for (const Item& item : items) {
      const QString authorId = item && item->tweet() && item->tweet()->legacy()
                                   ? QString::fromStdString(item->tweet()->legacy()->userIdStr())
                                   : QString();
      if (!lists.members.contains(listId + authorId)) continue;
      ids.append(item->user() ? QString::fromStdString(item->user()->id()) : QString());
    }
  }
  return ids;
}

void TimelineNotifier::tellBlocked(qsizetype count) const {
  if (count > 0)
    ref()
        .read(messageServiceProvider)
        .showInfoToast(QStringLiteral("remove %1 tweets by block").arg(count));
}

QList<QString> TimelineNotifier::getBlackUserId(const QList<Item>& items) const {
  QList<QString> ids = blockedIn(readBlockLists(), items);
  tellBlocked(ids.size());
  return ids;
}

QCoro::Task<TimelineNotifier::Pipelined> TimelineNotifier::pipeline(
    QCoro::Task<TimelinePage> source, Lifetime::Ticket ticket) {
  Pipelined out;
  try {
    TimelinePage page = co_await source;
    // A stale page is neither scanned nor converted.
    if (!ticket) co_return out;
    // The items go to the worker, which drops them: thousands of rebuilt
    // tweets are not freed on this thread.
    QList<Item> items = std::exchange(page.items, {});
    out.page = std::move(page);
    out.hadItems = !items.isEmpty();
    if (out.hadItems) out.lastItemId = legacyIdOf(items.last());
    auto blocked = getBlackUserId(items);
    out.blocked = blocked.size();
    auto mutes = muteKeywords();
    auto filter = filter_;
    auto handled = handleTweets(std::move(items), std::move(filter), std::move(blocked),
                                std::move(mutes), users_);
    out.tweets = co_await handled;
  } catch (...) {
    out.tweets.reset();
    out.failure = std::current_exception();
    // A failure of a dropped load tells the user nothing.
    if (ticket) twitterErrorHandler(ref_, out.failure);
  }
  co_return out;
}

QCoro::Task<void> TimelineNotifier::loadInitial(bool isDisorderedTimeline) {
  if (!state().is(TimelineState::Kind::initial)) co_return;
  log().fine(QStringLiteral("loading initial timeline"));
  setState(TimelineState::loading());
  const qint64 restoreId = restoredTweetId();
  const QString cursor = topCursor();
  if (returnsToReadingPoint(restoreInitialPosition(), restoreId, cursor)) {
    auto ticket = lifetime_.renew();
    auto restore =
        loadAndRestore(restoreId, cursor, visibleTweetIds(), isDisorderedTimeline, ticket);
    co_await restore;
  } else {
    auto plain = load();
    co_await plain;
  }
}

QCoro::Task<void> TimelineNotifier::load(LoadOptions options) {
  log().fine(QStringLiteral("loading timeline"));
  auto ticket = lifetime_.renew();
  localSearchRunning_ = false;
  users_ = std::make_shared<SharedUsers>();
  const TimelineState before = state();
  QString cursor;
  QList<QString> ids = before.visibleTweetIds();
  if (const auto* d = before.asData(); d && !options.clearPrevious && restoreRefreshPosition()) {
    if (const auto minId = d->requestMinId()) {
      auto restore = loadAndRestore(*minId, d->topCursor.value_or(QString()),
                                    d->visibleTweetIds.value_or(QList<QString>()),
                                    options.isDisorderedTimeline, ticket);
      co_await restore;
      co_return;
    }
    // The old tweets stay on screen while the page loads.
    cursor = d->topCursor.value_or(QString());
  } else {
    setState(TimelineState::loading());
  }

  auto source = request(cursor, ids);
  auto run = pipeline(std::move(source), ticket);
  auto result = co_await run;
  if (!ticket) co_return;
  // An older page asked while the old tweets stayed was paged from them.
  lifetime_.renew();
  applyNewest(std::move(result), true);
}

QCoro::Task<void> TimelineNotifier::loadOlder() {
  if (lock_.lock(clock())) co_return;
  const auto* current = state().asData();
  if (!current) co_return;
  if (!current->requestMaxId()) {
    log().info(QStringLiteral("tried to load older but max id was null"));
    co_return;
  }
  log().fine(QStringLiteral("loading older timeline tweets"));
  // Paging does not renew: a reload started meanwhile drops this page.
  auto ticket = lifetime_.ticket();
  const TimelineData started = *current;
  setState(TimelineState::loadingMore(started));

  const QList<QString> ids = started.visibleTweetIds.value_or(QList<QString>());
  auto source = request(started.bottomCursor, ids);
  auto run = pipeline(std::move(source), ticket);
  auto result = co_await run;
  if (!ticket) co_return;
  if (!result.tweets) {
    // The cursor stays: the end of the list offers the page again.
    TimelineData kept = started;
    kept.olderFailed = true;
    setState(TimelineState::data(std::move(kept)));
    co_return;
  }
  TimelineData next = started;
  next.olderFailed = false;
  next.maxId.reset();
  next.topCursor.reset();
  next.bottomCursor.reset();
  if (result.page) {
    next.topCursor = result.page->topCursor;
    next.bottomCursor = result.page->bottomCursor;
    if (!result.page->bottomCursor.isEmpty() && result.hadItems) next.maxId = result.lastItemId;
  }
  if (result.tweets) {
    log().fine(QStringLiteral("found %1 older tweets").arg(result.tweets->size()));
    // The service repeats some tweets across pages: each is listed once.
    QSet<QString> listed;
    for (const auto& tweet : next.tweets) listed.insert(tweet.originalId());
    for (const auto& tweet : *result.tweets)
      if (!listed.contains(tweet.originalId())) {
        listed.insert(tweet.originalId());
        next.tweets.append(tweet);
      }
  }
  next.isInitialResult = false;
  setState(TimelineState::data(std::move(next)));
}

QCoro::Task<TimelineNotifier::Since> TimelineNotifier::loadTweetsSince(
    QString topCursor, QList<QString> visibleTweetIds, Lifetime::Ticket ticket) {
  auto source = request(topCursor, visibleTweetIds);
  auto run = pipeline(std::move(source), ticket);
  auto result = co_await run;
  Since since;
  if (result.page && !result.page->bottomCursor.isEmpty()) {
    since.topCursor = result.page->topCursor;
    since.bottomCursor = result.page->bottomCursor;
  }
  if (result.tweets) since.tweets = std::move(*result.tweets);
  co_return since;
}

std::optional<int> restoreIndexOf(const QList<LegacyTweetData>& tweets, qint64 restoreId,
                                  bool isDisorderedTimeline) {
  std::optional<int> index;
  for (int i = 0; i < tweets.size(); ++i) {
    bool ok = false;
    const qint64 id = tweets[i].originalId().toLongLong(&ok);
    if (!ok) continue;
    index = i;
    if (isDisorderedTimeline ? id == restoreId : id <= restoreId) break;
  }
  return index;
}

QCoro::Task<void> TimelineNotifier::loadAndRestore(qint64 restoreId, QString topCursor,
                                                   QList<QString> visibleTweetIds,
                                                   bool isDisorderedTimeline,
                                                   Lifetime::Ticket ticket) {
  auto fetch = loadTweetsSince(topCursor, visibleTweetIds, ticket);
  auto since = co_await fetch;
  if (!ticket) co_return;
  // An older page asked while the old tweets stayed was paged from them.
  ticket = lifetime_.renew();
  if (since.tweets.isEmpty()) {
    setState(TimelineState::error());
    co_return;
  }
  log().fine(QStringLiteral("found %1 tweets").arg(since.tweets.size()));

  TimelineData all;
  all.tweets = since.tweets;
  all.maxId = since.tweets.last().originalId();
  all.topCursor = since.topCursor;
  all.bottomCursor = since.bottomCursor;
  all.customData = buildCustomData(all.tweets);

  const auto index = restoreIndexOf(since.tweets, restoreId, isDisorderedTimeline);
  if (index && *index > 1) {
    TimelineData newer = all;
    newer.tweets = since.tweets.mid(0, *index);
    newer.initialResultsCount = *index;
    newer.isInitialResult = true;
    all.initialResultsCount = *index;
    setState(TimelineState::loadingMore(std::move(newer)));
    auto pause = clock().sleep(kRestorePause);
    co_await pause;
    if (!ticket) co_return;
  }
  setState(TimelineState::data(std::move(all)));
}

QCoro::Task<void> TimelineNotifier::searchLocalTweets(QString query) {
  log().fine(QStringLiteral("loading searchLocalTweets timeline"));
  auto ticket = lifetime_.renew();
  users_ = std::make_shared<SharedUsers>();
  localSearchRunning_ = true;
  const quint64 run = ++localSearches_;
  const auto ended = qScopeGuard([this, alive = this->ticket(), run] {
    if (alive && localSearches_ == run) localSearchRunning_ = false;
  });
  // The hits are read and converted a part at a time, several parts at once,
  // and shown in order as they come: the first screen does not wait for
  // thousands of tweets behind it. Once all are in, the state is the one a
  // single page of all of them gives. Each part is read, converted and
  // dropped on one worker; a hit with a kept card is read from it.
  // Set as the search ends, however it ends: the parts of a search left
  // behind stop at their next tweet, not holding the workers a new one needs.
  const auto stopped = std::make_shared<std::atomic_bool>(false);
  const auto stopParts = qScopeGuard([stopped] { stopped->store(true); });
  const auto lists = std::make_shared<const BlockLists>(readBlockLists());
  LocalSearchHits::Convert convert;
  convert.items = [lists, filter = filter_, mutes = muteKeywords(), users = users_,
                   stopped](QList<Item> items) {
    if (stopped->load()) throw LocalSearchHits::Stopped{};
    LocalSearchHits::Part part;
    QList<QString> blocked = blockedIn(*lists, items);
    part.blocked = blocked.size();
    part.tweets = isolateHandleTweets({std::move(items), filter, std::move(blocked), mutes, users});
    return part;
  };
  // A kept card goes through what an item of its own goes through above:
  // its author on an open block list (counted once a list, removed unless
  // its author record's id is blank), then the mute keywords.
  if (!filter_)
    convert.kept = [lists, mutes = preparedMuteKeywords(muteKeywords()), users = users_,
                    stopped](std::string_view bytes) -> std::optional<LocalSearchHits::Part> {
      if (stopped->load()) throw LocalSearchHits::Stopped{};
      auto card = readKeptCard(bytes, users.get());
      if (!card) return std::nullopt;
      LocalSearchHits::Part part;
      if (!lists->members.isEmpty())
        for (const QString& listId : lists->listIds)
          if (lists->members.contains(listId + card->authorIdStr)) ++part.blocked;
      if (part.blocked > 0 && card->hasAuthor && !isBlankEntry(card->authorRecordId)) return part;
      if (mutedBy(mutes, card->fullText)) return part;
      part.tweets.append(std::move(card->tweet));
      return part;
    };
  const qsizetype inFlight = std::max(1, QThread::idealThreadCount());
  // The first screen in small parts side by side, asked for with the match:
  // a store in a file reads them as soon as the hits are known, without
  // waiting for the window's thread, which is showing the loading state
  // meanwhile. The rest only once the first screen is in, or its parts would
  // hold the workers the first screen waits for.
  const qsizetype firstPart =
      std::max((kFirstLocalPart + inFlight - 1) / inFlight, kSmallestLocalPart);
  std::vector<qsizetype> firstSizes;
  for (qsizetype at = 0; at < kFirstLocalPart; at += firstPart)
    firstSizes.push_back(std::min(firstPart, kFirstLocalPart - at));
  auto found = search_local_db(query, {convert, firstSizes});
  setState(TimelineState::loading());
  LocalSearchHits hits;
  try {
    hits = co_await found;
  } catch (...) {
    if (!ticket) co_return;
    twitterErrorHandler(ref_, std::current_exception());
    setState(TimelineState::error());
    co_return;
  }
  if (!ticket) co_return;
  std::deque<QCoro::Task<LocalSearchHits::Part>> parts = std::move(hits.ahead);
  qsizetype next = 0;
  auto startPart = [&](qsizetype size) {
    const qsizetype n = std::min(size, hits.count - next);
    parts.push_back(hits.read(next, n, convert));
    next += n;
  };
  const qsizetype firstScreen = std::min(hits.count, kFirstLocalPart);
  if (!parts.empty())
    next = firstScreen;
  else
    for (const qsizetype n : firstSizes)
      if (next < firstScreen) startPart(n);
  QList<LegacyTweetData> tweets;
  qsizetype blocked = 0;
  platform::Duration lastShown{0};
  while (!parts.empty()) {
    auto running = std::move(parts.front());
    parts.pop_front();
    LocalSearchHits::Part part;
    try {
      part = co_await running;
    } catch (...) {
      if (!ticket) co_return;
      // One failure is the search's: the parts still running stop as this
      // returns.
      lifetime_.renew();
      twitterErrorHandler(ref_, std::current_exception());
      setState(TimelineState::error());
      co_return;
    }
    if (!ticket) co_return;
    blocked += part.blocked;
    tweets.append(std::move(part.tweets));
    // Past the first screen the list grows at most every kShowHitsEvery:
    // each change of it is laid out and painted again, and parts come far
    // faster than frames.
    const bool due = next <= firstScreen || clock().elapsed() - lastShown >= kShowHitsEvery;
    if ((!parts.empty() || next < hits.count) && !tweets.isEmpty() && due) {
      lastShown = clock().elapsed();
      TimelineData shown;
      shown.tweets = tweets;
      setState(TimelineState::loadingMore(std::move(shown)));
    }
    if (parts.empty() && next == firstScreen && next < hits.count) {
      // The first screen's cards are built and painted on the window's
      // thread before the rest's workers start: started with them, the
      // workers took the cores and the heaps the window needs. A turn of
      // the loop for the layout the list asked for, one for the paint the
      // layout asked for.
      for (int turn = 0; turn < 2; ++turn) {
        co_await platform::nextTurn();
        if (!ticket) co_return;
      }
    }
    if (parts.empty() || next > firstScreen)
      // All at once: a worker never waits for the window's thread (busy
      // with a frame of a fade) to be handed its next part.
      while (next < hits.count) startPart(kLocalPart);
  }
  tellBlocked(blocked);
  // The local search leaves the custom data unset.
  Pipelined all;
  all.page = TimelinePage{};
  all.tweets = std::move(tweets);
  applyNewest(std::move(all), false);
}

void TimelineNotifier::applyNewest(Pipelined result, bool withCustomData) {
  if (!result.tweets) {
    setState(TimelineState::error());
    return;
  }
  log().fine(QStringLiteral("found %1 tweets").arg(result.tweets->size()));
  if (result.tweets->isEmpty()) {
    setState(TimelineState::noData());
    return;
  }
  TimelineData data;
  data.topCursor = result.page->topCursor;
  data.bottomCursor = result.page->bottomCursor;
  if (!result.page->topCursor.isEmpty() && result.hadItems) data.maxId = result.lastItemId;
  data.tweets = std::move(*result.tweets);
  if (withCustomData) data.customData = buildCustomData(data.tweets);
  setState(TimelineState::data(std::move(data)));
}

}  // namespace plovix
