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
#include "plovix/api/twitter/data/from_v3_support.h"
#include "plovix/core/misc/string_utils.h"
#include "plovix/core/misc/value_record.h"
#include "plovix/core/regex/common_regex.h"

#include <QMutex>
#include <QMutexLocker>

#include <stdexcept>

namespace plovix {

namespace kg = ketrion_generated;

namespace {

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

UserData userOrEmpty(const kg::User* user) { return user ? UserData::fromV3(*user) : UserData(); }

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
    f.previewUrls.append(uri);
    f.previewUrl = uri;
  }
}

// Pictures, then at most one video or GIF, as the card shows them.
QList<MediaData> collectMedia(const kg::TweetLegacy& legacy) {
  QList<MediaData> media;
  const auto& extended = legacy.extendedEntities();
  if (!extended) return media;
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

QString visibleTextOf(const QString& fullText, const std::optional<QString>& quoteUrl,
                      const kg::Entities* entities) {
  QString text = fullText;
  if (quoteUrl && !quoteUrl->isEmpty()) text.remove(*quoteUrl);
  if (entities) {
    if (const auto& media = entities->media()) {
      for (const auto& item : *media) {
        if (item && !item->url().empty()) text.remove(from_v3::text(item->url()));
      }
    }
    for (const auto& url : entities->urls()) {
      // An empty link would put its display text between every character.
      if (!url || !url->url() || url->url()->empty()) continue;
      text.replace(from_v3::text(*url->url()), from_v3::text(url->displayUrl()));
    }
  }
  return parseHtmlEntities(trimWhiteSpace(text));
}

QString clientLabel(const std::optional<std::string>& source) {
  if (!source) return {};
  return firstMatch(htmlTagRegex(), from_v3::text(*source)).value_or(QString());
}

}  // namespace

QString serviceWebHost() {
  QMutexLocker lock(&hostMutex());
  return hostValue();
}

void setServiceWebHost(const QString& host) {
  QMutexLocker lock(&hostMutex());
  hostValue() = host;
}

struct LegacyTweetData::Data : LegacyTweetFields {
  explicit Data(LegacyTweetFields f) : LegacyTweetFields(std::move(f)) {
    tweetUrl = QStringLiteral("https://") + serviceWebHost() + QLatin1Char('/') +
               user.screenName() + QStringLiteral("/status/") + id;
    hasImages = !media.isEmpty() && media.front().type() == MediaType::image;
    static const QList<QString> rtl = {QStringLiteral("ar"), QStringLiteral("fa"),
                                       QStringLiteral("he"), QStringLiteral("iw"),
                                       QStringLiteral("ps"), QStringLiteral("ur")};
    isRtlLanguage = rtl.contains(lang);
  }
  QString tweetUrl;
  bool hasImages = false;
  bool isRtlLanguage = false;
};

LegacyTweetData::LegacyTweetData() : d_(std::make_shared<const Data>(LegacyTweetFields{})) {}

LegacyTweetData::LegacyTweetData(LegacyTweetFields fields)
    : d_(std::make_shared<const Data>(std::move(fields))) {}

