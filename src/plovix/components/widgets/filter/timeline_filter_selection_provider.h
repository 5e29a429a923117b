/*
 * Three notifiers, one for each sort of timeline, publish a TimelineFilterSelectionState and share
 * one base. The base asks its subclass through virtual calls for what differs: the binding in
 * force, the timeline's name and whether the unique choice is shown. A page reads the state by its
 * kind and takes the details through asData(). Changes go the other way, through the notifier's
 * methods. Home has a single provider, while users and lists have families that tell their
 * notifiers apart by key.
 */
#pragma once
// Which stored filter one timeline (home, a user's, a list's) uses: the
// filters sorted for the selection page, and the binding changes it makes
// through the filter store.

#include "platform/logging/logger.h"
#include "platform/state/family.h"
#include "platform/state/state_notifier.h"
#include "plovix/api/twitter/data/user_data.h"
#include "plovix/components/timeline/filter/model/timeline_filter.h"

#include <QList>

#include <optional>

namespace plovix {

class TimelineFilterState;

struct SortedTimelineFilter {
  TimelineFilter timelineFilter;
  QList<ActiveTimelineFilter> appliedFilters;  // every binding naming it, in store order
  bool isSelected = false;
  bool operator==(const SortedTimelineFilter&) const = default;
};

class TimelineFilterSelectionState {
 public:
  // noFilters carries no Data at all, while data with an empty activeFilter still carries its
  // list.
  enum class Kind { initial, noFilters, data };
  struct Data {
    QList<SortedTimelineFilter> sortedFilters;
    std::optional<ActiveTimelineFilter> activeFilter;
    bool isUnique = false;
    std::optional<QString> uniqueName;
    bool showUnique = false;
    bool operator==(const Data&) const = default;
  };

  static TimelineFilterSelectionState initial() { return {Kind::initial, std::nullopt}; }
  static TimelineFilterSelectionState noFilters() { return {Kind::noFilters, std::nullopt}; }
  static TimelineFilterSelectionState data(Data d) { return {Kind::data, std::move(d)}; }

  Kind kind() const { return kind_; }
  // Points into this state, so the pointer dies with it; do not keep one taken from a temporary.
  const Data* asData() const { return data_ ? &*data_ : nullptr; }
  // False outside data.
  bool isUnique() const { return data_ && data_->isUnique; }
  bool operator==(const TimelineFilterSelectionState&) const = default;
  QString toString() const;

 private:
  // Private, so that outside code pairs a kind with its data through the three factories: data_ is
  // set for Kind::data and empty for the two others.
  TimelineFilterSelectionState(Kind kind, std::optional<Data> data)
      : kind_(kind), data_(std::move(data)) {}
  Kind kind_;
  std::optional<Data> data_;
};

class TimelineFilterSelectionNotifier
    : public platform::state::StateNotifier<TimelineFilterSelectionState>,
      public platform::LoggerMixin {
 public:
  explicit TimelineFilterSelectionNotifier(platform::state::Ref ref);

  void sortTimelineFilters();
  void toggleUnique(bool value);
  virtual void selectTimelineFilter(const QString& uuid) = 0;
  // Answers whether the store could write the change; the page stays open
  // with the error when it could not.
  virtual bool removeTimelineFilterSelection() = 0;
  // The card sheet's entries: through the store, then sorted again.
  void deleteTimelineFilter(const QString& uuid);
  void duplicateTimelineFilter(const QString& uuid);

 protected:
  virtual std::optional<ActiveTimelineFilter> activeBinding(
      const TimelineFilterState& store) const = 0;
  // This and showUnique() go together: the home notifier keeps both defaults, the user and list
  // notifiers override both.
  virtual std::optional<QString> uniqueName() const { return std::nullopt; }
  virtual bool showUnique() const { return false; }
  const platform::state::Ref& ref() const { return ref_; }
  // Whether the filter store's lists reached the preference file.
  bool storeWritten() const;

 private:
  platform::state::Ref ref_;
};

class HomeTimelineFilterNotifier : public TimelineFilterSelectionNotifier {
 public:
  using TimelineFilterSelectionNotifier::TimelineFilterSelectionNotifier;
  void selectTimelineFilter(const QString& uuid) override;
  bool removeTimelineFilterSelection() override;

 protected:
  std::optional<ActiveTimelineFilter> activeBinding(const TimelineFilterState& s) const override;
};

class UserTimelineFilterNotifier : public TimelineFilterSelectionNotifier {
 public:
  UserTimelineFilterNotifier(platform::state::Ref ref, UserData user)
      : TimelineFilterSelectionNotifier(std::move(ref)), user_(std::move(user)) {}
  void selectTimelineFilter(const QString& uuid) override;
  bool removeTimelineFilterSelection() override;

 protected:
  std::optional<ActiveTimelineFilter> activeBinding(const TimelineFilterState& s) const override;
  // A screen name of some_user gives @some_user; the list notifier hands out its name without a
  // prefix.
  std::optional<QString> uniqueName() const override {
    return QStringLiteral("@") + user_.screenName();
  }
  bool showUnique() const override { return true; }

 private:
  UserData user_;
};

struct ListKey {
  QString id, name;
  // The name counts as well as the id, so the same list under a new name is another key.
  bool operator==(const ListKey&) const = default;
};
struct ListKeyHash {
  // The shift keeps id and name from being interchangeable: hashes 5 and 3 give 5 ^ 6 = 3, and
  // swapped 3 ^ 10 = 9, where a plain xor gives 6 for both.
  size_t operator()(const ListKey& k) const { return qHash(k.id) ^ (qHash(k.name) << 1); }
};
struct UserDataIdHash {
  // Hashes the id alone, so users that compare equal must also have equal ids.
  size_t operator()(const UserData& u) const { return qHash(u.id()); }
};

class ListTimelineFilterNotifier : public TimelineFilterSelectionNotifier {
 public:
  ListTimelineFilterNotifier(platform::state::Ref ref, ListKey list)
      : TimelineFilterSelectionNotifier(std::move(ref)), list_(std::move(list)) {}
  void selectTimelineFilter(const QString& uuid) override;
  bool removeTimelineFilterSelection() override;

 protected:
  std::optional<ActiveTimelineFilter> activeBinding(const TimelineFilterState& s) const override;
  std::optional<QString> uniqueName() const override { return list_.name; }
  bool showUnique() const override { return true; }

 private:
  ListKey list_;
};

extern const platform::state::StateNotifierProvider<HomeTimelineFilterNotifier>
    homeTimelineFilterProvider;
extern const platform::state::Family<
    platform::state::StateNotifierProvider<UserTimelineFilterNotifier>, UserData, UserDataIdHash>
    userTimelineFilterProvider;
extern const platform::state::Family<
    platform::state::StateNotifierProvider<ListTimelineFilterNotifier>, ListKey, ListKeyHash>
    listTimelineFilterProvider;

}  // namespace plovix
