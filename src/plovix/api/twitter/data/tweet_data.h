#pragma once
// The app's own tweet: one immutable value per tweet shown in a card.

#include "plovix/api/translate/data/translation.h"
#include "plovix/api/twitter/data/entities_data.h"
#include "plovix/api/twitter/data/media_data.h"
#include "plovix/api/twitter/data/user_data.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

namespace ketrion_generated {
class Tweet;
}  // namespace ketrion_generated

namespace plovix {

struct LegacyTweetFields;
struct LegacyTweetChanges;

// The service's web host written into tweet links; a setting ("x.com" until
// the app sets it). Safe to call from any thread.
QString serviceWebHost();
void setServiceWebHost(const QString& host);

class LegacyTweetData {
 public:
  using Changes = LegacyTweetChanges;

  // Created at the epoch by the empty user; every other field at its default.
  LegacyTweetData();
  explicit LegacyTweetData(LegacyTweetFields fields);

  // Converts a web API tweet; throws on a retweet without a result, an
  // unreadable date or an unparsable link of a kept preview.
  static LegacyTweetData fromV3(const ketrion_generated::Tweet& tweet);

  const QDateTime& createdAt() const;
  const UserData& user() const;
  const QString& originalId() const;
  const QString& id() const;
  const QString& text() const;
  const QString& source() const;
  int64_t retweetCount() const;
  int64_t favoriteCount() const;
  int64_t replyCount() const;
  int64_t bookMarkCount() const;
  bool retweeted() const;
  bool favorited() const;
  bool bookMarked() const;
  bool possiblySensitive() const;
  const QString& lang() const;
  const EntitiesData& entities() const;
  const std::optional<QString>& parentTweetId() const;
  const std::optional<UserData>& retweeter() const;
  const std::optional<LegacyTweetData>& quote() const;
  const std::optional<QString>& quoteUrl() const;
  const QList<LegacyTweetData>& replies() const;
  const QString& visibleText() const;
  const std::optional<QUrl>& previewUrl() const;
  const QList<QUrl>& previewUrls() const;
  const QList<MediaData>& media() const;
  const std::optional<Translation>& translation() const;
  bool isTranslating() const;
  const LegacyTweetFields& fields() const;

  // Derived values, fixed for the life of the value.
  const QString& tweetUrl() const;
  bool isRetweet() const;
  bool hasText() const;
  bool hasImages() const;
  bool hasSingleImage() const;
  std::optional<MediaType> mediaType() const;
  bool isRtlLanguage() const;

  // The text can be translated into the given language.
  bool translatable(const QString& languageCode) const;
  bool quoteTranslatable(const QString& languageCode) const;

  LegacyTweetData copyWith(const Changes& changes) const;

  bool operator==(const LegacyTweetData& o) const;
  size_t hash() const;
  QString toString() const;

 private:
  struct Data;
  std::shared_ptr<const Data> d_;
};

// The stored fields of a tweet, in declaration order.
struct LegacyTweetFields {
  QDateTime createdAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
  UserData user;
  QString originalId;
  QString id;
  QString text;
  QString source;
  int64_t retweetCount = 0;
  int64_t favoriteCount = 0;
  int64_t replyCount = 0;
  int64_t bookMarkCount = 0;
  bool retweeted = false;
  bool favorited = false;
  bool bookMarked = false;
  bool possiblySensitive = false;
  QString lang = QStringLiteral("und");
  EntitiesData entities;
  std::optional<QString> parentTweetId;
  std::optional<UserData> retweeter;
  std::optional<LegacyTweetData> quote;
  std::optional<QString> quoteUrl;
  QList<LegacyTweetData> replies;
  QString visibleText;
  std::optional<QUrl> previewUrl;
  QList<QUrl> previewUrls;
  QList<MediaData> media;
  std::optional<Translation> translation;
  bool isTranslating = false;
  bool operator==(const LegacyTweetFields&) const = default;
};

// Any subset of the fields; none keeps the field. `translation` set to an
// empty inner optional clears it.
struct LegacyTweetChanges {
  std::optional<QDateTime> createdAt;
  std::optional<UserData> user;
  std::optional<QString> originalId, id, text, source;
  std::optional<int64_t> retweetCount, favoriteCount, replyCount, bookMarkCount;
  std::optional<bool> retweeted, favorited, bookMarked, possiblySensitive;
  std::optional<QString> lang;
  std::optional<EntitiesData> entities;
  std::optional<std::optional<QString>> parentTweetId;
  std::optional<std::optional<UserData>> retweeter;
  std::optional<std::optional<LegacyTweetData>> quote;
  std::optional<std::optional<QString>> quoteUrl;
  std::optional<QList<LegacyTweetData>> replies;
  std::optional<QString> visibleText;
  std::optional<std::optional<QUrl>> previewUrl;
  std::optional<QList<QUrl>> previewUrls;
  std::optional<QList<MediaData>> media;
  std::optional<std::optional<Translation>> translation;
  std::optional<bool> isTranslating;
};

}  // namespace plovix