LegacyTweetData LegacyTweetData::fromV3(const kg::Tweet& delivered) {
  LegacyTweetFields f;
  const kg::Tweet* shown = &delivered;
  const kg::User* author = authorOf(delivered);
  if (!delivered.legacy()) throw kg::NullFieldError("Tweet", "legacy");
  f.originalId = from_v3::text(delivered.legacy()->idStr());

  if (const auto& retweeted = delivered.legacy()->retweetedStatusResult()) {
    f.retweeter = userOrEmpty(author);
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
        f.quote = fromV3(*quotedTweet);
        if (const auto& permalink = legacy.quotedStatusPermalink())
          f.quoteUrl = from_v3::optionalText(permalink->url());
      } catch (const std::exception& e) {
        from_v3::printLine(QString::fromUtf8(e.what()));
        f.quote.reset();
        f.quoteUrl.reset();
      }
    }
  }

  f.media = collectMedia(legacy);
  const kg::Entities* entities = legacy.entities().get();
  if (f.media.isEmpty() && entities && !entities->urls().empty())
    collectPreviews(*entities, f.quoteUrl, f);

  const QString fullText = from_v3::text(legacy.fullText());
  f.text = fullText;
  // A long (note) tweet is shown from the note: its text with its own
  // entity set, whose offsets and links belong to that text, not to the
  // short one.
  QString shownText = fullText;
  const kg::Entities* shownEntities = entities;
  if (const auto& note = shown->noteTweet()) {
    const auto& results = note->noteTweetResults();
    if (results && results->result()) {
      QString noteText = from_v3::text(results->result()->text());
      if (noteText.size() > fullText.size()) {
        f.text = noteText;
        shownText = std::move(noteText);
        shownEntities = results->entitySet().get();
      }
    }
  }

  f.id = from_v3::text(legacy.idStr());
  f.retweetCount = legacy.retweetCount();
  f.favoriteCount = legacy.favoriteCount();
  f.replyCount = legacy.replyCount();
  f.bookMarkCount = legacy.bookmarkCount().value_or(0);
  f.bookMarked = legacy.bookmarked().value_or(false);
  f.retweeted = legacy.retweeted();
  f.favorited = legacy.favorited();
  f.possiblySensitive = legacy.possiblySensitive().value_or(false);
  f.lang = from_v3::text(legacy.lang());
  f.parentTweetId = from_v3::optionalText(legacy.inReplyToStatusIdStr());
  f.createdAt = from_v3::serviceDate(legacy.createdAt());
  f.source = clientLabel(shown->source_());
  f.user = userOrEmpty(author);
  if (shownEntities) f.entities = EntitiesData::fromV3(*shownEntities);
  f.visibleText = visibleTextOf(shownText, f.quoteUrl, shownEntities);
  return LegacyTweetData(std::move(f));
}

const LegacyTweetFields& LegacyTweetData::fields() const { return *d_; }
const QDateTime& LegacyTweetData::createdAt() const { return d_->createdAt; }
const UserData& LegacyTweetData::user() const { return d_->user; }
const QString& LegacyTweetData::originalId() const { return d_->originalId; }
const QString& LegacyTweetData::id() const { return d_->id; }
const QString& LegacyTweetData::text() const { return d_->text; }
const QString& LegacyTweetData::source() const { return d_->source; }
int64_t LegacyTweetData::retweetCount() const { return d_->retweetCount; }
int64_t LegacyTweetData::favoriteCount() const { return d_->favoriteCount; }
int64_t LegacyTweetData::replyCount() const { return d_->replyCount; }
int64_t LegacyTweetData::bookMarkCount() const { return d_->bookMarkCount; }
bool LegacyTweetData::retweeted() const { return d_->retweeted; }
bool LegacyTweetData::favorited() const { return d_->favorited; }
bool LegacyTweetData::bookMarked() const { return d_->bookMarked; }
bool LegacyTweetData::possiblySensitive() const { return d_->possiblySensitive; }
const QString& LegacyTweetData::lang() const { return d_->lang; }
const EntitiesData& LegacyTweetData::entities() const { return d_->entities; }
const std::optional<QString>& LegacyTweetData::parentTweetId() const { return d_->parentTweetId; }
const std::optional<UserData>& LegacyTweetData::retweeter() const { return d_->retweeter; }
const std::optional<LegacyTweetData>& LegacyTweetData::quote() const { return d_->quote; }
const std::optional<QString>& LegacyTweetData::quoteUrl() const { return d_->quoteUrl; }
const QList<LegacyTweetData>& LegacyTweetData::replies() const { return d_->replies; }
const QString& LegacyTweetData::visibleText() const { return d_->visibleText; }
const std::optional<QUrl>& LegacyTweetData::previewUrl() const { return d_->previewUrl; }
const QList<QUrl>& LegacyTweetData::previewUrls() const { return d_->previewUrls; }
const QList<MediaData>& LegacyTweetData::media() const { return d_->media; }
const std::optional<Translation>& LegacyTweetData::translation() const { return d_->translation; }
bool LegacyTweetData::isTranslating() const { return d_->isTranslating; }

const QString& LegacyTweetData::tweetUrl() const { return d_->tweetUrl; }
bool LegacyTweetData::isRetweet() const { return d_->retweeter.has_value(); }
bool LegacyTweetData::hasText() const { return !d_->visibleText.isEmpty(); }
bool LegacyTweetData::hasImages() const { return d_->hasImages; }
bool LegacyTweetData::hasSingleImage() const { return d_->media.size() == 1 && d_->hasImages; }
std::optional<MediaType> LegacyTweetData::mediaType() const {
  if (d_->media.isEmpty()) return std::nullopt;
  return d_->media.front().type();
}
bool LegacyTweetData::isRtlLanguage() const { return d_->isRtlLanguage; }

