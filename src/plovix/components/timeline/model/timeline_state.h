#pragma once
// What a tweet timeline shows: nothing yet, a full load running, tweets
// (possibly with older ones on the way), no tweets, or a failed load.

#include "plovix/api/twitter/data/tweet_data.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace ketrion {
class TweetApiUtils;
}

namespace plovix {

// The tweets on screen with what the next requests need.
struct TimelineData {
  QList<LegacyTweetData> tweets;  // newest first
  // Id of the last tweet of the last page; none, "" or "0": nothing older.
  std::optional<QString> maxId;
  std::optional<QString> topCursor;
  std::optional<QString> bottomCursor;
  std::optional<QList<QString>> visibleTweetIds;  // seen ids, sent with the next requests
  std::optional<int> initialResultsCount;         // newer tweets shown alone while restoring
  bool isInitialResult = false;
  // The last older page failed; its cursor is kept for the next try.
  bool olderFailed = false;
  std::optional<QVariant> customData;  // what the timeline made of its tweets

  bool operator==(const TimelineData&) const = default;

  // The first tweet's id as a number.
  std::optional<qint64> requestMinId() const;
  // maxId unless it is none or empty.
  std::optional<QString> requestMaxId() const;
  QString toString() const;
};

class TimelineState {
 public:
  enum class Kind { initial, loading, data, noData, loadingMore, error };

  static TimelineState initial() { return TimelineState(Kind::initial); }
  static TimelineState loading() { return TimelineState(Kind::loading); }
  static TimelineState data(TimelineData data) {
    return TimelineState(Kind::data, std::move(data));
  }
  static TimelineState noData() { return TimelineState(Kind::noData); }
  static TimelineState loadingMore(TimelineData data) {
    return TimelineState(Kind::loadingMore, std::move(data));
  }
  static TimelineState error() { return TimelineState(Kind::error); }

  Kind kind() const { return kind_; }
  bool is(Kind kind) const { return kind_ == kind; }
  // The fields of `data`; null for every other kind.
  const TimelineData* asData() const { return kind_ == Kind::data ? data_.get() : nullptr; }
  // The fields of `data` or of the `data` that `loadingMore` wraps.
  const TimelineData* held() const { return data_.get(); }

  // The tweets of data or loadingMore, else none.
  QList<LegacyTweetData> tweets() const;
  // The cursors of data, else "".
  QString topCursor() const;
  QString bottomCursor() const;
  // The seen ids of data, else a new empty list.
  QList<QString> visibleTweetIds() const;
  // data whose maxId is present, not "0" and not "".
  bool canLoadMore() const;
  // The restore phase: the view jumps to the end of the newer tweets.
  bool scrollToEnd() const;

  bool operator==(const TimelineState& o) const;
  QString toString() const;

 private:
  explicit TimelineState(Kind kind, std::optional<TimelineData> data = std::nullopt);
  Kind kind_;
  std::shared_ptr<const TimelineData> data_;
};

// One page of a timeline source; a cursor is "" when the page has none.
struct TimelinePage {
  QList<std::shared_ptr<const ketrion::TweetApiUtils>> items;
  QString topCursor;
  QString bottomCursor;
};

}  // namespace plovix
