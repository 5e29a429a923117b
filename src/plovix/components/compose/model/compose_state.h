#pragma once
// What is being composed apart from the text: the tweet answered or quoted
// and the picked media with their kind.

#include "plovix/api/twitter/data/tweet_data.h"
#include "plovix/api/twitter/media_type.h"

#include <QList>
#include <QString>

#include <optional>

namespace plovix {

// One picked file as the file picker gives it.
struct PickedFile {
  QString path;
  QString name;
  QString extension;
  qint64 size = 0;
  // Name, extension and size read from the file system.
  static PickedFile fromPath(const QString& path);
  bool operator==(const PickedFile&) const = default;
};

class ComposeState {
 public:
  ComposeState() = default;
  ComposeState(std::optional<LegacyTweetData> parentTweet,
               std::optional<LegacyTweetData> quotedTweet,
               std::optional<QList<PickedFile>> media = {}, std::optional<MediaType> type = {});

  const std::optional<LegacyTweetData>& parentTweet() const { return parentTweet_; }
  const std::optional<LegacyTweetData>& quotedTweet() const { return quotedTweet_; }
  const std::optional<QList<PickedFile>>& media() const { return media_; }
  const std::optional<MediaType>& type() const { return type_; }
  bool hasMedia() const { return media_ && !media_->isEmpty(); }

  bool operator==(const ComposeState&) const = default;
  QString toString() const;

 private:
  std::optional<LegacyTweetData> parentTweet_;
  std::optional<LegacyTweetData> quotedTweet_;
  std::optional<QList<PickedFile>> media_;
  std::optional<MediaType> type_;
};

}  // namespace plovix
