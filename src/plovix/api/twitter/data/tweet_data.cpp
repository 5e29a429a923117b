#include "plovix/api/twitter/data/tweet_data.h"

#include "ketrion_generated/model/entities.h"
#include "ketrion_generated/model/extended_entities.h"
#include "ketrion_generated/model/item_result.h"
#include "ketrion_generated/model/media.h"
#include "ketrion_generated/model/note_tweet.h"
#include "ketrion_generated/model/note_tweet_note_tweet_results.h"
#include "ketrion_generated/model/note_tweet_result.h"
#include "ketrion_generated/model/tweet.h"
#include "ketrion_generated/model/tweet_legacy.h"
#include "ketrion_generated/model/tweet_legacy_quoted_status_permalink.h"
#include "ketrion_generated/model/tweet_union.h"
#include "ketrion_generated/model/tweet_with_visibility_results.h"
#include "ketrion_generated/model/url.h"
#include "ketrion_generated/model/user.h"
#include "ketrion_generated/model/user_result_core.h"
#include "ketrion_generated/model/user_results.h"
#include "ketrion_generated/runtime/errors.h"
#include "platform/logging/logger.h"
#include "plovix/api/twitter/data/from_v3_support.h"
#include "plovix/core/misc/string_utils.h"
#include "plovix/core/regex/common_regex.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <stdexcept>

