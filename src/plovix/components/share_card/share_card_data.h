#pragma once
// The settings of the share-card picture of one tweet and the words of its
// text with their highlight.

#include "platform/state/family.h"
#include "plovix/api/twitter/data/tweet_data.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace plovix {

enum class TweetLayoutName { DEFAULT, QUOTE };
QString toString(TweetLayoutName name);

struct ShareCardData {
  std::optional<LegacyTweetData> tweet;
  bool darkMode = false;
  bool showDate = true;
  bool showLikes = true;
  bool showStats = true;
  bool showReplies = true;
  bool showRetweets = true;
  QColor bgColor = QColor::fromRgba(0xFF03A9F4);
  TweetLayoutName layout = TweetLayoutName::DEFAULT;
  bool operator==(const ShareCardData&) const = default;
  QString toString() const;
};

class ShareCardNotifier : public platform::state::StateNotifier<ShareCardData> {
 public:
  ShareCardNotifier() : StateNotifier(ShareCardData()) {}
  void load(const LegacyTweetData& tweet);
};

// Keyed by the tweet's originalId; kept 300 s after the last page left.
extern const platform::state::Family<platform::state::StateNotifierProvider<ShareCardNotifier>,
                                     QString>
    shareCardProvider;

struct RichTweetSpan {
  QString word;
  bool isHighlighted = false;
  bool operator==(const RichTweetSpan&) const = default;
};

// HTML character references decoded: the common named ones, decimal and
// hexadecimal numeric ones; anything else is kept as written.
QString decodeHtmlReferences(const QString& text);
// The decoded text split at every blank; a word beginning with "#", "@" or
// "https://" is highlighted.
QList<RichTweetSpan> tweetToRichText(const QString& text);

}  // namespace plovix
