/*
 * Loads the replies of one tweet page by page and keeps them in a RepliesState. fetch asks for a
 * conversation page, drops blocked and muted items, picks the direct replies and notes which
 * threads offer more; load, fetchMore and loadThread put such results into the state. They hold a
 * ticket of lifetime_ and stop after a co_await once it has lapsed, so a disposed or reloaded
 * notifier gets no late writes. Thread replies may arrive while the next page is loading, so both
 * paths merge into what is shown by then.
 */
#include "plovix/components/replies/replies_provider.h"

#include "ketrion/ketrion.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/model/content_union.h"
#include "ketrion_generated/model/item_content_union.h"
#include "ketrion_generated/model/module_entry.h"
#include "ketrion_generated/model/module_item.h"
#include "ketrion_generated/model/timeline_add_entry.h"
#include "ketrion_generated/model/timeline_timeline_cursor.h"
#include "ketrion_generated/model/timeline_timeline_item.h"
#include "ketrion_generated/model/timeline_timeline_module.h"
#include "ketrion_generated/model/timeline_tweet.h"
#include "ketrion_generated/model/tweet.h"
#include "ketrion_generated/model/tweet_legacy.h"
#include "platform/logging/logger.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/timeline/provider/timeline_page.h"
#include "plovix/core/misc/string_utils.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/typed_reads.h"
#include "plovix/core/services/error_handler.h"
#include "plovix/core/services/message_service.h"
#include "plovix/db/local_database.h"
#include "plovix/global.h"

#include <QSet>

