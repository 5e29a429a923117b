#pragma once
// What the tweet search shows: nothing asked yet, a search running, the
// tweets found with the cursor of the next page, nothing found, or a
// failed search.

#include "plovix/api/twitter/data/tweet_data.h"
#include "plovix/components/search/model/tweet_search_filter_data.h"

#include <QList>
#include <QString>

#include <optional>

namespace plovix {

class TweetSearchState {
 public:
  enum class Kind { initial, loading, data, noData, error };

  static TweetSearchState initial() { return TweetSearchState(Kind::initial); }
  static TweetSearchState loading(QString query, std::optional<TweetSearchFilterData> filter);
  static TweetSearchState data(QList<LegacyTweetData> tweets, QString query,
                               std::optional<TweetSearchFilterData> filter,
                               std::optional<QString> cursor);
  static TweetSearchState noData(QString query, std::optional<TweetSearchFilterData> filter);
  static TweetSearchState error(QString query, std::optional<TweetSearchFilterData> filter);

  Kind kind() const { return kind_; }
  bool is(Kind kind) const { return kind_ == kind; }
  // The raw query that was sent; "" in initial.
  const QString& query() const { return query_; }
  // The bottom cursor of the last page; none outside data.
  const std::optional<QString>& cursor() const { return cursor_; }

  // The tweets of data; empty in every other variant.
  const QList<LegacyTweetData>& tweets() const { return tweets_; }
  // data with a cursor that is neither "" nor "0".
  bool canLoadMore() const;
  // The filter of every variant but initial.
  const std::optional<TweetSearchFilterData>& filter() const { return filter_; }

  bool operator==(const TweetSearchState&) const = default;
  QString toString() const;

 private:
  explicit TweetSearchState(Kind kind) : kind_(kind) {}
  Kind kind_;
  QList<LegacyTweetData> tweets_;
  QString query_;
  std::optional<TweetSearchFilterData> filter_;
  std::optional<QString> cursor_;
};

}  // namespace plovix
