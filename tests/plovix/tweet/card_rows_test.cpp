// Which rows a card builds for each kind of tweet and each configuration,
// with the gaps between them.

#include "plovix/components/tweet/model/card_rows.h"

#include "plovix/api/twitter/data/tweet_data.h"
#include "tweet_fixture.h"

using namespace plovix;
using E = TweetCardElement;

namespace {

// Starts from one plain tweet in language "und" and changes just the fields the name asks for. The
// tests are independent of "plain" as a branch: a name that matches no condition gives the tweet
// unchanged. The joined names are matched whole, so "quote+media" passes through both the quote
// and the media condition and sets both fields.
LegacyTweetData kind(const std::string& name) {
  LegacyTweetFields f = plovix_test::makeTweet("1", "hello", "und").fields();
  if (name == "translatable") f.lang = "ja";
  if (name == "retweet")
    f.retweeter = UserData(UserData::Fields{.id = "3", .name = "Bo", .screenName = "bo"});
  if (name == "quote" || name == "quote+media") f.quote = plovix_test::makeTweet("2");
  if (name == "reply") f.parentTweetId = QString("9");
  if (name == "media" || name == "quote+media")
    f.media = {MediaData(ImageMediaData({.baseUrl = "https://pbs.example/a"}))};
  if (name == "withheld") f.text = "";
  if (name == "withheld+media") {
    f.text = "";
    f.media = {MediaData(ImageMediaData({.baseUrl = "https://pbs.example/a"}))};
  }
  if (name == "preview") f.previewLinks = {"https://example.com/page"};
  return LegacyTweetData(f);
}

// The static local lives until the program ends, so a RowCase may hold a pointer to it.
const TweetCardConfig& detailConfig() {
  // Only the element list is replaced; the actions and styles stay those of the default
  // configuration. The list names parts such as avatar and name, while the expected plan shows a
  // single topRow for them.
  static const TweetCardConfig config = TweetCardConfig::defaultConfig().copyWith(
      {E::retweeter, E::avatar, E::name, E::handle, E::text, E::translation, E::quote, E::media,
       E::actionsButton, E::details, E::actionsRow});
  return config;
}

struct RowCase {
  std::string tweet;
  // The row loop compares this pointer with the three known configurations to label a failure, so
  // each case must point at the shared objects and not at a copy.
  const TweetCardConfig* config;
  std::vector<E> rows;
  std::vector<std::pair<double, double>> gaps;  // before, after, per row
};

}  // namespace

