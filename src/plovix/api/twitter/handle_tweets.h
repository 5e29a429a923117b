#pragma once
// Post-processing of a loaded timeline page: block-listed authors, mute
// keywords, the active filter and promoted tweets are dropped, the rest
// converted. The work runs on a worker thread over immutable inputs; the
// result (tweets or the page's failure) comes back as a value.

#include "plovix/api/twitter/data/shared_users.h"
#include "plovix/api/twitter/data/tweet_data.h"
#include "plovix/components/timeline/filter/model/timeline_filter.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace ketrion {
class TweetApiUtils;
}  // namespace ketrion

namespace plovix {

struct HandleTweetsInput {
  QList<std::shared_ptr<const ketrion::TweetApiUtils>> tweets;  // timeline order
  std::optional<TimelineFilter> filter;
  QList<QString> blockedIds;    // compared with each author record's "id"
  QList<QString> muteKeywords;  // the stored setting split at ",", untrimmed
  // The timeline's users, shared by the tweets of each author; none: the
  // page's own.
  std::shared_ptr<SharedUsers> users;
};

// The worker's answer: the surviving tweets, or why the page failed.
struct HandledTweets {
  QList<LegacyTweetData> tweets;
  std::exception_ptr error;
  // The tweets, or the failure rethrown.
  const QList<LegacyTweetData>& value() const {
    if (error) std::rethrow_exception(error);
    return tweets;
  }
};

// The worker body: pure, runs on any thread; throws when the page fails.
QList<LegacyTweetData> isolateHandleTweets(HandleTweetsInput input);
// An entry the pipeline ignores (a block list's id, a mute keyword): empty
// or exactly one blank.
bool isBlankEntry(const QString& entry);
// The mute keywords as the pipeline looks for them: without the empty and
// one-blank entries, lower-cased.
QList<QString> preparedMuteKeywords(QList<QString> muteKeywords);
// Whether a tweet whose "full_text" is `fullText` is muted by them.
bool mutedBy(const QList<QString>& prepared, const QString& fullText);
// True when the filter rejects the tweet; throws when the item has no tweet.
bool filterTweet(const ketrion::TweetApiUtils& item, const std::optional<TimelineFilter>& filter);
// Lower-cased, without one leading "#" or "＃".
QString prepareHashtag(const QString& text);
// Lower-cased, without one leading "@".
QString prepareMention(const QString& text);

// Starts one worker for the page.
QFuture<HandledTweets> startHandleTweets(HandleTweetsInput input);
// Awaits the worker on the caller's loop; fails with the worker's error.
QCoro::Task<QList<LegacyTweetData>> handleTweets(
    QList<std::shared_ptr<const ketrion::TweetApiUtils>> tweets,
    std::optional<TimelineFilter> filter, QList<QString> blockedIds, QList<QString> muteKeywords,
    std::shared_ptr<SharedUsers> users = nullptr);

}  // namespace plovix
