#pragma once
// Which rows and buttons a tweet card may show, and at which size.

#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace plovix {

class LegacyTweetData;

enum class TweetCardElement {
  topRow,
  pinned,
  retweeter,
  avatar,
  name,
  handle,
  text,
  translation,
  quote,
  media,
  actionsButton,
  actionsRow,
  details,
  linkPreview,
};

enum class TweetCardActionElement {
  retweet,
  favorite,
  showReplies,
  reply,
  bookmark,
  reserved5,
  reserved6,
  reserved7,
  translate,
  spacer,
};

struct TweetCardElementStyle {
  double sizeDelta = 0;
  bool operator==(const TweetCardElementStyle&) const = default;
};

class TweetCardConfig {
 public:
  // Ordered sets: the order of first insertion, duplicates dropped.
  TweetCardConfig(QList<TweetCardElement> elements, QList<TweetCardActionElement> actions,
                  std::map<TweetCardElement, TweetCardElementStyle> styles = {});

  static const TweetCardConfig& defaultConfig();
  static const TweetCardConfig& quoteConfig();

  const QList<TweetCardElement>& elements() const { return elements_; }
  const QList<TweetCardActionElement>& actions() const { return actions_; }
  const std::map<TweetCardElement, TweetCardElementStyle>& styles() const { return styles_; }
  bool contains(TweetCardElement element) const { return elements_.contains(element); }

  TweetCardConfig copyWith(QList<TweetCardElement> elements,
                           std::optional<QList<TweetCardActionElement>> actions = {}) const;

  bool operator==(const TweetCardConfig&) const = default;

 private:
  QList<TweetCardElement> elements_;
  QList<TweetCardActionElement> actions_;
  std::map<TweetCardElement, TweetCardElementStyle> styles_;
};

// Whether the row is listed and the tweet has what it shows.
bool shouldBuild(TweetCardElement element, const LegacyTweetData& tweet,
                 const TweetCardConfig& config);
// The row's style in the configuration; sizeDelta 0 when it has none.
TweetCardElementStyle style(TweetCardElement element, const TweetCardConfig& config);
// The radius of the author's picture on a card.
double avatarRadius(const TweetCardConfig& config, double fontSizeDelta);

QString toString(TweetCardElement element);

}  // namespace plovix
