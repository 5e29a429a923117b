/*
 * Answers what a timeline can show and request next from its current state. Copies of a state
 * share one immutable TimelineData, which only data and loadingMore carry. Some getters read it
 * for both kinds, others go through asData() and so give empty results while older tweets load.
 */
#include "plovix/components/timeline/model/timeline_state.h"

#include <QStringList>

namespace plovix {

namespace {
// The quotes tell an empty text, "", from a missing one, null.
QString orNone(const std::optional<QString>& v) { return v ? QLatin1Char('"') + *v + '"' : "null"; }
}  // namespace

// toLongLong gives 0 on failure, so ok is what tells a bad id from a number.
std::optional<qint64> TimelineData::requestMinId() const {
  if (tweets.isEmpty()) return std::nullopt;
  bool ok = false;
  const qint64 id = tweets.first().originalId().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return id;
}

// "0" is passed on here; canLoadMore() is what treats it as the end.
std::optional<QString> TimelineData::requestMaxId() const {
  if (!maxId || maxId->isEmpty()) return std::nullopt;
  return maxId;
}

QString TimelineData::toString() const {
  return QStringLiteral(
             "TimelineData(tweets: %1, maxId: %2, topCursor: %3, bottomCursor: %4, "
             "visibleTweetIds: %5, initialResultsCount: %6, isInitialResult: %7, olderFailed: %8)")
      .arg(tweets.size())
      .arg(orNone(maxId), orNone(topCursor), orNone(bottomCursor),
           visibleTweetIds ? QString::number(visibleTweetIds->size()) : QStringLiteral("null"),
           initialResultsCount ? QString::number(*initialResultsCount) : QStringLiteral("null"),
           isInitialResult ? QStringLiteral("true") : QStringLiteral("false"),
           olderFailed ? QStringLiteral("true") : QStringLiteral("false"));
}

TimelineState::TimelineState(Kind kind, std::optional<TimelineData> data) : kind_(kind) {
  if (data) data_ = std::make_shared<const TimelineData>(std::move(*data));
}

// Reads data_ directly, so the tweets stay available during loadingMore.
QList<LegacyTweetData> TimelineState::tweets() const {
  return data_ ? data_->tweets : QList<LegacyTweetData>();
}

QString TimelineState::topCursor() const {
  const auto* d = asData();
  return d && d->topCursor ? *d->topCursor : QString();
}

QString TimelineState::bottomCursor() const {
  const auto* d = asData();
  return d && d->bottomCursor ? *d->bottomCursor : QString();
}

QList<QString> TimelineState::visibleTweetIds() const {
  const auto* d = asData();
  return d && d->visibleTweetIds ? *d->visibleTweetIds : QList<QString>();
}

// False during loadingMore too, as asData() is null then.
bool TimelineState::canLoadMore() const {
  const auto* d = asData();
  return d && d->maxId && *d->maxId != QLatin1String("0") && !d->maxId->isEmpty();
}

// With isInitialResult set, a count of 3 gives true; 0 or none gives false.
bool TimelineState::scrollToEnd() const {
  if (!data_) return false;
  return data_->isInitialResult && data_->initialResultsCount && *data_->initialResultsCount > 0;
}

bool TimelineState::operator==(const TimelineState& o) const {
  if (kind_ != o.kind_) return false;
  // Covers shared data and both being null, sparing the deep comparison.
  if (data_ == o.data_) return true;
  return data_ && o.data_ && *data_ == *o.data_;
}

QString TimelineState::toString() const {
  switch (kind_) {
    case Kind::initial:
      return QStringLiteral("TimelineState.initial()");
    case Kind::loading:
      return QStringLiteral("TimelineState.loading()");
    case Kind::data:
      // data_ is set here because the data and loadingMore factories require a TimelineData.
      return QStringLiteral("TimelineState.data(%1)").arg(data_->toString());
    case Kind::noData:
      return QStringLiteral("TimelineState.noData()");
    case Kind::loadingMore:
      return QStringLiteral("TimelineState.loadingMore(%1)").arg(data_->toString());
    case Kind::error:
      break;
  }
  return QStringLiteral("TimelineState.error()");
}

}  // namespace plovix
