/*
 * Describes what a tweet card shows: its elements, its actions and the style of single elements,
 * with two ready configurations. The constructor removes duplicates from both lists. shouldBuild
 * then combines a configuration with the content of one tweet, while style and avatarRadius answer
 * questions of size from the configuration alone or with a font size change.
 */
#include "plovix/components/tweet/model/tweet_card_config.h"

#include "plovix/api/twitter/data/tweet_data.h"

namespace plovix {

namespace {
// Keeps the first occurrence and the order: {a, b, a} becomes {a, b}. Each value is compared with
// all those kept so far, which suits short lists.
template <class T>
QList<T> unique(const QList<T>& in) {
  QList<T> out;
  for (const auto& v : in)
    if (!out.contains(v)) out.push_back(v);
  return out;
}
}  // namespace

TweetCardConfig::TweetCardConfig(QList<TweetCardElement> elements,
                                 QList<TweetCardActionElement> actions,
                                 std::map<TweetCardElement, TweetCardElementStyle> styles)
    : elements_(unique(elements)), actions_(unique(actions)), styles_(std::move(styles)) {}

const TweetCardConfig& TweetCardConfig::defaultConfig() {
  using E = TweetCardElement;
  using A = TweetCardActionElement;
  // Created on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const TweetCardConfig config(
      {E::retweeter, E::avatar, E::name, E::handle, E::text, E::translation, E::quote, E::media,
       E::actionsButton, E::actionsRow, E::linkPreview},
      {A::showReplies, A::retweet, A::favorite, A::bookmark, A::translate});
  return config;
}

const TweetCardConfig& TweetCardConfig::quoteConfig() {
  using E = TweetCardElement;
  static const TweetCardElementStyle smaller{-2.0};
  // Media has no entry here and so gets the default style. The empty second list leaves a quote
  // without actions.
  static const TweetCardConfig config(
      {E::avatar, E::name, E::handle, E::text, E::translation, E::media, E::actionsButton}, {},
      {{E::avatar, smaller},
       {E::name, smaller},
       {E::handle, smaller},
       {E::text, smaller},
       {E::translation, smaller},
       {E::actionsButton, smaller}});
  return config;
}

// The elements are replaced in any case. Without a value for actions the present ones stay, while
// an empty list removes them all. Styles carry over, even for elements no longer listed.
TweetCardConfig TweetCardConfig::copyWith(
    QList<TweetCardElement> elements, std::optional<QList<TweetCardActionElement>> actions) const {
  return TweetCardConfig(std::move(elements), actions ? *actions : actions_, styles_);
}

bool shouldBuild(TweetCardElement element, const LegacyTweetData& tweet,
                 const TweetCardConfig& config) {
  // The configuration comes first: an element it does not list is not built, whatever the tweet
  // holds.
  if (!config.contains(element)) return false;
  switch (element) {
    case TweetCardElement::retweeter:
      return tweet.isRetweet();
    case TweetCardElement::text:
      return tweet.hasText();
    case TweetCardElement::quote:
      return tweet.quote().has_value();
    case TweetCardElement::media:
      return !tweet.media().isEmpty();
    case TweetCardElement::linkPreview:
      return tweet.previewUrl().has_value();
    default:
      // The remaining elements depend on the configuration alone. For translation this is only
      // half the answer, as planCardRows also asks whether the tweet is translatable.
      return true;
  }
}

// An element without an entry gets a default style, so callers need not check for one.
TweetCardElementStyle style(TweetCardElement element, const TweetCardConfig& config) {
  const auto it = config.styles().find(element);
  return it == config.styles().end() ? TweetCardElementStyle{} : it->second;
}

double avatarRadius(const TweetCardConfig& config, double fontSizeDelta) {
  // With quoteConfig() and a font size change of 3 this is 20 + 3 - 2 = 21.
  return 20 + fontSizeDelta + style(TweetCardElement::avatar, config).sizeDelta;
}

QString toString(TweetCardElement element) {
  // Indexed by the enum's numeric value, so the names must stand in the order of the enumerators.
  // A new element needs its name at the same position, or the lookup returns a wrong name or reads
  // past the end.
  static const char* const names[] = {"topRow",  "pinned",     "retweeter",     "avatar",
                                      "name",    "handle",     "text",          "translation",
                                      "quote",   "media",      "actionsButton", "actionsRow",
                                      "details", "linkPreview"};
  return QString::fromLatin1(names[static_cast<int>(element)]);
}

}  // namespace plovix
