#pragma once
// The direct replies of one tweet as the tweet page lists them.

#include "plovix/api/twitter/data/tweet_data.h"

#include <QList>
#include <QMap>
#include <QString>

namespace plovix {

class RepliesState {
 public:
  enum class Kind { loading, data, noData, loadingMore, error };

  static RepliesState loading() { return RepliesState(Kind::loading); }
  // A thread of the conversation that holds further replies offers them
  // below its last reply shown: `threads` maps that reply's id to the
  // cursor of the thread's further replies.
  using Threads = QMap<QString, QString>;

  // `moreFailed`: the page after these failed; the cursor is kept for its retry.
  static RepliesState data(QList<LegacyTweetData> replies, QString tweetId, QString cursor,
                           Threads threads = {}, bool moreFailed = false);
  static RepliesState noData() { return RepliesState(Kind::noData); }
  static RepliesState loadingMore(QList<LegacyTweetData> replies, Threads threads = {});
  static RepliesState error() { return RepliesState(Kind::error); }

  Kind kind() const { return kind_; }
  bool is(Kind kind) const { return kind_ == kind; }
  // The list of data or loadingMore; empty for every other kind.
  const QList<LegacyTweetData>& replies() const { return replies_; }
  const QString& tweetId() const { return tweetId_; }
  const QString& cursor() const { return cursor_; }
  // The threads with further replies, of data or loadingMore.
  const Threads& threads() const { return threads_; }
  bool moreFailed() const { return moreFailed_; }
  // data whose cursor is not "", unless its next page failed (that one
  // waits for the user's retry).
  bool canLoadMore() const { return kind_ == Kind::data && !cursor_.isEmpty() && !moreFailed_; }

  bool operator==(const RepliesState&) const = default;
  QString toString() const;

 private:
  explicit RepliesState(Kind kind) : kind_(kind) {}
  Kind kind_;
  QList<LegacyTweetData> replies_;
  QString tweetId_;
  QString cursor_;
  Threads threads_;
  bool moreFailed_ = false;
};

}  // namespace plovix
