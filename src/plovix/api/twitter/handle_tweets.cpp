/*
 * Reduces a loaded timeline page to the tweets worth showing and converts them.
 * isolateHandleTweets does the whole job in a fixed order: blocked authors, muted keywords, the
 * filter, promoted tweets, conversion. startHandleTweets runs it on a worker and captures any
 * exception in the result, and handleTweets awaits that result and rethrows. The small helpers
 * bring both the user's settings and the tweet's texts to lower case, since the matching itself is
 * case-sensitive.
 */
#include "plovix/api/twitter/handle_tweets.h"

#include "ketrion/model/tweet.h"
#include "ketrion_generated/model/entities.h"
#include "ketrion_generated/model/extended_entities.h"
#include "ketrion_generated/model/hashtag.h"
#include "ketrion_generated/model/media.h"
#include "ketrion_generated/model/tweet.h"
#include "ketrion_generated/model/tweet_legacy.h"
#include "ketrion_generated/model/user.h"
#include "ketrion_generated/model/user_mention.h"
#include "platform/logging/logger.h"
#include "platform/memory/return_memory.h"
#include "plovix/api/twitter/data/from_v3_support.h"
#include "plovix/core/misc/string_utils.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace plovix {

namespace kg = ketrion_generated;
using ItemPtr = std::shared_ptr<const ketrion::TweetApiUtils>;

namespace {
const platform::Logger& logger() { return platform::Logger::get(QStringLiteral("HandleTweets")); }

QList<QString> withoutBlankEntries(QList<QString> list) {
  list.removeIf(isBlankEntry);
  return list;
}

// The reference points into the item and lives no longer than it does. A missing tweet or legacy
// part throws, which fails the whole page rather than skipping one tweet.
const kg::TweetLegacy& legacyOf(const ketrion::TweetApiUtils& item) {
  if (!item.tweet()) throw std::invalid_argument("Null check failed: a timeline item has no tweet");
  if (!item.tweet()->legacy())
    throw std::invalid_argument("Null check failed: a tweet has no legacy");
  return *item.tweet()->legacy();
}

QString lowerText(const std::optional<std::string>& v) { return toLowerCase(from_v3::text(v)); }

template <class Prepare>
QList<QString> prepared(const QList<QString>& list, Prepare prepare) {
  QList<QString> out;
  out.reserve(list.size());
  for (const auto& v : list) out.append(prepare(v));
  return out;
}

// Whole entries must match: "cat" does not find "cats". One hit is enough.
bool anyIn(const QList<QString>& wanted, const QList<QString>& have) {
  for (const auto& w : wanted)
    if (have.contains(w)) return true;
  return false;
}

// Matches inside words too: "cat" is found in "education". An empty phrase would match every text.
bool anyContained(const QList<QString>& phrases, const QString& text) {
  for (const auto& p : phrases)
    if (text.contains(p)) return true;
  return false;
}

}  // namespace

// Entries are not trimmed: "a, b" split at the comma leaves " b", which matches only where a blank
// precedes the letter. Dropping the empty entries matters, as an empty keyword would mute every
// tweet.
QList<QString> preparedMuteKeywords(QList<QString> muteKeywords) {
  QList<QString> keywords = withoutBlankEntries(std::move(muteKeywords));
  for (auto& k : keywords) k = toLowerCase(k);
  return keywords;
}

// Expects keywords from preparedMuteKeywords; only the tweet's text is lower-cased here. With no
// keywords that work is skipped.
bool mutedBy(const QList<QString>& prepared, const QString& fullText) {
  return !prepared.isEmpty() && anyContained(prepared, toLowerCase(fullText));
}

// "#Cats" becomes "cats", the form in which filterTweet collects the tweet's own tags.
QString prepareHashtag(const QString& text) {
  return removePrependedSymbol(toLowerCase(text), {QStringLiteral("#"), QStringLiteral("＃")});
}

QString prepareMention(const QString& text) {
  return removePrependedSymbol(toLowerCase(text), {QStringLiteral("@")});
}

bool filterTweet(const ketrion::TweetApiUtils& item, const std::optional<TimelineFilter>& filter) {
  // Done before the filter is looked at, so an item without a tweet or legacy part throws even
  // when no filter is set.
  const kg::TweetLegacy& legacy = legacyOf(item);
  if (!filter) return false;
  const auto& inc = filter->includes();
  const auto& exc = filter->excludes();
  if (exc.retweets() && legacy.retweetedStatusResult()) return true;
  // A reply names the tweet it answers.
  if (exc.replies()) {
    const auto& parent = legacy.inReplyToStatusIdStr();
    if (parent && !parent->empty()) return true;
  }
  // With no kind selected, tweets of any sort pass. Once one is, a tweet without media is rejected
  // and only the first medium decides: a photo followed by a video is dropped when just videos are
  // wanted.
  if (inc.image() || inc.gif() || inc.video()) {
    const auto& extended = legacy.extendedEntities();
    if (!extended || extended->media().empty() || !extended->media()[0]) return true;
    const std::string& type = extended->media()[0]->type();
    const bool kept = (type == "photo" && inc.image()) || (type == "animated_gif" && inc.gif()) ||
                      (type == "video" && inc.video());
    if (!kept) return true;
  }
  // Null entries are skipped. The lists stay empty when the tweet has no entities, so a required
  // hashtag or mention then rejects it.
  QList<QString> hashtags, mentions;
  if (const auto& entities = legacy.entities()) {
    for (const auto& tag : entities->hashtags())
      if (tag) hashtags.append(lowerText(tag->text()));
    for (const auto& mention : entities->userMentions())
      if (mention) mentions.append(lowerText(mention->screenName()));
  }
  const QString text = toLowerCase(from_v3::text(legacy.fullText()));

  // Each kind of include that is set must be met by at least one of its entries; the kinds add up.
  // For tags {a, b} and mention {c}, a tweet needs a or b, and also c.
  if (!inc.hashtags().isEmpty() && !anyIn(prepared(inc.hashtags(), prepareHashtag), hashtags))
    return true;
  if (!inc.mentions().isEmpty() && !anyIn(prepared(inc.mentions(), prepareMention), mentions))
    return true;
  if (!inc.phrases().isEmpty() &&
      !anyContained(prepared(inc.phrases(), [](const QString& v) { return toLowerCase(v); }), text))
    return true;
  // For the excludes a single hit of any kind is enough to reject the tweet.
  if (!exc.hashtags().isEmpty() && anyIn(prepared(exc.hashtags(), prepareHashtag), hashtags))
    return true;
  if (!exc.mentions().isEmpty() && anyIn(prepared(exc.mentions(), prepareMention), mentions))
    return true;
  if (!exc.phrases().isEmpty() &&
      anyContained(prepared(exc.phrases(), [](const QString& v) { return toLowerCase(v); }), text))
    return true;
  return false;
}

