#pragma once
// The rows of one card's content, in order, with the gaps between them:
// what the card lays out, kept apart from the widgets so it can be checked.

#include "plovix/components/tweet/model/tweet_card_config.h"

#include <vector>

namespace plovix {

struct CardRow {
  TweetCardElement element;
  // Padded rows are inset by the outer padding left and right.
  bool padded = false;
  double gapBefore = 0;
  double gapAfter = 0;
  bool operator==(const CardRow&) const = default;
};

struct CardRowPlan {
  std::vector<CardRow> rows;
  // For the translation row: which bottom inset it takes.
  bool translationBottomInner = false;
  bool translationBottomOuter = false;

  std::vector<TweetCardElement> elements() const;
  bool has(TweetCardElement element) const;
};

bool isPaddedRow(TweetCardElement element);

// `translateLanguage` is the active translation language; the translation
// row is added only when the tweet is translatable into it.
CardRowPlan planCardRows(const LegacyTweetData& tweet, const TweetCardConfig& config,
                         const QString& translateLanguage, double outerPadding,
                         double innerPadding);

}  // namespace plovix
