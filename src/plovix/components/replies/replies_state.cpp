#include "plovix/components/replies/replies_state.h"

#include <QStringList>

namespace plovix {

RepliesState RepliesState::data(QList<LegacyTweetData> replies, QString tweetId, QString cursor,
                                Threads threads, bool moreFailed) {
  RepliesState s(Kind::data);
  s.moreFailed_ = moreFailed;
  s.replies_ = std::move(replies);
  s.tweetId_ = std::move(tweetId);
  s.cursor_ = std::move(cursor);
  s.threads_ = std::move(threads);
  return s;
}

RepliesState RepliesState::loadingMore(QList<LegacyTweetData> replies, Threads threads) {
  RepliesState s(Kind::loadingMore);
  s.replies_ = std::move(replies);
  s.threads_ = std::move(threads);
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
  QString text = QStringLiteral("RepliesState.data(replies: %1, tweetId: %2, cursor: %3")
                     .arg(list(), tweetId_, cursor_);
  if (!threads_.isEmpty()) {
    QStringList parts;
    for (auto it = threads_.cbegin(); it != threads_.cend(); ++it)
      parts.append(it.key() + QStringLiteral(": ") + it.value());
    text += QStringLiteral(", threads: {") + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
  }
  if (moreFailed_) text += QStringLiteral(", moreFailed: true");
  return text + QLatin1Char(')');
}

}  // namespace plovix