namespace plovix {

namespace kg = ketrion_generated;

namespace {
const platform::Logger& logger() {
  return platform::Logger::get(QStringLiteral("LegacyTweetData"));
}

QMutex& hostMutex() {
  static QMutex m;
  return m;
}
QString& hostValue() {
  static QString host = QStringLiteral("x.com");
  return host;
}

// The short-link host of YouTube; such links get no preview.
const QString kYoutubeShortHost = QStringLiteral("youtu.be");

const kg::User* authorOf(const kg::Tweet& tweet) {
  const auto& core = tweet.core();
  if (!core || !core->userResults()) return nullptr;
  return core->userResults()->result().get();
}

UserData userOrEmpty(const kg::User* user, SharedUsers* users) {
  UserData made = user ? UserData::fromV3(*user) : UserData();
  return users ? users->share(std::move(made)) : made;
}

// Link previews: every kept URL entity's expanded link that is no YouTube link.
void collectPreviews(const kg::Entities& entities, const std::optional<QString>& quoteUrl,
                     LegacyTweetFields& f) {
  for (const auto& entity : entities.urls()) {
    if (!entity) continue;
    const auto url = from_v3::optionalText(entity->url());
    if (url == quoteUrl) continue;
    if (!entity->expandedUrl()) continue;
    const QString expanded = from_v3::text(*entity->expandedUrl());
    QUrl uri(expanded, QUrl::TolerantMode);
    if (!uri.isValid()) {
      throw kg::FormatError("Invalid URI: " + expanded.toStdString() + " (" +
                            uri.errorString().toStdString() + ")");
    }
    const QString host = uri.host();
    if (host == kYoutubeShortHost || host.startsWith(QStringLiteral("youtube"))) continue;
    // The text, not the parsed address: a page holds thousands of tweets and
    // only the cards on screen look at their preview.
    f.previewLinks.append(expanded);
  }
}

QUrl previewAddress(const QString& link) { return QUrl(link, QUrl::TolerantMode); }

// Pictures, then at most one video or GIF, as the card shows them.
QList<MediaData> collectMedia(const kg::TweetLegacy& legacy) {
  QList<MediaData> media;
  const auto& extended = legacy.extendedEntities();
  if (!extended) return media;
  // Room for each, not the room growth leaves: the list stays as long as
  // its tweet is listed.
  media.reserve(qsizetype(extended->media().size()));
  for (const auto& item : extended->media()) {
    if (!item) continue;
    const std::string& type = item->type();
    if (type == "photo") {
      media.append(ImageMediaData::fromV3(*item));
    } else if (type == "video") {
      if (!media.isEmpty()) continue;
      media.append(VideoMediaData::fromV3(*item));
      break;
    } else if (type == "animated_gif") {
      media.append(VideoMediaData::fromV3(*item));
      break;
    }
  }
  return media;
}

// The text as shown and copied, from the stored text and the entities that
// belong to it (a note's own set for a note tweet).
QString visibleTextOf(const QString& fullText, const std::optional<QString>& quoteUrl,
                      const EntitiesData& entities) {
  QString text = fullText;
  if (quoteUrl && !quoteUrl->isEmpty()) text.remove(*quoteUrl);
  for (const auto& item : entities.media())
    if (!item.url().isEmpty()) text.remove(item.url());
  for (const auto& url : entities.urls()) {
    // An empty link would put its display text between every character.
    if (url.url().isEmpty()) continue;
    text.replace(url.url(), url.displayUrl());
  }
  QString shown = parseHtmlEntities(trimWhiteSpace(text));
  return shown == fullText ? fullText : shown;
}

// Texts of which thousands of tweets hold a handful of values (languages,
// client names): each tweet holds the one kept copy rather than its own.
QString common(QString value) {
  constexpr qsizetype kMaxKept = 1024;
  static QMutex mutex;
  static QSet<QString> kept;
  QMutexLocker lock(&mutex);
  if (const auto it = kept.constFind(value); it != kept.cend()) return *it;
  if (kept.size() < kMaxKept) kept.insert(value);
  return value;
}

QString clientLabel(const std::optional<std::string>& source) {
  if (!source) return {};
  return common(firstTagText(from_v3::text(*source)).value_or(QString()));
}

}  // namespace

QString commonTweetText(QString value) { return common(std::move(value)); }

QString serviceWebHost() {
  QMutexLocker lock(&hostMutex());
  return hostValue();
}

void setServiceWebHost(const QString& host) {
  QMutexLocker lock(&hostMutex());
  hostValue() = host;
}

void LegacyTweetData::init(Data& d) {
  // Asked for every tweet whenever the list estimates its cards' heights:
  // kept, while the text itself is made again when asked.
  d.hasText = !visibleTextOf(d.text(), d.quoteUrl(), d.entities()).isEmpty();
}

LegacyTweetData LegacyTweetData::fromV3(const kg::Tweet& delivered, SharedUsers* users) {
  LegacyTweetFields f;
  const kg::Tweet* shown = &delivered;
  const kg::User* author = authorOf(delivered);
  if (!delivered.legacy()) throw kg::NullFieldError("Tweet", "legacy");
  f.originalId = from_v3::text(delivered.legacy()->idStr());

  if (const auto& retweeted = delivered.legacy()->retweetedStatusResult()) {
    f.retweeter = userOrEmpty(author, users);
    if (!retweeted->result()) throw kg::NullFieldError("ItemResult", "result");
    if (auto inner = retweeted->result()->oneOf().as<kg::Tweet>()) {
      shown = inner.get();
      author = authorOf(*inner);
    }
  }
  const auto& legacyPtr = shown->legacy();
  if (!legacyPtr) throw kg::NullFieldError("Tweet", "legacy");
  const kg::TweetLegacy& legacy = *legacyPtr;

  if (const auto& quoted = shown->quotedStatusResult(); quoted && quoted->result()) {
    const auto& held = quoted->result()->oneOf();
    std::shared_ptr<const kg::Tweet> quotedTweet = held.as<kg::Tweet>();
    if (auto limited = held.as<kg::TweetWithVisibilityResults>()) quotedTweet = limited->tweet();
    if (quotedTweet) {
      try {
        f.quote = fromV3(*quotedTweet, users);
        if (const auto& permalink = legacy.quotedStatusPermalink())
          f.quoteUrl = from_v3::optionalText(permalink->url());
      } catch (const std::exception& e) {
        logger().info(QString::fromUtf8(e.what()));
        f.quote.reset();
        f.quoteUrl.reset();
      }
    }
  }

  f.media = collectMedia(legacy);
  const kg::Entities* entities = legacy.entities().get();
  if (f.media.isEmpty() && entities && !entities->urls().empty())
    collectPreviews(*entities, f.quoteUrl, f);

  QString text = from_v3::text(legacy.fullText());
  // A long (note) tweet is shown from the note: its text with its own
  // entity set, whose offsets and links belong to that text, not to the
  // short one.
  const kg::Entities* shownEntities = entities;
  if (const auto& note = shown->noteTweet()) {
    const auto& results = note->noteTweetResults();
    if (results && results->result()) {
      QString noteText = from_v3::text(results->result()->text());
      if (noteText.size() > text.size()) {
        text = std::move(noteText);
        shownEntities = results->entitySet().get();
      }
    }
  }

  f.text = std::move(text);
  f.id = from_v3::text(legacy.idStr());
  if (f.id == f.originalId) f.id = f.originalId;  // one copy unless a retweet
  f.retweetCount = legacy.retweetCount();
  f.favoriteCount = legacy.favoriteCount();
  f.replyCount = legacy.replyCount();
  f.bookMarkCount = legacy.bookmarkCount().value_or(0);
  f.bookMarked = legacy.bookmarked().value_or(false);
  f.retweeted = legacy.retweeted();
  f.favorited = legacy.favorited();
  f.possiblySensitive = legacy.possiblySensitive().value_or(false);
  f.lang = common(from_v3::text(legacy.lang()));
  f.parentTweetId = from_v3::optionalText(legacy.inReplyToStatusIdStr());
  f.createdAt = from_v3::serviceDate(legacy.createdAt());
  f.source = clientLabel(shown->source_());
  f.user = userOrEmpty(author, users);
  if (shownEntities) f.entities = EntitiesData::fromV3(*shownEntities);
  return LegacyTweetData(std::move(f));
}

bool LegacyTweetData::isRetweet() const { return d_->retweeter.has_value(); }
bool LegacyTweetData::hasImages() const {
  return !d_->media.isEmpty() && d_->media.front().type() == MediaType::image;
}
bool LegacyTweetData::hasSingleImage() const { return d_->media.size() == 1 && hasImages(); }
bool LegacyTweetData::isRtlLanguage() const {
  static const QList<QString> rtl = {QStringLiteral("ar"), QStringLiteral("fa"),
                                     QStringLiteral("he"), QStringLiteral("iw"),
                                     QStringLiteral("ps"), QStringLiteral("ur")};
  return rtl.contains(d_->lang);
}
std::optional<MediaType> LegacyTweetData::mediaType() const {
  if (d_->media.isEmpty()) return std::nullopt;
  return d_->media.front().type();
}

QString LegacyTweetData::tweetUrl() const {
  return QStringLiteral("https://") + serviceWebHost() + QLatin1Char('/') + d_->user.screenName() +
         QStringLiteral("/status/") + d_->id;
}

QList<QUrl> LegacyTweetData::previewUrls() const {
  const QList<QString> links = previewLinks();
  QList<QUrl> urls;
  urls.reserve(links.size());
  for (const QString& link : links) urls.append(previewAddress(link));
  return urls;
}

std::optional<QUrl> LegacyTweetData::previewUrl() const {
  const QList<QString> links = previewLinks();
  if (links.isEmpty()) return std::nullopt;
  return previewAddress(links.last());
}

QString LegacyTweetData::visibleText() const {
  return visibleTextOf(d_->text(), d_->quoteUrl(), d_->entities());
}

bool LegacyTweetData::translatable(const QString& languageCode) const {
  // An empty language would be a prefix of every code.
  return hasText() && d_->lang != QStringLiteral("und") && !d_->lang.isEmpty() &&
         !languageCode.startsWith(d_->lang);
}

bool LegacyTweetData::quoteTranslatable(const QString& languageCode) const {
  return d_->quote && d_->quote->translatable(languageCode);
}

}  // namespace plovix
