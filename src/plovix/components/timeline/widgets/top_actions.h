#pragma once
// The row of card buttons above a timeline's tweets, and its buttons.

#include "platform/state/container.h"
#include "plovix/components/timeline/model/timeline_state.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace plovix {

class StoredTweetsTimelineNotifier;
class TimelineNotifier;

// A card button with a refresh icon, enabled while the timeline holds
// tweets; a tap resets the scroll direction and reloads from the start.
class TimelineRefreshButton : public QWidget {
  Q_OBJECT
 public:
  explicit TimelineRefreshButton(std::shared_ptr<TimelineNotifier> notifier,
                                 QWidget* parent = nullptr);
  void follow(platform::state::ProviderSubscription subscription) {
    subscription_ = std::move(subscription);
  }
  void onState(const TimelineState& state);
  QWidget* button() const { return button_; }

 private:
  QWidget* button_;
  platform::state::ProviderSubscription subscription_;
};

template <class P>
TimelineRefreshButton* timelineRefreshButton(platform::state::ProviderContainer& container,
                                             const P& provider) {
  auto* button = new TimelineRefreshButton(container.read(provider.notifier()));
  button->follow(container.listen(
      provider, [button](const TimelineState& s) { button->onState(s); }, true));
  return button;
}

// A card button with an icon of the icon font (ligature name).
QWidget* cardIconButton(const QString& icon, std::function<void()> onTap);

// A card button that opens the timeline's filter page: the way to a first
// filter, while the empty body's "change filter" needs one in force.
QWidget* timelineFilterButton(std::function<void()> onTap);

// Base spacing on start, top and end; the widgets in order, a null entry
// being the flexible space; a small spacer at the end.
QWidget* topActionsRow(const QList<QWidget*>& widgets);

// The search field over a timeline's stored tweets.
QWidget* storedTweetsSearchField(std::shared_ptr<StoredTweetsTimelineNotifier> notifier);

}  // namespace plovix
