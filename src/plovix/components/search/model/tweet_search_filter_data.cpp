#include "plovix/components/search/model/tweet_search_filter_data.h"

#include "plovix/core/misc/string_utils.h"

namespace plovix {

QString toString(TweetSearchResultType type) {
  switch (type) {
    case TweetSearchResultType::mixed:
      return QStringLiteral("TweetSearchResultType.mixed");
    case TweetSearchResultType::popular:
      return QStringLiteral("TweetSearchResultType.popular");
    case TweetSearchResultType::recent:
      return QStringLiteral("TweetSearchResultType.recent");
  }
  return {};
}

bool TweetSearchFilterData::isValid() const {
  return !f_.tweetAuthor.isEmpty() || !f_.replyingTo.isEmpty() || !f_.includesPhrases.isEmpty() ||
         !f_.includesHashtags.isEmpty() || !f_.includesMentions.isEmpty() ||
         !f_.includesUrls.isEmpty();
}

QString TweetSearchFilterData::buildQuery() const {
  const QString minus = QStringLiteral("-");
  auto quoted = [](const QString& phrase) { return QLatin1Char('"') + phrase + QLatin1Char('"'); };
  // Only the space character makes a phrase; other white space does not.
  auto hasBlank = [](const QString& phrase) { return phrase.contains(QLatin1Char(' ')); };
  QList<QString> terms;
  if (!f_.tweetAuthor.isEmpty()) terms << QStringLiteral("from:") + f_.tweetAuthor;
  if (!f_.replyingTo.isEmpty()) terms << QStringLiteral("to:") + f_.replyingTo;
  for (const auto& p : f_.includesPhrases) terms << (hasBlank(p) ? quoted(p) : p);
  for (const auto& p : f_.excludesPhrases) terms << minus + (hasBlank(p) ? quoted(p) : p);
  for (const auto& h : f_.includesHashtags) terms << h;
  for (const auto& h : f_.excludesHashtags) terms << minus + h;
  for (const auto& m : f_.includesMentions) terms << m;
  for (const auto& m : f_.excludesMentions) terms << minus + m;
  for (const auto& u : f_.includesUrls) terms << QStringLiteral("url:") + u;
  if (f_.includesRetweets) {
    terms << QStringLiteral("filter:retweets");
  } else if (f_.excludesRetweets) {
    terms << QStringLiteral("-filter:retweets");
  }
  if (f_.includesImages && f_.includesVideo) {
    terms << QStringLiteral("filter:media");
  } else if (f_.excludesImages && f_.excludesVideo) {
    terms << QStringLiteral("-filter:media");
  } else {
    if (f_.includesImages) {
      terms << QStringLiteral("filter:images");
    } else if (f_.excludesImages) {
      terms << QStringLiteral("-filter:images");
    }
    if (f_.includesVideo) {
      terms << QStringLiteral("filter:native_video");
    } else if (f_.excludesVideo) {
      terms << QStringLiteral("-filter:native_video");
    }
  }
  return trimWhiteSpace(terms.join(QLatin1Char(' ')));
}

}  // namespace plovix
