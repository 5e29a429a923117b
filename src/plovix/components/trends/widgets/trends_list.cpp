/*
 * Shows the current trends as a column of cards that open a search when tapped. The list listens
 * to trendsProvider, and for each state it receives it builds a whole new content widget and hands
 * it to the switcher. The kind of body last shown is remembered to decide whether the change
 * fades.
 */
#include "plovix/components/trends/widgets/trends_list.h"

#include "ketrion_generated/model/guide_trend.h"
#include "ketrion_generated/model/guide_trend_metadata.h"
#include "plovix/components/home/widgets/glyph_label.h"
#include "plovix/components/search/widgets/search_navigation.h"
#include "qel/animations/animations.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/placeholders.h"
#include "qel/widgets/segments.h"

#include <QVBoxLayout>

namespace plovix {

// The base class is built before trend_, so the tile's options are filled from the parameter,
// which is moved into the member only afterwards. The body must therefore read trend_, as the
// parameter is empty by then. The trend must not be null.
TrendCard::TrendCard(GuideTrendPtr trend, QWidget* parent)
    : qel::QelListCard(
          [&] {
            qel::QelListTile::Options o;
            auto* icon = new GlyphLabel(QString(QChar(0xe8e5)));  // trending up
            o.leading = icon;
            o.title = QString::fromStdString(trend->name());
            if (const auto& meta = trend->trendMetadata(); meta && meta->metaDescription())
              o.subtitle = QString::fromStdString(*meta->metaDescription());
            return o;
          }(),
          std::nullopt, std::nullopt, parent),
      trend_(std::move(trend)) {
  setObjectName(QStringLiteral("trend_card"));
  // Trend names read left to right.
  if (titleText()) titleText()->setLayoutDirection(Qt::LeftToRight);
  const QString query = QString::fromStdString(trend_->name());
  options_.onTap = [this, query] { openAllSearch(this, query); };
  setCursor(Qt::PointingHandCursor);
}

TrendsList::TrendsList(platform::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("TrendsList"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  switcher_ = new qel::QelAnimatedSwitcher;
  column->addWidget(switcher_);
  // Listening starts last because onState needs switcher_ to exist.
  subscription_ = container.listen(
      trendsProvider, [this](const TrendsState& state) { onState(state); }, true);
}

// Looks the cards up in the switcher's child, so the result is empty while placeholders or a
// message are shown.
QList<TrendCard*> TrendsList::cards() const {
  QWidget* body = switcher_->child();
  return body ? body->findChildren<TrendCard*>() : QList<TrendCard*>();
}

void TrendsList::onState(const TrendsState& state) {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  // Read from the list itself, as the new content has no parent yet.
  const auto& spacing = qel::spacingOf(this);
  const int base = static_cast<int>(spacing.base);
  layout->setContentsMargins(0, 0, 0, 0);
  Body body = Body::data;
  // The order matters: value() is read only after loading and error have been ruled out.
  if (state.isLoading()) {
    body = Body::loading;
    layout->addWidget(new qel::TrendsListLoadingSliver);
  } else if (state.hasError()) {
    body = Body::error;
    layout->addWidget(new qel::InfoMessage(
        new qel::ThemedText(QStringLiteral("error requesting trends"), qel::TextRole::titleLarge),
        std::nullopt));
  } else if (state.value().isEmpty()) {
    body = Body::empty;
    layout->addWidget(new qel::InfoMessage(
        new qel::ThemedText(QStringLiteral("no trends"), qel::TextRole::titleLarge), std::nullopt));
  } else {
    layout->setContentsMargins(base, 0, base, base);
    layout->setSpacing(base);
    for (const auto& trend : state.value()) layout->addWidget(new TrendCard(trend));
  }
  // Between states the bodies fade; new trends in place of others do not.
  const bool fade = shown_ && *shown_ != body;
  // Stored after fade is worked out; set earlier, it would equal body every time and nothing would
  // fade. It is empty for the first body, which therefore appears without a fade.
  shown_ = body;
  switcher_->setChild(content, fade);
}

}  // namespace plovix