TEST(CardRows, RowTable) {
  const auto* def = &TweetCardConfig::defaultConfig();
  const auto* quote = &TweetCardConfig::quoteConfig();
  const auto* detail = &detailConfig();
  const double o = 16, i = 8;
  // A retweeter or a reply parent adds no row of its own. Text followed by media, a quote or a
  // preview gets 2 * i = 16 after it, and a row followed by the actions gets 0. Without an action
  // row, the last text or media row gets o = 16 instead, but a lone topRow stays at 0.
  const std::vector<RowCase> cases = {
      {"plain", def, {E::topRow, E::text, E::actionsRow}, {{0, 0}, {0, 0}, {0, 0}}},
      {"translatable",
       def,
       {E::topRow, E::text, E::translation, E::actionsRow},
       {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {"retweet", def, {E::topRow, E::text, E::actionsRow}, {{0, 0}, {0, 0}, {0, 0}}},
      {"reply", def, {E::topRow, E::text, E::actionsRow}, {{0, 0}, {0, 0}, {0, 0}}},
      {"quote",
       def,
       {E::topRow, E::text, E::quote, E::actionsRow},
       {{0, 0}, {0, 2 * i}, {0, 0}, {0, 0}}},
      {"media",
       def,
       {E::topRow, E::text, E::media, E::actionsRow},
       {{0, 0}, {0, 2 * i}, {0, 0}, {0, 0}}},
      {"quote+media",
       def,
       {E::topRow, E::text, E::media, E::quote, E::actionsRow},
       {{0, 0}, {0, 2 * i}, {0, 2 * i}, {0, 0}, {0, 0}}},
      {"withheld", def, {E::topRow, E::actionsRow}, {{0, 0}, {0, 0}}},
      {"withheld+media", def, {E::topRow, E::media, E::actionsRow}, {{0, 0}, {0, 0}, {0, 0}}},
      {"preview",
       def,
       {E::topRow, E::text, E::linkPreview, E::actionsRow},
       {{0, 0}, {0, 2 * i}, {0, 0}, {0, 0}}},
      {"plain", quote, {E::topRow, E::text}, {{0, 0}, {0, o}}},
      {"media", quote, {E::topRow, E::text, E::media}, {{0, 0}, {0, 2 * i}, {0, o}}},
      {"quote", quote, {E::topRow, E::text}, {{0, 0}, {0, o}}},
      {"withheld", quote, {E::topRow}, {{0, 0}}},
      {"media",
       detail,
       {E::topRow, E::text, E::media, E::details, E::actionsRow},
       {{0, 0}, {0, 2 * i}, {0, 2 * i}, {0, 0}, {0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tweet + (c.config == def     ? " default"
                            : c.config == quote ? " quote"
                                                : " detail"));
    // The tweet in "ja" gains a translation row against "US"; the others are in "und" and gain
    // none.
    const CardRowPlan plan = planCardRows(kind(c.tweet), *c.config, "US", o, i);
    EXPECT_EQ(plan.elements(), c.rows);
    // This must stop the test on a mismatch, because the loop below indexes the expected gaps by
    // the plan's row number.
    ASSERT_EQ(plan.rows.size(), c.gaps.size());
    for (size_t r = 0; r < plan.rows.size(); ++r) {
      EXPECT_EQ(plan.rows[r].gapBefore, c.gaps[r].first) << r;
      EXPECT_EQ(plan.rows[r].gapAfter, c.gaps[r].second) << r;
    }
  }
}

TEST(CardRows, TranslationRowInsets) {
  LegacyTweetFields f = kind("translatable").fields();
  auto plan = planCardRows(LegacyTweetData(f), TweetCardConfig::defaultConfig(), "US", 16, 8);
  EXPECT_FALSE(plan.translationBottomInner);
  EXPECT_FALSE(plan.translationBottomOuter) << "the action row closes the card";
  // The quote configuration builds no action row, so the translation row is now the last one and
  // takes the outer inset at the bottom.
  plan = planCardRows(LegacyTweetData(f), TweetCardConfig::quoteConfig(), "US", 16, 8);
  EXPECT_TRUE(plan.translationBottomOuter);
  // With media below it, the translation row no longer borders the actions and needs the inner
  // inset.
  f.media = {MediaData(ImageMediaData({.baseUrl = "https://pbs.example/a"}))};
  plan = planCardRows(LegacyTweetData(f), TweetCardConfig::defaultConfig(), "US", 16, 8);
  EXPECT_TRUE(plan.translationBottomInner);
  // Not translatable into the active language ("ja" into "ja"): no row.
  EXPECT_FALSE(planCardRows(LegacyTweetData(f), TweetCardConfig::defaultConfig(), "ja", 16, 8)
                   .has(E::translation));
}

TEST(CardConfig, ShouldBuildStyleAndCopyWith) {
  const auto& def = TweetCardConfig::defaultConfig();
  const auto& quote = TweetCardConfig::quoteConfig();
  // An element is built only if the configuration lists it and the tweet has something for it: the
  // plain tweet fails on the retweeter, the quote configuration on the action row.
  EXPECT_TRUE(shouldBuild(E::retweeter, kind("retweet"), def));
  EXPECT_FALSE(shouldBuild(E::retweeter, kind("plain"), def));
  EXPECT_FALSE(shouldBuild(E::actionsRow, kind("plain"), quote));
  EXPECT_FALSE(shouldBuild(E::details, kind("plain"), quote));
  EXPECT_FALSE(shouldBuild(E::pinned, kind("plain"), def)) << "not listed";
  // The size change belongs to the element, not to the whole card: within one configuration the
  // name shrinks by 2 while details keeps its size.
  EXPECT_EQ(style(E::name, quote).sizeDelta, -2.0);
  EXPECT_EQ(style(E::details, quote).sizeDelta, 0.0);
  const auto copy = quote.copyWith({E::text});
  EXPECT_EQ(copy.elements(), QList<E>{E::text});
  EXPECT_EQ(copy.actions(), quote.actions());
  EXPECT_EQ(copy.styles(), quote.styles());
  // List equality covers the order too, so moving an action fails here just as removing one does.
  EXPECT_EQ(def.actions(), (QList<TweetCardActionElement>{
                               TweetCardActionElement::showReplies, TweetCardActionElement::retweet,
                               TweetCardActionElement::favorite, TweetCardActionElement::bookmark,
                               TweetCardActionElement::translate}));
}
