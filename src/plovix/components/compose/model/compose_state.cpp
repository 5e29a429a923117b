/*
 * Fills the compose state and its picked files, and prints the state as one line of text.
 */
#include "plovix/components/compose/model/compose_state.h"

#include <QFileInfo>
#include <QStringList>

namespace plovix {

// Only the part after the last dot counts as extension: "a.tar.gz" gives "gz". A missing file gets
// size 0.
PickedFile PickedFile::fromPath(const QString& path) {
  const QFileInfo info(path);
  return {path, info.fileName(), info.suffix(), info.size()};
}

ComposeState::ComposeState(std::optional<LegacyTweetData> parentTweet,
                           std::optional<LegacyTweetData> quotedTweet,
                           std::optional<QList<PickedFile>> media, std::optional<MediaType> type)
    : parentTweet_(std::move(parentTweet)),
      quotedTweet_(std::move(quotedTweet)),
      media_(std::move(media)),
      type_(type) {}

QString ComposeState::toString() const {
  const auto tweet = [](const std::optional<LegacyTweetData>& t) {
    return t ? t->toString() : QStringLiteral("null");
  };
  QString media = QStringLiteral("null");
  // No list prints "null", an empty list prints "[]".
  if (media_) {
    QStringList paths;
    for (const auto& f : *media_) paths << f.path;
    media = QLatin1Char('[') + paths.join(QStringLiteral(", ")) + QLatin1Char(']');
  }
  // One call with four arguments replaces the markers in a single pass, so a "%3" inside a tweet's
  // text stays untouched.
  return QStringLiteral("ComposeState(parentTweet: %1, quotedTweet: %2, media: %3, type: %4)")
      .arg(tweet(parentTweet_), tweet(quotedTweet_), media,
           type_ ? plovix::toString(*type_) : QStringLiteral("null"));
}

}  // namespace plovix
