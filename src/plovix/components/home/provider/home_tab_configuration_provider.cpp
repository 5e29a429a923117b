/*
 * Keeps the home tabs of the current user as state and writes changes to that user's preferences.
 * At construction the stored text is read and checked; if it is rejected, the defaults take its
 * place and the user is told. Each edit works on a copy of the state and passes it to persist,
 * which publishes it and then stores it. The two providers at the end join each edition's notifier
 * to the preferences and the notices.
 */
#include "plovix/components/home/provider/home_tab_configuration_provider.h"

#include "platform/logging/handle_error.h"
#include "plovix/api/twitter/data/twitter_list_data.h"
#include "plovix/components/authentication/auth_preferences.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/preferences/storage_notices.h"
#include "plovix/core/preferences/typed_reads.h"

#include <QRandomGenerator>

namespace plovix {

// The state starts as the defaults, so there are tabs to show even if nothing usable is stored.
// initialize() runs in the body because it needs the preferences, the logger and tell_.
template <class Edition>
BasicHomeTabConfigurationNotifier<Edition>::BasicHomeTabConfigurationNotifier(
    platform::Preferences prefs, const QString& loggerName, TellUser tell)
    : platform::state::StateNotifier<Configuration>(Configuration::defaultConfiguration()),
      prefs_(std::move(prefs)),
      log_(platform::Logger::get(loggerName)),
      tell_(std::move(tell)) {
  initialize();
}

QString damagedHomeTabsText() {
  return QStringLiteral(
      "The saved home tabs are damaged: the default tabs are shown, and the damaged ones are "
      "kept in the settings file.");
}

// With nothing stored, the defaults stay in the state and are not written. followLanguage relies
// on that empty key to know that the user has not saved tabs.
template <class Edition>
void BasicHomeTabConfigurationNotifier<Edition>::initialize() {
  const QString key = QString::fromLatin1(Edition::kStoreKey);
  const QString stored = prefs::readString(prefs_, key, QString());
  if (stored.isEmpty()) {
    log_.fine(QStringLiteral("no home tabs configuration exists"));
    return;
  }
  try {
    Configuration config = Configuration::fromJson(stored);
    // fromJson checks single fields only; the rules for the set follow here. The main edition, for
    // example, expects two default entries, so a text with just "home" is rejected.
    const auto defaults = config.defaultEntries().size();
    const auto expected = Edition::defaultEntries().size();
    if (defaults != expected)
      throw HomeTabFormatError(QStringLiteral("invalid default tabs count: %1\nexpected %2")
                                   .arg(defaults)
                                   .arg(expected)
                                   .toStdString());
    for (const auto& e : config.entries)
      if (!e.valid()) throw HomeTabFormatError("invalid entry in configuration");
    // Ten lists pass and eleven fail; default tabs do not count towards the limit.
    if (config.listEntries().size() > Configuration::kMaxLists)
      throw HomeTabFormatError("invalid list count");
    log_.fine(QStringLiteral("initialized home tabs configuration"));
    // Set directly rather than through persist, since this text has just come from the store.
    this->setState(std::move(config));
  } catch (const std::exception&) {
    log_.severe(QStringLiteral("invalid home tabs configuration ") + stored,
                std::current_exception());
    // The rejected text is kept under a key of its own, in the same write
    // that stores the defaults, so the user's tabs are never simply gone.
    const QString keptKey = key + QStringLiteral(".damaged");
    // Earlier damaged texts stay in the list, and the same text is added only once.
    QStringList kept = prefs::readStringList(prefs_, keptKey, {});
    if (!kept.contains(stored)) kept.append(stored);
    persist(Configuration::defaultConfiguration(), {{keptKey, kept}});
    if (tell_) tell_(damagedHomeTabsText());
  }
}

// Rebuilds the default tabs so their names match the current language. Once a configuration is
// stored its names are left alone, as they may be the user's own.
template <class Edition>
void BasicHomeTabConfigurationNotifier<Edition>::followLanguage() {
  const QString key = QString::fromLatin1(Edition::kStoreKey);
  if (!prefs::readString(prefs_, key, QString()).isEmpty()) return;
  Configuration defaults = Configuration::defaultConfiguration();
  if (defaults != this->state()) this->setState(std::move(defaults));
}

// The state changes before the write, so listeners can see the new tabs first. If writing throws,
// the state falls back to the default tabs, not to the previous ones, and the error goes to the
// handler instead of the caller.
template <class Edition>
void BasicHomeTabConfigurationNotifier<Edition>::persist(
    Configuration configuration, std::vector<platform::PreferenceStore::Change> alongside) {
  this->setState(std::move(configuration));
  try {
    // The configuration joins the caller's other changes, so a single update carries them all.
    alongside.push_back(
        {QString::fromLatin1(Edition::kStoreKey), QString::fromStdString(this->state().toJson())});
    prefs_.update(alongside);
  } catch (...) {
    this->setState(Configuration::defaultConfiguration());
    platform::logErrorHandler(std::current_exception());
  }
}

// The base's members are defined only in this file, so both editions are instantiated here.
template class BasicHomeTabConfigurationNotifier<MainHomeTabs>;
template class BasicHomeTabConfigurationNotifier<ZulHomeTabs>;

HomeTabConfigurationNotifier::HomeTabConfigurationNotifier(platform::Preferences prefs,
                                                           TellUser tell)
    : BasicHomeTabConfigurationNotifier(
          std::move(prefs), QStringLiteral("HomeTabConfigurationNotifier"), std::move(tell)) {}

ZulHomeTabConfigurationZulNotifier::ZulHomeTabConfigurationZulNotifier(platform::Preferences prefs,
                                                                       TellUser tell)
    : BasicHomeTabConfigurationNotifier(
          std::move(prefs), QStringLiteral("ZulHomeTabConfigurationZulNotifier"), std::move(tell)) {
}

// Does nothing once ten lists are present. The icon is the first character of the list's name, so
// the icon field may hold either a character or an icon key.
void HomeTabConfigurationNotifier::addList(const TwitterListData& list) {
  if (!state().canAddMoreLists()) return;
  log_.fine(QStringLiteral("adding list ") + list.name());
  QString icon = firstCodePoint(list.name());
  if (icon.isEmpty()) {
    // Any key but "home" and "photo".
    const QStringList& keys = MainHomeTabs::iconKeys();
    // With 47 keys, bounded(45) gives 0 to 44, and adding 2 gives the indexes 2 to 46.
    icon = keys[2 + QRandomGenerator::global()->bounded(static_cast<int>(keys.size()) - 2)];
  }
  Configuration next = state();
  next.entries << HomeTabEntry{list.id(), HomeTabEntryType::list, icon, list.name(), true};
  persist(std::move(next));
}

// An index out of range changes nothing, and a default tab stays where it is.
void HomeTabConfigurationNotifier::remove(int index) {
  log_.fine(QStringLiteral("removing %1").arg(index));
  Configuration next = state();
  if (index < 0 || index >= next.entries.size()) return;
  if (next.entries[index].removable()) next.entries.removeAt(index);
  persist(std::move(next));
}

// newIndex names a gap in the list as it was before the move, so it may equal the size, meaning
// the end.
void HomeTabConfigurationNotifier::reorder(int oldIndex, int newIndex) {
  log_.fine(QStringLiteral("reordering from %1 to %2").arg(oldIndex).arg(newIndex));
  Configuration next = state();
  const auto size = next.entries.size();
  if (oldIndex < 0 || oldIndex >= size || newIndex < 0 || newIndex > size) return;
  // Taking the entry out shifts the later ones down by one. Moving A in [A, B, C] from 0 to 3
  // gives target 2 and [B, C, A]; moving C from 2 to 0 needs no shift and gives [C, A, B].
  const int target = oldIndex < newIndex ? newIndex - 1 : newIndex;
  const HomeTabEntry moved = next.entries.takeAt(oldIndex);
  next.entries.insert(target, moved);
  persist(std::move(next));
}

// The change runs on a copy before this returns, so the callers' lambdas may capture their
// arguments by reference.
void HomeTabConfigurationNotifier::changeEntry(
    int index, const std::function<void(Configuration::Entry&)>& change) {
  Configuration next = state();
  if (index < 0 || index >= next.entries.size()) return;
  change(next.entries[index]);
  persist(std::move(next));
}

void HomeTabConfigurationNotifier::changeName(int index, const QString& name) {
  log_.fine(QStringLiteral("changing name to ") + name);
  changeEntry(index, [&](Configuration::Entry& e) { e.name = name; });
}

void HomeTabConfigurationNotifier::changeIcon(int index, const QString& icon) {
  log_.fine(QStringLiteral("changing icon to ") + icon);
  changeEntry(index, [&](Configuration::Entry& e) { e.icon = icon; });
}

void HomeTabConfigurationNotifier::toggleVisible(int index) {
  log_.fine(QStringLiteral("toggling visibility for %1").arg(index));
  changeEntry(index, [](Configuration::Entry& e) { e.visible = !e.visible; });
}

namespace {
// Both the user id and that user's preferences are watched, so the notifier depends on who is
// signed in.
platform::Preferences userPreferences(const platform::state::Ref& ref) {
  return ref.watch(*preferencesProvider(ref.watch(authPreferencesProvider).userId));
}

// The returned function holds the notices object itself, not the ref, which it may outlive.
std::function<void(const QString&)> tellOnce(const platform::state::Ref& ref) {
  auto notices = ref.read(storageNoticesProvider);
  return [notices](const QString& text) { notices->tellOnce(text); };
}
}  // namespace

// The constructor has already read the store when make_shared returns, so the first state handed
// out is the loaded one.
const platform::state::StateNotifierProvider<HomeTabConfigurationNotifier>
    homeTabConfigurationProvider(
        [](const platform::state::Ref& ref) {
          return std::make_shared<HomeTabConfigurationNotifier>(userPreferences(ref),
                                                                tellOnce(ref));
        },
        {QStringLiteral("HomeTabConfigurationProvider"), true});

const platform::state::StateNotifierProvider<ZulHomeTabConfigurationZulNotifier>
    zulHomeTabConfigurationZulProvider(
        [](const platform::state::Ref& ref) {
          return std::make_shared<ZulHomeTabConfigurationZulNotifier>(userPreferences(ref),
                                                                      tellOnce(ref));
        },
        {QStringLiteral("ZulHomeTabConfigurationZulProvider"), true});

}  // namespace plovix
