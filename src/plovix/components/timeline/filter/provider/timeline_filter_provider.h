#pragma once
// The one store of timeline filters and of their bindings to timelines,
// kept under two global preference keys as lists of JSON texts.

#include "platform/logging/logger.h"
#include "platform/prefs/preferences.h"
#include "platform/state/providers.h"
#include "plovix/components/timeline/filter/model/timeline_filter.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace plovix {

class UserData;

class TimelineFilterState {
 public:
  TimelineFilterState() = default;
  TimelineFilterState(QList<TimelineFilter> timelineFilters,
                      QList<ActiveTimelineFilter> activeTimelineFilters)
      : timelineFilters_(std::move(timelineFilters)),
        activeTimelineFilters_(std::move(activeTimelineFilters)) {}

  const QList<TimelineFilter>& timelineFilters() const { return timelineFilters_; }
  const QList<ActiveTimelineFilter>& activeTimelineFilters() const {
    return activeTimelineFilters_;
  }
  TimelineFilterState copyWith(
      std::optional<QList<TimelineFilter>> timelineFilters,
      std::optional<QList<ActiveTimelineFilter>> activeTimelineFilters) const;

  // Lookups; none changes anything.
  std::optional<TimelineFilter> filterByUuid(const std::optional<QString>& uuid) const;
  std::optional<ActiveTimelineFilter> activeHomeFilter() const;
  std::optional<ActiveTimelineFilter> activeFollowingFilter() const;
  // The binding of this user, else the generic user binding.
  std::optional<ActiveTimelineFilter> activeUserFilter(const QString& userId) const;
  // The binding of this list, else the generic list binding.
  std::optional<ActiveTimelineFilter> activeListFilter(const QString& listId) const;
  // The filter a binding names; none without binding or when its filter is gone.
  std::optional<TimelineFilter> filterOf(const std::optional<ActiveTimelineFilter>& binding) const;

  bool operator==(const TimelineFilterState& o) const = default;
  QString toString() const;

 private:
  QList<TimelineFilter> timelineFilters_;
  QList<ActiveTimelineFilter> activeTimelineFilters_;
};

class TimelineFilterNotifier : public platform::state::StateNotifier<TimelineFilterState>,
                               public platform::LoggerMixin {
 public:
  using TellUser = std::function<void(const QString&)>;
  // Reads both keys at once, so the first reader sees the stored lists.
  // Items it cannot read are kept under "<key>.damaged" and told through
  // `tell`.
  explicit TimelineFilterNotifier(platform::Preferences prefs, TellUser tell = {});

  void initialize();
  void addTimelineFilter(const TimelineFilter& filter);
  void updateTimelineFilter(const TimelineFilter& filter);
  void duplicateTimelineFilter(const QString& uuid);
  void removeTimelineFilter(const QString& uuid);
  void selectHomeTimelineFilter(const QString& uuid);
  // With no user: the generic binding of every user timeline.
  void selectUserTimelineFilter(const QString& uuid, const std::optional<UserData>& user);
  // Binds to one list only when both id and name are given.
  void selectListTimelineFilter(const QString& uuid, const std::optional<QString>& listId,
                                const std::optional<QString>& listName);
  void removeHomeTimelineFilter();
  void removeUserTimelineFilter(const std::optional<UserData>& user);
  void removeListTimelineFilter(const std::optional<QString>& listId);

 private:
  void change(TimelineFilterState next);
  void select(ActiveTimelineFilter binding);
  void removeBindings(const std::function<bool(const ActiveTimelineFilter&)>& matches);
  void write();

  platform::Preferences prefs_;
  TellUser tell_;
};

QString damagedTimelineFiltersText();

extern const platform::state::StateNotifierProvider<TimelineFilterNotifier> timelineFilterProvider;

}  // namespace plovix