namespace plovix {

using platform::state::Ref;

namespace {
const platform::Logger& logger() {
  return platform::Logger::get(QStringLiteral("RepliesNotifier"));
}

QString authorIdOf(const ReplyItem& item) {
  return item && item->tweet() && item->tweet()->legacy()
             ? QString::fromStdString(item->tweet()->legacy()->userIdStr())
             : QString();
}

// Not interchangeable with authorIdOf: that id comes from the tweet and is matched against the
// block records, this one comes from the user record and is what filterTweetByBlackUser removes
// by.
QString userRecordIdOf(const ReplyItem& item) {
  return item && item->user() ? QString::fromStdString(item->user()->id()) : QString();
}

// The author record ids of the items on each open block list; an item
// matched through two lists is counted twice.
QList<QString> blockListedUserIds(const LocalDatabase* database, const QList<ReplyItem>& items) {
  QList<QString> ids;
  // A first start's database holds no list until something makes it.
  if (!database || !database->mayHoldRecords()) return ids;
  auto lists = database->blackUserLists().filter();
  BlackUserListQueryFilter::statusEqualTo(lists, BlackUserListStatueEnum::open);
  const auto users = database->blackUsers();
  for (const BlackUserList& list : lists.findAll()) {
    for (const ReplyItem& item : items) {
      auto query = users.filter();
      // A block record's id is the list id followed directly by the author id: list "7" and author
      // "42" look up "742". One query runs per open list and item, so 2 lists and 20 items make
      // 40.
      BlackUserQueryFilter::idEqualTo(query, list.listId.value_or(QString()) + authorIdOf(item));
      const auto found = query.findFirst();
      if (found && !found->id().isEmpty()) ids.append(userRecordIdOf(item));
    }
  }
  return ids;
}

QString textOf(const ReplyItem& item) {
  return item && item->tweet() && item->tweet()->legacy()
             ? QString::fromStdString(item->tweet()->legacy()->fullText())
             : QString();
}

// Needs an item that passed isPlainTweet, since tweet and legacy are read unchecked. The result is
// "" for a tweet that answers nothing.
QString parentIdOf(const ketrion::TweetApiUtils& item) {
  const auto& parent = item.tweet()->legacy()->inReplyToStatusIdStr();
  return parent ? QString::fromStdString(*parent) : QString();
}

bool isPlainTweet(const ReplyItem& item) {
  return item && item->tweet() && !item->promotedMetadata() && item->tweet()->legacy();
}

// Direct replies of the tweet other than itself, without promotions. A reply
// by the tweet's own author brings the rest of that author's thread, in the
// conversation's order, as far as it answers itself.
QList<LegacyTweetData> directReplies(const QList<ReplyItem>& items, const QString& tweetId,
                                     const QString& authorId) {
  QList<LegacyTweetData> out;
  SharedUsers users;  // a conversation names a few users many times
  for (const auto& item : items) {
    if (!isPlainTweet(item)) continue;
    const auto& tweet = *item->tweet();
    if (QString::fromStdString(tweet.restId()) == tweetId || parentIdOf(*item) != tweetId) continue;
    out.append(LegacyTweetData::fromV3(tweet, &users));
    if (authorId.isEmpty() || authorIdOf(item) != authorId) continue;
    if (!item->reply()) continue;
    // Follows the chain link by link. If author A answers tweet 1 with 2, then 2 with 3 and 3 with
    // 4, all of 2, 3 and 4 are added. A reply by B, or one to an earlier link, ends the walk even
    // if A writes again after it.
    QString previous = QString::fromStdString(tweet.restId());
    for (const auto& next : *item->reply()) {
      if (!isPlainTweet(next) || authorIdOf(next) != authorId || parentIdOf(*next) != previous)
        break;
      out.append(LegacyTweetData::fromV3(*next->tweet(), &users));
      previous = QString::fromStdString(next->tweet()->restId());
    }
  }
  return out;
}

using CursorPtr = std::shared_ptr<const ketrion_generated::TimelineTimelineCursor>;
using ResponsePtr = std::shared_ptr<const ketrion::TweetListApiUtilsResponse>;

// Null for missing content and for content of another kind, which is how threadsOf tells cursor
// items from tweets.
CursorPtr cursorIn(const std::shared_ptr<const ketrion_generated::ItemContentUnion>& content) {
  return content ? content->oneOf().as<ketrion_generated::TimelineTimelineCursor>() : nullptr;
}

// The value of the answer's first item cursor of one of the types; "" when none.
QString itemCursorOf(const ResponsePtr& response, std::initializer_list<std::string_view> types) {
  if (!response || !response->raw()) return {};
  for (const auto& entry : response->raw()->entry()) {
    if (!entry || !entry->content()) continue;
    auto item = entry->content()->oneOf().as<ketrion_generated::TimelineTimelineItem>();
    if (!item) continue;
    auto cursor = cursorIn(item->itemContent());
    if (!cursor || cursor->value().empty()) continue;
    // Entry order decides, not the order of types: when two types are asked for, the one that
    // comes first in the answer wins.
    for (auto type : types)
      if (cursor->cursorType() == type) return QString::fromStdString(cursor->value());
  }
  return {};
}

// One page of a tweet's conversation, for the replies and a thread's further ones.
QCoro::Task<ResponsePtr> detailPage(platform::state::Ref ref, QString tweetId, QString cursor) {
  // The parameters are values because they are read after a suspension, when something the caller
  // passed by reference might be gone. An empty cursor asks for the first page.
  auto pending = ref.readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await pending;
  auto call = client.getTweetApi().getTweetDetail(tweetId.toStdString(), cursor.toStdString());
  co_return co_await call;
}

// The cursor to page on: the bottom one, else the one behind the
// conversation's "show more" item or prompt (some conversations carry only that).
QString nextCursorOf(const ResponsePtr& response, const QString& bottom) {
  if (!bottom.isEmpty()) return bottom;
  return itemCursorOf(response, {"ShowMoreThreads", "ShowMoreThreadsPrompt"});
}

// The threads that end in a "show more" item: the id of each one's last
// reply among those shown, with the cursor of its further replies.
RepliesState::Threads threadsOf(const ResponsePtr& response, const QList<LegacyTweetData>& shown) {
  RepliesState::Threads out;
  if (!response || !response->raw()) return out;
  QSet<QString> ids;
  for (const auto& t : shown) ids.insert(t.id());
  for (const auto& entry : response->raw()->entry()) {
    if (!entry || !entry->content()) continue;
    auto module = entry->content()->oneOf().as<ketrion_generated::TimelineTimelineModule>();
    if (!module || !module->items()) continue;
    QString last, more;
    // A cursor item sets more, a shown tweet sets last. Tweets 2 and 3 with a "ShowMore" cursor
    // "c" give 3 -> "c"; if 3 is not among those shown, they give 2 -> "c". With no shown tweet
    // the cursor is dropped, as there is no reply to attach it to.
    for (const auto& item : *module->items()) {
      if (!item || !item->item()) continue;
      const auto& content = item->item()->itemContent();
      if (auto cursor = cursorIn(content)) {
        if (cursor->cursorType() == "ShowMore" && !cursor->value().empty())
          more = QString::fromStdString(cursor->value());
        continue;
      }
      auto tweet = content ? content->oneOf().as<ketrion_generated::TimelineTweet>() : nullptr;
      auto read = tweet ? ketrion::tweetResultsConverter(tweet->tweetResults()) : nullptr;
      if (read && ids.contains(QString::fromStdString(read->restId())))
        last = QString::fromStdString(read->restId());
    }
    if (!last.isEmpty() && !more.isEmpty()) out.insert(last, more);
  }
  return out;
}

}  // namespace

// Edits items in place and returns the same list: first the items of authors found on open block
// lists go, then those whose text holds a muted keyword. Callers run it before turning the items
// into replies.
QList<ReplyItem>& filterTweetByBlackUser(QList<ReplyItem>& items,
                                         const platform::Preferences& prefs,
                                         const platform::state::Ref& ref) {
  const QList<QString> blocked = blockListedUserIds(ref.read(localDatabaseProvider).get(), items);
  const QSet<QString> blockedSet(blocked.begin(), blocked.end());
  logger().fine(QStringLiteral("remove black userId count: %1").arg(blockedSet.size()));
  logger().fine(QStringLiteral("remove black tweet before count: %1").arg(items.size()));
  items.removeIf([&](const ReplyItem& item) { return blockedSet.contains(userRecordIdOf(item)); });
  logger().fine(QStringLiteral("remove black tweet after count: %1").arg(items.size()));
  if (!blocked.isEmpty())
    ref.read(messageServiceProvider)
        .showInfoToast(QStringLiteral("remove %1 tweets by block").arg(blocked.size()));

  QList<QString> keywords;
  // The preference is one comma-separated text: "Spoiler,,News" gives "spoiler" and "news". The
  // empty piece must go because every text contains "", which would remove all items. Pieces are
  // not trimmed, so "a, b" gives "a" and " b".
  for (const auto& k : prefs::readString(prefs, QStringLiteral("mute_keywords"), QString())
                           .split(QLatin1Char(','))) {
    if (!k.isEmpty() && k != QStringLiteral(" ")) keywords.append(toLowerCase(k));
  }
  if (keywords.isEmpty()) return items;
  logger().fine(QStringLiteral("remove mute keyWord count: %1").arg(keywords.size()));
  logger().fine(QStringLiteral("remove mute keyWord before count: %1").arg(items.size()));
  items.removeIf([&](const ReplyItem& item) {
    const QString text = toLowerCase(textOf(item));
    return std::any_of(keywords.begin(), keywords.end(),
                       [&](const QString& k) { return text.contains(k); });
  });
  logger().fine(QStringLiteral("remove mute keyWord after count: %1").arg(items.size()));
  return items;
}

// prefs_ is read through ref_ because the parameter has been moved from, so ref_ must be declared
// before prefs_ in the class.
RepliesNotifier::RepliesNotifier(Ref ref, LegacyTweetData tweet)
    : StateNotifier(RepliesState::loading()),
      ref_(std::move(ref)),
      tweet_(std::move(tweet)),
      prefs_(ref_.watch(*preferencesProvider(QString()))) {}

std::shared_ptr<RepliesNotifier> RepliesNotifier::create(const Ref& ref,
                                                         const LegacyTweetData& tweet) {
  auto notifier = std::make_shared<RepliesNotifier>(ref, tweet);
  // Not awaited: the task starts at once, and the caller gets the notifier while the first page is
  // on its way.
  notifier->load();
  return notifier;
}

void RepliesNotifier::dispose() {
  // Ends the tickets first, so a request that answers later stops at its check and sets no state
  // on a disposed notifier.
  lifetime_.end();
  StateNotifier::dispose();
}

// Page.replies tells two empty outcomes apart. It stays unset when the answer has no items, which
// load shows as an error and fetchMore takes as the end. It is an empty list when items came but
// none is left as a direct reply; load then shows noData, while fetchMore keeps the new cursor and
// can go on.
QCoro::Task<RepliesNotifier::Page> RepliesNotifier::fetch(QString tweetId, QString cursor) {
  auto alive = ticket();
  auto request = detailPage(ref_, tweetId, cursor);
  const ResponsePtr response = co_await request;
  if (!alive) co_return Page{};
  TimelinePage page = timelinePageOf(response);
  Page out;
  out.cursor = nextCursorOf(response, page.bottomCursor);
  if (page.items.isEmpty()) co_return out;
  filterTweetByBlackUser(page.items, prefs_, ref_);
  out.replies = directReplies(page.items, tweetId, tweet_.user().id());
  out.threads = threadsOf(response, *out.replies);
  log().fine(QStringLiteral("found %1 replies").arg(out.replies->size()));
  co_return out;
}

QCoro::Task<RepliesNotifier::ThreadPage> RepliesNotifier::fetchThread(QString tweetId,
                                                                      QString cursor) {
  auto alive = ticket();
  auto request = detailPage(ref_, tweetId, cursor);
  const ResponsePtr response = co_await request;
  if (!alive) co_return ThreadPage{};
  TimelinePage page = timelinePageOf(response);
  ThreadPage out;
  out.more = itemCursorOf(response, {"ShowMore"});
  filterTweetByBlackUser(page.items, prefs_, ref_);
  SharedUsers users;
  // Unlike fetch, this keeps replies to any tweet, not just direct ones. Those already shown are
  // sorted out by loadThread.
  for (const auto& item : page.items) {
    if (!isPlainTweet(item) || QString::fromStdString(item->tweet()->restId()) == tweetId) continue;
    out.replies.append(LegacyTweetData::fromV3(*item->tweet(), &users));
  }
  log().fine(QStringLiteral("found %1 replies in the thread").arg(out.replies.size()));
  co_return out;
}

QCoro::Task<void> RepliesNotifier::loadThread(QString replyId) {
  const auto shown = [this] {
    return state().is(RepliesState::Kind::data) || state().is(RepliesState::Kind::loadingMore);
  };
  // The set keeps a second tap from requesting the same thread while the first request runs. A
  // reply without an offer gives an empty cursor below and ends the call too.
  if (!shown() || threadsLoading_.contains(replyId)) co_return;
  const QString cursor = state().threads().value(replyId);
  if (cursor.isEmpty()) co_return;
  threadsLoading_.insert(replyId);
  auto ticket = lifetime_.ticket();
  try {
    auto request = fetchThread(tweet_.id(), cursor);
    ThreadPage page = co_await request;
    // Checked before threadsLoading_ is touched: a reload has already cleared the set and may have
    // started the same thread again, whose mark must stay.
    if (!ticket) co_return;
    threadsLoading_.remove(replyId);
    // Put in below its reply, also while the next page is on its way (that
    // page then adds to what is shown now).
    if (!shown()) co_return;
    const RepliesState now = state();
    QList<LegacyTweetData> replies = now.replies();
    qsizetype at = -1;
    QSet<QString> shown;
    for (qsizetype i = 0; i < replies.size(); ++i) {
      shown.insert(replies[i].id());
      if (replies[i].id() == replyId) at = i;
    }
    if (at < 0) co_return;
    // New replies go in one after another below replyId. With [2, 5] shown, replyId 2 and a page
    // of [2, 3, 4], the 2 is skipped, 3 goes to index 1 and 4 to index 2, giving [2, 3, 4, 5]. The
    // next offer moves to 4; had the page held nothing new, it would stay at 2.
    QString last = replyId;
    for (const auto& reply : page.replies) {
      if (shown.contains(reply.id())) continue;
      replies.insert(++at, reply);
      last = reply.id();
    }
    RepliesState::Threads threads = now.threads();
    threads.remove(replyId);
    if (!page.more.isEmpty()) threads.insert(last, page.more);
    // The kind must be kept: fetchMore builds on the current state just while that is loadingMore,
    // and a switch to data here would make it fall back to its older copy and lose these replies.
    setState(now.is(RepliesState::Kind::data)
                 ? RepliesState::data(std::move(replies), now.tweetId(), now.cursor(), threads)
                 : RepliesState::loadingMore(std::move(replies), threads));
  } catch (...) {
    if (!ticket) co_return;
    threadsLoading_.remove(replyId);
    // The replies stay as they are; the same offer tries again.
    log().fine(QStringLiteral("error requesting replies"), std::current_exception());
    // The state does not change on this failure, so it is passed to the handler; load and
    // fetchMore put theirs into the state instead.
    twitterErrorHandler(ref_, std::current_exception());
  }
}

QCoro::Task<void> RepliesNotifier::load() {
  // Lets the tickets of earlier requests lapse, so a page or thread still on its way for the old
  // list cannot mix into the new one.
  auto ticket = lifetime_.renew();
  log().fine(QStringLiteral("loading replies for ") + tweet_.id());
  threadsLoading_.clear();
  setState(RepliesState::loading());
  try {
    auto request = fetch(tweet_.id(), QString());
    Page page = co_await request;
    if (!ticket) co_return;
    if (!page.replies) {
      log().fine(QStringLiteral("error requesting replies"));
      setState(RepliesState::error());
    } else if (page.replies->isEmpty()) {
      log().fine(QStringLiteral("no replies found"));
      setState(RepliesState::noData());
    } else {
      setState(RepliesState::data(std::move(*page.replies), tweet_.id(), page.cursor,
                                  std::move(page.threads)));
    }
  } catch (...) {
    if (!ticket) co_return;
    log().fine(QStringLiteral("error requesting replies"), std::current_exception());
    setState(RepliesState::error());
  }
}

QCoro::Task<void> RepliesNotifier::loadMore() {
  if (lock_.lock(ref_.clock())) co_return;
  if (!state().canLoadMore()) co_return;
  co_await fetchMore(state());
}

QCoro::Task<void> RepliesNotifier::retryMore() {
  // The user's tap: the lock of the failed attempt does not hold it back.
  const RepliesState before = state();
  if (!before.is(RepliesState::Kind::data) || !before.moreFailed() || before.cursor().isEmpty())
    co_return;
  co_await fetchMore(
      RepliesState::data(before.replies(), before.tweetId(), before.cursor(), before.threads()));
}

// Takes the state by value: loadingMore, set at once, is given no cursor, and the old one is
// needed for the request and again after a failure.
QCoro::Task<void> RepliesNotifier::fetchMore(RepliesState before) {
  auto ticket = lifetime_.ticket();
  setState(RepliesState::loadingMore(before.replies(), before.threads()));
  try {
    auto request = fetch(before.tweetId(), before.cursor());
    Page page = co_await request;
    if (!ticket) co_return;
    // What is shown now: a thread's replies may have come in meanwhile.
    const RepliesState now = state().is(RepliesState::Kind::loadingMore) ? state() : before;
    if (!page.replies) {
      // The conversation has nothing more: what was read stays, paging ends.
      log().fine(QStringLiteral("no replies found"));
      setState(RepliesState::data(now.replies(), before.tweetId(), QString(), now.threads()));
      co_return;
    }
    // Starts from the offers shown now, so one that loadThread used up meanwhile is not brought
    // back from before.
    auto threads = now.threads();
    threads.insert(page.threads);
    setState(RepliesState::data(now.replies() + *page.replies, before.tweetId(), page.cursor,
                                std::move(threads)));
  } catch (...) {
    if (!ticket) co_return;
    log().fine(QStringLiteral("error requesting replies"), std::current_exception());
    const RepliesState now = state().is(RepliesState::Kind::loadingMore) ? state() : before;
    // The replies read so far stay; the same page is asked again on retry.
    setState(
        RepliesState::data(now.replies(), before.tweetId(), before.cursor(), now.threads(), true));
  }
}

// Tweets that compare equal must share their original id, as a hash has to agree with equality.
// Different tweets with the same original id merely collide.
size_t LegacyTweetDataHash::operator()(const LegacyTweetData& tweet) const {
  return qHash(tweet.originalId());
}

const platform::state::Family<platform::state::StateNotifierProvider<RepliesNotifier>,
                              LegacyTweetData, LegacyTweetDataHash>
    repliesProvider(
        [](Ref ref, const LegacyTweetData& tweet) { return RepliesNotifier::create(ref, tweet); },
        {QStringLiteral("RepliesProvider"), true});

}  // namespace plovix
