#pragma once
// The filter page of one timeline: the stored filters (the one in use
// first), the binding switch of a user or list timeline, "remove filter"
// and the way to the creation page.

#include "platform/async/lifetime.h"
#include "platform/state/container.h"
#include "plovix/components/widgets/filter/timeline_filter_selection_provider.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace plovix {

struct TimelineFilterSelectionActions {
  std::function<void()> close;  // pops the page
  // Opens the creation page: the filter to edit (none: a new one) and the
  // callback for the saved filter (none when editing).
  std::function<void(std::optional<TimelineFilter>, std::function<void(const TimelineFilter&)>)>
      openCreation;
};

class TimelineFilterSelection : public QWidget {
  Q_OBJECT
 public:
  TimelineFilterSelection(std::shared_ptr<TimelineFilterSelectionNotifier> notifier,
                          platform::state::ProviderSubscription keepAlive,
                          TimelineFilterSelectionActions actions, QWidget* parent = nullptr);
  ~TimelineFilterSelection() override;

  template <class P>
  static TimelineFilterSelection* of(platform::state::ProviderContainer& container,
                                     const P& provider, TimelineFilterSelectionActions actions,
                                     QWidget* parent = nullptr) {
    auto keepAlive = container.listen(provider, [](const auto&) {});
    return new TimelineFilterSelection(container.read(provider.notifier()), std::move(keepAlive),
                                       std::move(actions), parent);
  }

  // By object name: "remove filter", "unique", "add new filter", and each
  // filter card under "filter_card".
  QWidget* find(const QString& name) const;
  QList<QWidget*> cards() const;
  // Set when the store could not write a removal.
  QLabel* errorLabel() const { return error_; }

  void removeFilter();
  void openCreation(std::optional<TimelineFilter> edit);
  // The card's sheet entries.
  void deleteFilter(const QString& uuid);
  void duplicateFilter(const QString& uuid);

 protected:
  // Sorted again each time the page shows, as when a page above it closes.
  void showEvent(QShowEvent* e) override;

 private:
  void onState(const TimelineFilterSelectionState& state);
  QWidget* card(const SortedTimelineFilter& row);

  std::shared_ptr<TimelineFilterSelectionNotifier> notifier_;
  platform::state::ProviderSubscription keepAlive_;
  TimelineFilterSelectionActions actions_;
  int listenerId_ = -1;
  QVBoxLayout* column_;
  QLabel* error_;
  platform::Lifetime lifetime_;
};

// "used for " and a segment per binding, for a card's second line.
QString usedForText(const QList<ActiveTimelineFilter>& bindings);

}  // namespace plovix