bool isBlankEntry(const QString& entry) { return entry.isEmpty() || entry == QStringLiteral(" "); }

QList<LegacyTweetData> isolateHandleTweets(HandleTweetsInput input) {
  QList<ItemPtr> tweets = std::move(input.tweets);
  // Checked up front because every later step dereferences the items.
  for (const auto& item : tweets)
    if (!item) throw std::invalid_argument("Null check failed: a timeline item is missing");

  const QList<QString> blocked = withoutBlankEntries(std::move(input.blockedIds));
  if (!blocked.isEmpty()) {
    logger().fine(QStringLiteral("remove black userId count: %1").arg(blocked.size()));
    logger().fine(QStringLiteral("remove black tweet before count: %1").arg(tweets.size()));
    // An item without an author record cannot be matched and stays. The ids are compared exactly
    // as stored, untrimmed.
    tweets.removeIf([&](const ItemPtr& item) {
      return item->user() && blocked.contains(QString::fromStdString(item->user()->id()));
    });
    logger().fine(QStringLiteral("remove black tweet after count: %1").arg(tweets.size()));
  }

  const QList<QString> keywords = preparedMuteKeywords(std::move(input.muteKeywords));
  if (!keywords.isEmpty()) {
    logger().fine(QStringLiteral("remove mute keyWord count: %1").arg(keywords.size()));
    logger().fine(QStringLiteral("remove mute keyWord before count: %1").arg(tweets.size()));
    // Runs only over what the block list left, so a malformed tweet of a blocked author does not
    // fail the page here.
    tweets.removeIf([&](const ItemPtr& item) {
      return mutedBy(keywords, from_v3::text(legacyOf(*item).fullText()));
    });
    logger().fine(QStringLiteral("remove mute keyWord after count: %1").arg(tweets.size()));
  }

  // The other members of the input were moved from above; the filter was not and is still whole.
  // Timeline order is kept.
  QList<ItemPtr> kept;
  for (const auto& item : tweets)
    if (!filterTweet(*item, input.filter)) kept.append(item);

  // Without the timeline's table, the page's tweets still share their authors.
  const std::shared_ptr<SharedUsers> users =
      input.users ? std::move(input.users) : std::make_shared<SharedUsers>();
  QList<LegacyTweetData> out;
  // Promoted tweets go last, so they too pass through filterTweet and its checks. The tweet can be
  // dereferenced because filterTweet throws for an item without one.
  for (const auto& item : kept)
    if (!item->promotedMetadata()) out.append(LegacyTweetData::fromV3(*item->tweet(), users.get()));
  return out;
}

// The lambda is mutable so that the captured input can be moved on instead of copied.
QFuture<HandledTweets> startHandleTweets(HandleTweetsInput input) {
  return QtConcurrent::run([input = std::move(input)]() mutable {
    HandledTweets result;
    try {
      result.tweets = isolateHandleTweets(std::move(input));
    } catch (...) {
      // Carrying the failure as a value lets the memory be given back on this path as well.
      result.error = std::current_exception();
    }
    // A page's scratch is freed in this worker's heap, which keeps it
    // otherwise: give it back, so memory follows the tweets kept.
    platform::returnFreedMemory();
    return result;
  });
}

QCoro::Task<QList<LegacyTweetData>> handleTweets(QList<ItemPtr> tweets,
                                                 std::optional<TimelineFilter> filter,
                                                 QList<QString> blockedIds,
                                                 QList<QString> muteKeywords,
                                                 std::shared_ptr<SharedUsers> users) {
  // A named input and future: g++ 12 destroys braced temporaries inside a
  // co_await expression twice.
  HandleTweetsInput input{std::move(tweets), std::move(filter), std::move(blockedIds),
                          std::move(muteKeywords), std::move(users)};
  QFuture<HandledTweets> future = startHandleTweets(std::move(input));
  const HandledTweets result = co_await future;
  // Rethrows the worker's failure in the awaiting coroutine; otherwise the tweets are copied out
  // of the constant result.
  co_return result.value();
}

}  // namespace plovix
