/*
 * Decides which rows a tweet card gets, their order and the gaps around them, without creating
 * widgets. planCardRows asks shouldBuild about the optional elements, lists those that pass in a
 * fixed order, and then walks that list to set each gap from the row's neighbours.
 */
#include "plovix/components/tweet/model/card_rows.h"

#include "plovix/api/twitter/data/tweet_data.h"

#include <algorithm>

namespace plovix {

std::vector<TweetCardElement> CardRowPlan::elements() const {
  std::vector<TweetCardElement> out;
  for (const auto& r : rows) out.push_back(r.element);
  return out;
}

bool CardRowPlan::has(TweetCardElement element) const {
  return std::any_of(rows.begin(), rows.end(),
                     [element](const CardRow& r) { return r.element == element; });
}

// Translation is not among the padded rows; the plan's two flags describe its bottom inset
// instead.
bool isPaddedRow(TweetCardElement element) {
  switch (element) {
    case TweetCardElement::text:
    case TweetCardElement::quote:
    case TweetCardElement::media:
    case TweetCardElement::details:
    case TweetCardElement::linkPreview:
      return true;
    default:
      return false;
  }
}

CardRowPlan planCardRows(const LegacyTweetData& tweet, const TweetCardConfig& config,
                         const QString& translateLanguage, double outerPadding,
                         double innerPadding) {
  using E = TweetCardElement;
  const auto build = [&](E e) { return shouldBuild(e, tweet, config); };
  const bool text = build(E::text), translation = build(E::translation), media = build(E::media),
             quote = build(E::quote), linkPreview = build(E::linkPreview),
             details = build(E::details), actionsRow = build(E::actionsRow);

  CardRowPlan plan;
  std::vector<E> order{E::topRow};
  if (text) order.push_back(E::text);
  if (translation && tweet.translatable(translateLanguage)) {
    order.push_back(E::translation);
    // At most one of the two flags is set. With an actions row but no media, quote or details,
    // both stay false.
    plan.translationBottomInner = media || quote || details;
    plan.translationBottomOuter = !(media || quote || actionsRow || details);
  }
  if (media) order.push_back(E::media);
  if (quote) order.push_back(E::quote);
  if (linkPreview) order.push_back(E::linkPreview);
  if (details) order.push_back(E::details);
  if (actionsRow) order.push_back(E::actionsRow);

  for (size_t i = 0; i < order.size(); ++i) {
    CardRow row{order[i], isPaddedRow(order[i])};
    if (row.padded) {
      if (i == 0) row.gapBefore = outerPadding;
      // The gap between two padded rows belongs to the upper one alone, so it is not counted
      // twice. With outer 12 and inner 4, text followed by media gets 8 after it; media gets 12 if
      // it is last, and 0 if the actions row follows.
      if (i + 1 == order.size())
        row.gapAfter = outerPadding;
      else if (isPaddedRow(order[i + 1]))
        row.gapAfter = 2 * innerPadding;
    }
    plan.rows.push_back(row);
  }
  return plan;
}

}  // namespace plovix
