#include "plovix/components/replies/replies_state.h"

#include <QStringList>

namespace plovix {

RepliesState RepliesState::data(QList<LegacyTweetData> replies, QString tweetId, QString cursor,
                                bool moreFailed) {
  RepliesState s(Kind::data);
  s.moreFailed_ = moreFailed;
  s.replies_ = std::move(replies);
  s.tweetId_ = std::move(tweetId);
  s.cursor_ = std::move(cursor);
  return s;
}

RepliesState RepliesState::loadingMore(QList<LegacyTweetData> replies) {
  RepliesState s(Kind::loadingMore);
  s.replies_ = std::move(replies);
  return s;
}

QString RepliesState::toString() const {
  auto list = [this] {
    QStringList parts;
    for (const auto& r : replies_) parts.append(r.toString());
    return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
  };
  switch (kind_) {
    case Kind::loading:
      return QStringLiteral("RepliesState.loading()");
    case Kind::noData:
      return QStringLiteral("RepliesState.noData()");
    case Kind::error:
      return QStringLiteral("RepliesState.error()");
    case Kind::loadingMore:
      return QStringLiteral("RepliesState.loadingMore(replies: %1)").arg(list());
    case Kind::data:
      break;
  }
  if (moreFailed_)
    return QStringLiteral(
               "RepliesState.data(replies: %1, tweetId: %2, cursor: %3, moreFailed: true)")
        .arg(list(), tweetId_, cursor_);
  return QStringLiteral("RepliesState.data(replies: %1, tweetId: %2, cursor: %3)")
      .arg(list(), tweetId_, cursor_);
}

}  // namespace plovix
