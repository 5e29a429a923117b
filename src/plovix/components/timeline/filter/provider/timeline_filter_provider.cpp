/*
 * Keeps the user's timeline filters and the bindings that pick one for a timeline, in memory as
 * one state and in the preferences as two lists of JSON texts. The notifier loads both lists when
 * it is built and sets unreadable items aside under separate keys, before an edit can overwrite
 * them. An edit changes copies of the lists and passes them to change(), which sets the state and
 * then writes both keys. Readers look up a binding first, a user's or list's own one before the
 * generic one, and then its filter by uuid.
 */
#include "plovix/components/timeline/filter/provider/timeline_filter_provider.h"

#include "ketrion_generated/runtime/json_parse.h"
#include "ketrion_generated/runtime/json_value.h"
#include "plovix/api/twitter/data/user_data.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/storage_notices.h"
#include "plovix/core/preferences/typed_reads.h"

#include <QStringList>
#include <QUuid>

#include <algorithm>

namespace plovix {

namespace kg = ketrion_generated;

namespace {

const QString kFiltersKey = QStringLiteral("timelineFilters");
const QString kBindingsKey = QStringLiteral("activeTimelineFilters");

// Matches on the id alone, so a binding still holds when the screen name stored with it is no
// longer current. A generic user binding has no data and does not match.
bool isUserBinding(const ActiveTimelineFilter& b, const QString& id) {
  return b.type() == TimelineFilterType::user && b.data() && b.data()->asUser() &&
         b.data()->asUser()->id == id;
}
bool isListBinding(const ActiveTimelineFilter& b, const QString& id) {
  return b.type() == TimelineFilterType::list && b.data() && b.data()->asList() &&
         b.data()->asList()->id == id;
}
// A generic binding is one without data; it serves the timelines of its type that have no binding
// of their own.
bool isGeneric(const ActiveTimelineFilter& b, TimelineFilterType type) {
  return b.type() == type && !b.data();
}

// Returns a copy, so the result stays valid after the state it came from is replaced. With several
// matches the first in list order wins.
template <class P>
std::optional<ActiveTimelineFilter> firstOf(const QList<ActiveTimelineFilter>& list, P pred) {
  auto it = std::find_if(list.begin(), list.end(), pred);
  if (it == list.end()) return std::nullopt;
  return *it;
}

// What reading one key left out: the texts to keep, and how many of them
// were damaged (the rest were not objects, skipped without a word).
struct LeftOut {
  QStringList texts;
  int damaged = 0;
};

// The text of a value of another kind than a list under the key.
std::optional<QString> otherKindText(const platform::Preferences& prefs, const QString& key) {
  // An absent value and a proper list both give nullopt, which lets readItems go on to the items.
  // Only a value of another kind comes back, as its JSON text.
  const auto kind = prefs.store()->kindOf(prefs.buildKey(key));
  if (!kind || *kind == platform::PreferenceKind::stringList) return std::nullopt;
  return QString::fromUtf8(prefs.store()->jsonOf(prefs.buildKey(key)));
}

// Reads the items of one key; an item that is not an object is skipped
// silently, one the record rejects is logged and skipped. Both are kept in
// `leftOut`.
template <class T>
QList<T> readItems(const platform::Preferences& prefs, const QString& key,
                   const platform::Logger& log, LeftOut& leftOut) {
  QList<T> out;
  if (auto text = otherKindText(prefs, key)) {
    log.severe(QStringLiteral("unable to decode timeline filter"),
               std::make_exception_ptr(std::runtime_error("not a list of texts")));
    // The whole value counts as one damaged text, and the key then reads as an empty list.
    leftOut.texts.append(*text);
    ++leftOut.damaged;
    return out;
  }
  for (const QString& item : prefs::readStringList(prefs, key, {})) {
    // The try sits inside the loop so that one bad item costs only itself. With a readable filter,
    // the text 5 and an object that fromJson throws on, out gets one item, leftOut.texts gets two
    // and damaged is 1.
    try {
      const auto json = kg::parseJson(item.toStdString());
      if (json.kind() != kg::JsonValue::Kind::Object) {
        leftOut.texts.append(item);
        continue;
      }
      out.append(T::fromJson(json));
    } catch (...) {
      log.severe(QStringLiteral("unable to decode timeline filter"), std::current_exception());
      leftOut.texts.append(item);
      ++leftOut.damaged;
    }
  }
  return out;
}

// Keeps what was left out under "<key>.damaged", each text once; true when
// a damaged text was not kept before.
bool keepLeftOut(const platform::Preferences& prefs, const QString& key, const LeftOut& leftOut,
                 std::vector<platform::PreferenceStore::Change>& changes) {
  const QString keptKey = key + QStringLiteral(".damaged");
  // Starts from what earlier runs kept, since the queued change replaces the whole list. An
  // unreadable item stays under its main key until the next write(), so it can be met again at the
  // next start; the contains check then keeps it from being added twice.
  QStringList kept = prefs::readStringList(prefs, keptKey, {});
  const qsizetype before = kept.size();
  for (const QString& text : leftOut.texts)
    if (!kept.contains(text)) kept.append(text);
  // The list only grows here, so an equal size means nothing new: no change is queued, and this
  // key gives no reason to tell the user again.
  if (kept.size() == before) return false;
  changes.push_back({keptKey, kept});
  return leftOut.damaged > 0;
}

template <class T>
QStringList encodeItems(const QList<T>& items) {
  QStringList out;
  for (const T& item : items) out.append(QString::fromStdString(item.toJson().toJson()));
  return out;
}

}  // namespace

// --- state -------------------------------------------------------------------

TimelineFilterState TimelineFilterState::copyWith(
    std::optional<QList<TimelineFilter>> timelineFilters,
    std::optional<QList<ActiveTimelineFilter>> activeTimelineFilters) const {
  // nullopt keeps the current list, while an empty list replaces it; the two must not be mixed up
  // when clearing.
  return TimelineFilterState(
      timelineFilters ? std::move(*timelineFilters) : timelineFilters_,
      activeTimelineFilters ? std::move(*activeTimelineFilters) : activeTimelineFilters_);
}

std::optional<TimelineFilter> TimelineFilterState::filterByUuid(
    const std::optional<QString>& uuid) const {
  if (!uuid) return std::nullopt;
  auto it = std::find_if(timelineFilters_.begin(), timelineFilters_.end(),
                         [&](const TimelineFilter& f) { return f.uuid() == *uuid; });
  if (it == timelineFilters_.end()) return std::nullopt;
  return *it;
}

std::optional<ActiveTimelineFilter> TimelineFilterState::activeHomeFilter() const {
  return firstOf(activeTimelineFilters_,
                 [](const auto& b) { return b.type() == TimelineFilterType::home; });
}

std::optional<ActiveTimelineFilter> TimelineFilterState::activeFollowingFilter() const {
  return firstOf(activeTimelineFilters_,
                 [](const auto& b) { return b.type() == TimelineFilterType::following; });
}

// A user's own binding hides the generic one. With user 7 bound to filter A and a generic binding
// to B, user 7 gets A and user 9 gets B; without the generic binding user 9 gets none.
std::optional<ActiveTimelineFilter> TimelineFilterState::activeUserFilter(
    const QString& userId) const {
  if (auto own =
          firstOf(activeTimelineFilters_, [&](const auto& b) { return isUserBinding(b, userId); }))
    return own;
  return firstOf(activeTimelineFilters_,
                 [](const auto& b) { return isGeneric(b, TimelineFilterType::user); });
}

std::optional<ActiveTimelineFilter> TimelineFilterState::activeListFilter(
    const QString& listId) const {
  if (auto own =
          firstOf(activeTimelineFilters_, [&](const auto& b) { return isListBinding(b, listId); }))
    return own;
  return firstOf(activeTimelineFilters_,
                 [](const auto& b) { return isGeneric(b, TimelineFilterType::list); });
}

std::optional<TimelineFilter> TimelineFilterState::filterOf(
    const std::optional<ActiveTimelineFilter>& binding) const {
  if (!binding) return std::nullopt;
  return filterByUuid(binding->uuid());
}

QString TimelineFilterState::toString() const {
  QStringList filters, bindings;
  for (const auto& f : timelineFilters_) filters.append(f.toString());
  for (const auto& b : activeTimelineFilters_) bindings.append(b.toString());
  // Both texts go into one arg call. With chained calls, a %1 or %2 inside a filter's own text
  // would be taken for a placeholder.
  return QStringLiteral("TimelineFilterState(timelineFilters: [%1], activeTimelineFilters: [%2])")
      .arg(filters.join(QStringLiteral(", ")), bindings.join(QStringLiteral(", ")));
}

// --- notifier ------------------------------------------------------------------

TimelineFilterNotifier::TimelineFilterNotifier(platform::Preferences prefs, TellUser tell)
    : StateNotifier(TimelineFilterState()), prefs_(std::move(prefs)), tell_(std::move(tell)) {
  // Runs in the body because it needs prefs_ and tell_, which are set by then. The empty state
  // given to the base is replaced here.
  initialize();
}

QString damagedTimelineFiltersText() {
  return QStringLiteral(
      "Some saved timeline filters are damaged and are not used; their text is kept in the "
      "settings file.");
}

void TimelineFilterNotifier::initialize() {
  LeftOut leftOutFilters, leftOutBindings;
  auto filters = readItems<TimelineFilter>(prefs_, kFiltersKey, log(), leftOutFilters);
  auto bindings = readItems<ActiveTimelineFilter>(prefs_, kBindingsKey, log(), leftOutBindings);
  setState(TimelineFilterState(std::move(filters), std::move(bindings)));
  // What could not be read is kept apart, so the next write loses nothing.
  std::vector<platform::PreferenceStore::Change> changes;
  const bool newFilters = keepLeftOut(prefs_, kFiltersKey, leftOutFilters, changes);
  const bool newBindings = keepLeftOut(prefs_, kBindingsKey, leftOutBindings, changes);
  if (changes.empty()) return;
  prefs_.update(changes);
  // Texts that merely were not objects are stored without a notice, as they do not count as
  // damaged. tell_ is tested because calling an empty std::function throws.
  if ((newFilters || newBindings) && tell_) tell_(damagedTimelineFiltersText());
}

// The edits below all end here. The state must be set first, since write() takes what it stores
// from state().
void TimelineFilterNotifier::change(TimelineFilterState next) {
  setState(std::move(next));
  write();
}

void TimelineFilterNotifier::write() {
  QStringList filters, bindings;
  // Both lists are encoded before anything is stored, so a failure in either leaves both keys with
  // their old values.
  try {
    filters = encodeItems(state().timelineFilters());
    bindings = encodeItems(state().activeTimelineFilters());
  } catch (...) {
    platform::Logger::get(platform::runtimeTypeName(*this))
        .severe(QStringLiteral("unable to encode timeline filter"), std::current_exception());
    return;
  }
  // One write: filters and the bindings that name them never part.
  prefs_.update({{kFiltersKey, filters}, {kBindingsKey, bindings}});
}

void TimelineFilterNotifier::addTimelineFilter(const TimelineFilter& filter) {
  // Works on a copy: QList shares its data until the first change, so the list inside the current
  // state stays as it was.
  auto filters = state().timelineFilters();
  filters.append(filter);
  change(state().copyWith(std::move(filters), std::nullopt));
}

// The new version takes the old one's place, so the order is kept and bindings, which name the
// filter by uuid, still find it. An unknown uuid changes and writes nothing.
void TimelineFilterNotifier::updateTimelineFilter(const TimelineFilter& filter) {
  auto filters = state().timelineFilters();
  auto it = std::find_if(filters.begin(), filters.end(),
                         [&](const TimelineFilter& f) { return f.uuid() == filter.uuid(); });
  if (it == filters.end()) return;
  *it = filter;
  change(state().copyWith(std::move(filters), std::nullopt));
}

// The copy needs its own uuid because filters are found by it. With a shared one,
// updateTimelineFilter would reach only the first of the two and removeTimelineFilter would drop
// both. Existing bindings go on naming the original.
void TimelineFilterNotifier::duplicateTimelineFilter(const QString& uuid) {
  auto original = state().filterByUuid(uuid);
  if (!original) return;
  TimelineFilter::Changes changes;
  changes.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
  addTimelineFilter(original->copyWith(changes));
}

// Filter and bindings go in a single state change, so there is no state in between whose bindings
// name the filter just removed.
void TimelineFilterNotifier::removeTimelineFilter(const QString& uuid) {
  auto filters = state().timelineFilters();
  auto bindings = state().activeTimelineFilters();
  filters.removeIf([&](const TimelineFilter& f) { return f.uuid() == uuid; });
  bindings.removeIf([&](const ActiveTimelineFilter& b) { return b.uuid() == uuid; });
  change(TimelineFilterState(std::move(filters), std::move(bindings)));
}

// Replaces the binding for the same target, or appends when there is none. If user 7 is bound to
// A, selecting B for user 7 overwrites that entry in place; the generic user binding and those of
// other users stay.
void TimelineFilterNotifier::select(ActiveTimelineFilter binding) {
  auto bindings = state().activeTimelineFilters();
  // Each case assigns a lambda of a different type, hence the std::function. A new timeline type
  // needs a case here, as calling it while empty throws.
  std::function<bool(const ActiveTimelineFilter&)> replaces;
  const auto& data = binding.data();
  switch (binding.type()) {
    case TimelineFilterType::home:
    case TimelineFilterType::following:
      replaces = [type = binding.type()](const auto& b) { return b.type() == type; };
      break;
    case TimelineFilterType::user:
      if (data) {
        replaces = [id = data->id()](const auto& b) { return isUserBinding(b, id); };
      } else {
        replaces = [](const auto& b) { return isGeneric(b, TimelineFilterType::user); };
      }
      break;
    case TimelineFilterType::list:
      if (data) {
        replaces = [id = data->id()](const auto& b) { return isListBinding(b, id); };
      } else {
        replaces = [](const auto& b) { return isGeneric(b, TimelineFilterType::list); };
      }
      break;
  }
  auto it = std::find_if(bindings.begin(), bindings.end(), replaces);
  if (it != bindings.end()) {
    *it = std::move(binding);
  } else {
    bindings.append(std::move(binding));
  }
  change(state().copyWith(std::nullopt, std::move(bindings)));
}

void TimelineFilterNotifier::selectHomeTimelineFilter(const QString& uuid) {
  select(ActiveTimelineFilter({uuid, TimelineFilterType::home, std::nullopt}));
}

void TimelineFilterNotifier::selectUserTimelineFilter(const QString& uuid,
                                                      const std::optional<UserData>& user) {
  std::optional<TimelineFilterData> data;
  // Without a user, data stays empty, and select() then treats the binding as generic.
  if (user) data = TimelineFilterData::user(user->screenName(), user->id());
  select(ActiveTimelineFilter({uuid, TimelineFilterType::user, std::move(data)}));
}

void TimelineFilterNotifier::selectListTimelineFilter(const QString& uuid,
                                                      const std::optional<QString>& listId,
                                                      const std::optional<QString>& listName) {
  std::optional<TimelineFilterData> data;
  if (listId && listName) data = TimelineFilterData::list(*listName, *listId);
  select(ActiveTimelineFilter({uuid, TimelineFilterType::list, std::move(data)}));
}

// When nothing matches, the same bindings are set and written again.
void TimelineFilterNotifier::removeBindings(
    const std::function<bool(const ActiveTimelineFilter&)>& matches) {
  auto bindings = state().activeTimelineFilters();
  bindings.removeIf(matches);
  change(state().copyWith(std::nullopt, std::move(bindings)));
}

void TimelineFilterNotifier::removeHomeTimelineFilter() {
  removeBindings([](const auto& b) { return b.type() == TimelineFilterType::home; });
}

// Without a user only the generic binding goes; bindings to single users carry data, so isGeneric
// passes them over.
void TimelineFilterNotifier::removeUserTimelineFilter(const std::optional<UserData>& user) {
  if (user) {
    removeBindings([id = user->id()](const auto& b) { return isUserBinding(b, id); });
  } else {
    removeBindings([](const auto& b) { return isGeneric(b, TimelineFilterType::user); });
  }
}

// Once a list's own binding is gone, activeListFilter falls back to the generic one for that list,
// if there is one.
void TimelineFilterNotifier::removeListTimelineFilter(const std::optional<QString>& listId) {
  if (listId) {
    removeBindings([id = *listId](const auto& b) { return isListBinding(b, id); });
  } else {
    removeBindings([](const auto& b) { return isGeneric(b, TimelineFilterType::list); });
  }
}

const platform::state::StateNotifierProvider<TimelineFilterNotifier> timelineFilterProvider(
    [](const platform::state::Ref& ref) {
      // Captured by value below, since the notifier keeps the callback after this function has
      // returned.
      auto notices = ref.read(storageNoticesProvider);
      return std::make_shared<TimelineFilterNotifier>(
          ref.watch(*preferencesProvider(QString())),
          [notices](const QString& text) { notices->tellOnce(text); });
    },
    {QStringLiteral("TimelineFilterProvider")});

}  // namespace plovix