bool LegacyTweetData::translatable(const QString& languageCode) const {
  // An empty language would be a prefix of every code.
  return hasText() && d_->lang != QStringLiteral("und") && !d_->lang.isEmpty() &&
         !languageCode.startsWith(d_->lang);
}

bool LegacyTweetData::quoteTranslatable(const QString& languageCode) const {
  return d_->quote && d_->quote->translatable(languageCode);
}

LegacyTweetData LegacyTweetData::copyWith(const Changes& c) const {
  LegacyTweetFields f = *d_;
  auto set = [](auto& field, const auto& change) {
    if (change) field = *change;
  };
  set(f.createdAt, c.createdAt);
  set(f.user, c.user);
  set(f.originalId, c.originalId);
  set(f.id, c.id);
  set(f.text, c.text);
  set(f.source, c.source);
  set(f.retweetCount, c.retweetCount);
  set(f.favoriteCount, c.favoriteCount);
  set(f.replyCount, c.replyCount);
  set(f.bookMarkCount, c.bookMarkCount);
  set(f.retweeted, c.retweeted);
  set(f.favorited, c.favorited);
  set(f.bookMarked, c.bookMarked);
  set(f.possiblySensitive, c.possiblySensitive);
  set(f.lang, c.lang);
  set(f.entities, c.entities);
  set(f.parentTweetId, c.parentTweetId);
  set(f.retweeter, c.retweeter);
  set(f.quote, c.quote);
  set(f.quoteUrl, c.quoteUrl);
  set(f.replies, c.replies);
  set(f.visibleText, c.visibleText);
  set(f.previewUrl, c.previewUrl);
  set(f.previewUrls, c.previewUrls);
  set(f.media, c.media);
  set(f.translation, c.translation);
  set(f.isTranslating, c.isTranslating);
  return LegacyTweetData(std::move(f));
}

bool LegacyTweetData::operator==(const LegacyTweetData& o) const {
  return d_ == o.d_ || static_cast<const LegacyTweetFields&>(*d_) == *o.d_;
}

size_t LegacyTweetData::hash() const {
  const LegacyTweetFields& f = *d_;
  return value::hashAll("LegacyTweetData", f.createdAt, f.user, f.originalId, f.id, f.text,
                        f.source, f.retweetCount, f.favoriteCount, f.replyCount, f.bookMarkCount,
                        f.retweeted, f.favorited, f.bookMarked, f.possiblySensitive, f.lang,
                        f.entities, f.parentTweetId, f.retweeter, f.quote, f.quoteUrl, f.replies,
                        f.visibleText, f.previewUrl, f.previewUrls, f.media, f.translation,
                        f.isTranslating);
}

QString LegacyTweetData::toString() const {
  const LegacyTweetFields& f = *d_;
  return value::TextForm(u"LegacyTweetData")
      .add(u"createdAt", f.createdAt)
      .add(u"user", f.user)
      .add(u"originalId", f.originalId)
      .add(u"id", f.id)
      .add(u"text", f.text)
      .add(u"source", f.source)
      .add(u"retweetCount", f.retweetCount)
      .add(u"favoriteCount", f.favoriteCount)
      .add(u"replyCount", f.replyCount)
      .add(u"bookMarkCount", f.bookMarkCount)
      .add(u"retweeted", f.retweeted)
      .add(u"favorited", f.favorited)
      .add(u"bookMarked", f.bookMarked)
      .add(u"possiblySensitive", f.possiblySensitive)
      .add(u"lang", f.lang)
      .add(u"entities", f.entities)
      .add(u"parentTweetId", f.parentTweetId)
      .add(u"retweeter", f.retweeter)
      .add(u"quote", f.quote)
      .add(u"quoteUrl", f.quoteUrl)
      .add(u"replies", f.replies)
      .add(u"visibleText", f.visibleText)
      .add(u"previewUrl", f.previewUrl)
      .add(u"previewUrls", f.previewUrls)
      .add(u"media", f.media)
      .add(u"translation", f.translation)
      .add(u"isTranslating", f.isTranslating)
      .str();
}

}  // namespace plovix
