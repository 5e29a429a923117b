/*
 * Derives what a filter page shows from the shared filter store and writes the user's choices back
 * to it. The base notifier sorts, toggles, deletes and duplicates; the home, user and list
 * notifiers supply which binding applies and how to select or remove one. State is computed from a
 * reading of the store and does not follow it, so a store change must be followed by
 * sortTimelineFilters to be seen. The isUnique flag in the state decides whether a selection or
 * removal concerns one user or list or the whole kind, so it must be set before those calls.
 */
#include "plovix/components/widgets/filter/timeline_filter_selection_provider.h"

#include "plovix/components/timeline/filter/provider/timeline_filter_provider.h"
#include "plovix/core/preferences/preferences_provider.h"

#include <algorithm>

namespace plovix {

using platform::state::Ref;

QString TimelineFilterSelectionState::toString() const {
  switch (kind_) {
    case Kind::initial:
      return QStringLiteral("TimelineFilterSelectionState.initial()");
    case Kind::noFilters:
      return QStringLiteral("TimelineFilterSelectionState.noFilters()");
    case Kind::data:
      break;
  }
  // data_ is read only past the switch, for the data kind. The three texts go in with one arg
  // call, so a "%" sequence inside the unique name is not taken for a placeholder.
  return QStringLiteral(
             "TimelineFilterSelectionState.data(sortedFilters: %1, isUnique: %2, uniqueName: %3, "
             "showUnique: %4)")
      .arg(data_->sortedFilters.size())
      .arg(data_->isUnique ? QStringLiteral("true") : QStringLiteral("false"),
           data_->uniqueName.value_or(QStringLiteral("null")),
           data_->showUnique ? QStringLiteral("true") : QStringLiteral("false"));
}

// The first sort cannot happen here: it calls activeBinding, which the derived class supplies and
// which is not ready while the base is being constructed. sorted() does it afterwards.
TimelineFilterSelectionNotifier::TimelineFilterSelectionNotifier(Ref ref)
    : StateNotifier(TimelineFilterSelectionState::initial()), ref_(std::move(ref)) {}

void TimelineFilterSelectionNotifier::sortTimelineFilters() {
  log().fine(QStringLiteral("sorting timeline filters"));
  const auto store = ref_.read(timelineFilterProvider);
  const auto active = activeBinding(store);
  const auto current = store.filterByUuid(active ? std::optional(active->uuid()) : std::nullopt);
  const auto& bindings = store.activeTimelineFilters();
  // True for a binding of any timeline, not just this one.
  auto bound = [&](const TimelineFilter& f) {
    return std::any_of(bindings.begin(), bindings.end(),
                       [&](const ActiveTimelineFilter& b) { return b.uuid() == f.uuid(); });
  };
  // A copy is sorted, so the store's own order is untouched.
  auto filters = store.timelineFilters();
  // Three ranks: the filter in use here, then those bound anywhere, then the rest, with the
  // store's order kept inside each. With A, B, C, D stored, C in use and B bound elsewhere, the
  // result is C, B, A, D.
  std::stable_sort(filters.begin(), filters.end(),
                   [&](const TimelineFilter& a, const TimelineFilter& b) {
                     const bool aCurrent = current && a == *current;
                     const bool bCurrent = current && b == *current;
                     if (aCurrent != bCurrent) return aCurrent;
                     return bound(a) && !bound(b);
                   });
  if (filters.isEmpty()) {
    setState(TimelineFilterSelectionState::noFilters());
    return;
  }
  TimelineFilterSelectionState::Data data;
  for (const auto& f : filters) {
    QList<ActiveTimelineFilter> applied;
    for (const auto& b : bindings)
      if (b.uuid() == f.uuid()) applied.append(b);
    data.sortedFilters.append({f, std::move(applied), current && f == *current});
  }
  data.activeFilter = active;
  // Data on the binding means it is for one user or list. The flag is derived afresh on each sort,
  // so a switch set while no filter is in use lasts only until the next one.
  data.isUnique = active && active->data().has_value();
  data.uniqueName = uniqueName();
  data.showUnique = showUnique();
  setState(TimelineFilterSelectionState::data(std::move(data)));
}

// Moves the filter in use between a binding for this one user or list and one for the whole kind.
// Before the page has data there is nothing to toggle.
void TimelineFilterSelectionNotifier::toggleUnique(bool value) {
  log().fine(QStringLiteral("toggling selection unique ") +
             (value ? QStringLiteral("true") : QStringLiteral("false")));
  const auto* d = state().asData();
  if (!d) return;
  const auto store = ref_.read(timelineFilterProvider);
  const auto current =
      store.filterByUuid(d->activeFilter ? std::optional(d->activeFilter->uuid()) : std::nullopt);
  // Reads the state anew and changes a copy. d points into the state being replaced, so it must
  // not be used after this has run.
  auto withUnique = [this](bool unique) {
    auto next = *state().asData();
    next.isUnique = unique;
    setState(TimelineFilterSelectionState::data(std::move(next)));
  };
  // With no filter in use only the switch moves; a selection made next will then follow it.
  if (!current) {
    withUnique(value);
    return;
  }
  if (value) {
    withUnique(true);
  } else {
    // The removal must come while the flag still has its old value, since it decides which binding
    // is removed. Only then is the flag cleared, so that the selection below binds the whole kind.
    removeTimelineFilterSelection();
    withUnique(false);
  }
  selectTimelineFilter(current->uuid());
  // Replaces the flag set by hand with what the store's binding now says.
  sortTimelineFilters();
}

void TimelineFilterSelectionNotifier::deleteTimelineFilter(const QString& uuid) {
  // The store is changed first and then read again by the sort; the other order would show the old
  // list.
  ref_.read(timelineFilterProvider.notifier())->removeTimelineFilter(uuid);
  sortTimelineFilters();
}

void TimelineFilterSelectionNotifier::duplicateTimelineFilter(const QString& uuid) {
  ref_.read(timelineFilterProvider.notifier())->duplicateTimelineFilter(uuid);
  sortTimelineFilters();
}

bool TimelineFilterSelectionNotifier::storeWritten() const {
  // Writing the same lists again answers whether the file holds them.
  auto prefs = ref_.read(*preferencesProvider(QString()));
  bool written = true;
  for (const auto* key : {"timelineFilters", "activeTimelineFilters"}) {
    const QString k = QString::fromLatin1(key);
    // The write stands before the && so that it runs even when the first key failed. If the first
    // fails and the second succeeds, the answer is still false.
    written = prefs.setStringList(k, prefs.getStringList(k, {})) && written;
  }
  return written;
}

// --- home -------------------------------------------------------------------------

std::optional<ActiveTimelineFilter> HomeTimelineFilterNotifier::activeBinding(
    const TimelineFilterState& s) const {
  return s.activeHomeFilter();
}

void HomeTimelineFilterNotifier::selectTimelineFilter(const QString& uuid) {
  log().fine(QStringLiteral("selecting home timeline filter"));
  // Changes the store but not this notifier's state; a caller that stays on the page sorts
  // afterwards.
  ref().read(timelineFilterProvider.notifier())->selectHomeTimelineFilter(uuid);
}

bool HomeTimelineFilterNotifier::removeTimelineFilterSelection() {
  log().fine(QStringLiteral("removing home timeline filter selection"));
  ref().read(timelineFilterProvider.notifier())->removeHomeTimelineFilter();
  // The answer comes from the write check, not from the removal itself.
  return storeWritten();
}

// --- user -------------------------------------------------------------------------

std::optional<ActiveTimelineFilter> UserTimelineFilterNotifier::activeBinding(
    const TimelineFilterState& s) const {
  return s.activeUserFilter(user_.id());
}

void UserTimelineFilterNotifier::selectTimelineFilter(const QString& uuid) {
  log().fine(QStringLiteral("selecting user timeline filter"));
  ref()
      .read(timelineFilterProvider.notifier())
      ->selectUserTimelineFilter(uuid, state().isUnique() ? std::optional(user_) : std::nullopt);
}

bool UserTimelineFilterNotifier::removeTimelineFilterSelection() {
  log().fine(QStringLiteral("removing user timeline filter selection"));
  ref()
      .read(timelineFilterProvider.notifier())
      ->removeUserTimelineFilter(state().isUnique() ? std::optional(user_) : std::nullopt);
  return storeWritten();
}

// --- list -------------------------------------------------------------------------

std::optional<ActiveTimelineFilter> ListTimelineFilterNotifier::activeBinding(
    const TimelineFilterState& s) const {
  return s.activeListFilter(list_.id);
}

void ListTimelineFilterNotifier::selectTimelineFilter(const QString& uuid) {
  log().fine(QStringLiteral("selecting list timeline filter"));
  // Read once, so that id and name are either both given or both absent.
  const bool unique = state().isUnique();
  ref()
      .read(timelineFilterProvider.notifier())
      ->selectListTimelineFilter(uuid, unique ? std::optional(list_.id) : std::nullopt,
                                 unique ? std::optional(list_.name) : std::nullopt);
}

bool ListTimelineFilterNotifier::removeTimelineFilterSelection() {
  log().fine(QStringLiteral("removing list timeline filter selection"));
  // The id is enough to remove a list's binding, so the name is not passed.
  ref()
      .read(timelineFilterProvider.notifier())
      ->removeListTimelineFilter(state().isUnique() ? std::optional(list_.id) : std::nullopt);
  return storeWritten();
}

// --- providers ----------------------------------------------------------------------

namespace {
template <class N, class... A>
std::shared_ptr<N> sorted(const Ref& ref, A&&... args) {
  // The notifier is complete at this point, so the sort can reach the derived activeBinding.
  // Whoever gets it from a provider starts with data or noFilters, not with the initial state.
  auto notifier = std::make_shared<N>(ref, std::forward<A>(args)...);
  notifier->sortTimelineFilters();
  return notifier;
}
}  // namespace

const platform::state::StateNotifierProvider<HomeTimelineFilterNotifier> homeTimelineFilterProvider(
    [](const Ref& ref) { return sorted<HomeTimelineFilterNotifier>(ref); },
    {QStringLiteral("HomeTimelineFilterprovider"), true});

// The key is passed on to the notifier, whose user id then picks the binding.
const platform::state::Family<platform::state::StateNotifierProvider<UserTimelineFilterNotifier>,
                              UserData, UserDataIdHash>
    userTimelineFilterProvider(
        [](Ref ref, const UserData& user) { return sorted<UserTimelineFilterNotifier>(ref, user); },
        {QStringLiteral("UserTimelineFilterprovider"), true});

// The key holds the name beside the id, because a binding for one list stores both.
const platform::state::Family<platform::state::StateNotifierProvider<ListTimelineFilterNotifier>,
                              ListKey, ListKeyHash>
    listTimelineFilterProvider(
        [](Ref ref, const ListKey& list) { return sorted<ListTimelineFilterNotifier>(ref, list); },
        {QStringLiteral("ListTimelineFilterprovider"), true});

}  // namespace plovix
