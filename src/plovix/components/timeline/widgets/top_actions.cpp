/*
 * Builds the controls above a timeline: card buttons, a search field and the row that holds them.
 * The buttons share one helper that puts a glyph on a card, and the refresh button wraps such a
 * card in a widget of its own so that it can follow the timeline's state. Taps and submitted text
 * go out to a notifier through callbacks that hold its shared pointer, and state comes back to the
 * refresh button through onState.
 */
#include "plovix/components/timeline/widgets/top_actions.h"

#include "plovix/components/timeline/provider/stored_tweets_timeline.h"
#include "plovix/components/tweet/widgets/tweet_icons.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/clearable_text_field.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scroll_listeners.h"
#include "qel/widgets/spacers.h"

#include <QApplication>
#include <QHBoxLayout>

namespace plovix {

QWidget* cardIconButton(const QString& icon, std::function<void()> onTap) {
  auto* glyph =
      new TweetIcon(icons::material(icon), 20, QApplication::palette().color(QPalette::ButtonText));
  auto* button = qel::QelButton::card(glyph, nullptr, std::move(onTap));
  button->setObjectName(icon);
  return button;
}

QWidget* timelineFilterButton(std::function<void()> onTap) {
  auto* button = cardIconButton(QStringLiteral("filter_list"), std::move(onTap));
  // Replaces the name "filter_list" that cardIconButton set, so the button must be looked up as
  // "timelineFilter".
  button->setObjectName(QStringLiteral("timelineFilter"));
  button->setToolTip(QStringLiteral("timeline filter"));
  return button;
}

TimelineRefreshButton::TimelineRefreshButton(std::shared_ptr<TimelineNotifier> notifier,
                                             QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  button_ = cardIconButton(QStringLiteral("refresh"), [this, notifier] {
    // The reset is skipped when no scroll scope is found for this widget; the reload runs either
    // way.
    if (auto* scope = qel::UserScrollDirection::of(this)) scope->resetToIdle();
    notifier->load({.clearPrevious = true});
  });
  layout->addWidget(button_);
  // Applies the present state at once, so the button is right even before follow() hands over a
  // subscription.
  onState(notifier->state());
}

void TimelineRefreshButton::onState(const TimelineState& state) {
  button_->setEnabled(!state.tweets().isEmpty());
}

QWidget* topActionsRow(const QList<QWidget*>& widgets) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  const int base = static_cast<int>(qel::spacingOf(row).base);
  layout->setContentsMargins(base, base, base, 0);
  // A null entry becomes stretch: {a, nullptr, b} puts a at the start and b at the end.
  for (QWidget* w : widgets) {
    if (w) {
      layout->addWidget(w);
    } else {
      layout->addStretch(1);
    }
  }
  layout->addWidget(qel::smallHorizontalSpacer());
  return row;
}

QWidget* storedTweetsSearchField(std::shared_ptr<StoredTweetsTimelineNotifier> notifier) {
  qel::ClearableTextField::Options o;
  o.text = notifier->searchQuery();
  o.onSubmitted = [notifier](const QString& text) { notifier->submitSearch(text); };
  o.onClear = [notifier] { notifier->clear(); };
  auto* field = new qel::ClearableTextField(o);
  field->setObjectName(QStringLiteral("search"));
  field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  return field;
}

}  // namespace plovix
