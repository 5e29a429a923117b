#pragma once
// The signed-in account's home tabs: read from its per-user key when made,
// stored again after every change and after a rejected stored value.

#include "platform/logging/logger.h"
#include "platform/prefs/preferences.h"
#include "platform/state/providers.h"
#include "plovix/components/home/model/home_tab_entry.h"

#include <functional>
#include <vector>

namespace plovix {

class TwitterListData;

template <class Edition>
class BasicHomeTabConfigurationNotifier
    : public platform::state::StateNotifier<BasicHomeTabConfiguration<Edition>> {
 public:
  using Configuration = BasicHomeTabConfiguration<Edition>;

  using TellUser = std::function<void(const QString&)>;

  // `loggerName`: the notifier class's name. A stored value it rejects is
  // kept under "<key>.damaged" and told through `tell`.
  BasicHomeTabConfigurationNotifier(platform::Preferences prefs, const QString& loggerName,
                                    TellUser tell = {});

  const platform::Logger& log() const { return log_; }
  // After a change of language: while nothing is stored, the default tabs
  // take the names of the new language, as a restart would show them.
  void followLanguage();

 protected:
  // Makes the configuration the state and starts its write, together with
  // `alongside` in the same write.
  void persist(Configuration configuration,
               std::vector<platform::PreferenceStore::Change> alongside = {});

  platform::Preferences prefs_;
  const platform::Logger& log_;
  TellUser tell_;

 private:
  void initialize();
};

class HomeTabConfigurationNotifier : public BasicHomeTabConfigurationNotifier<MainHomeTabs> {
 public:
  explicit HomeTabConfigurationNotifier(platform::Preferences prefs, TellUser tell = {});

  // Positions are those of `entries`; a position out of range is ignored.
  void addList(const TwitterListData& list);
  void remove(int index);
  void reorder(int oldIndex, int newIndex);
  void changeName(int index, const QString& name);
  void changeIcon(int index, const QString& icon);
  void toggleVisible(int index);

 private:
  // Changes the entry at `index` and keeps the result; out of range does nothing.
  void changeEntry(int index, const std::function<void(Configuration::Entry&)>& change);
};

class ZulHomeTabConfigurationZulNotifier : public BasicHomeTabConfigurationNotifier<ZulHomeTabs> {
 public:
  explicit ZulHomeTabConfigurationZulNotifier(platform::Preferences prefs, TellUser tell = {});
};

QString damagedHomeTabsText();

extern template class BasicHomeTabConfigurationNotifier<MainHomeTabs>;
extern template class BasicHomeTabConfigurationNotifier<ZulHomeTabs>;

extern const platform::state::StateNotifierProvider<HomeTabConfigurationNotifier>
    homeTabConfigurationProvider;
extern const platform::state::StateNotifierProvider<ZulHomeTabConfigurationZulNotifier>
    zulHomeTabConfigurationZulProvider;

}  // namespace plovix
