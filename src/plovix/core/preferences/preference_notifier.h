#pragma once
// The settings stores' common setter: the new record becomes the state
// first, then the write to the store starts (its result is not awaited).

#include "platform/prefs/preferences.h"
#include "platform/state/state_notifier.h"

#include <QString>

#include <type_traits>

namespace plovix {

template <class R>
class PreferenceNotifier : public platform::state::StateNotifier<R> {
 public:
  PreferenceNotifier(platform::Preferences prefs, R initial)
      : platform::state::StateNotifier<R>(std::move(initial)), prefs_(std::move(prefs)) {}

 protected:
  template <class V>
  void put(V R::*field, const char* key, V value) {
    R next = this->state();
    next.*field = value;
    this->setState(std::move(next));
    write(QString::fromLatin1(key), value);
  }

  void write(const QString& key, bool value) { prefs_.setBool(key, value); }
  void write(const QString& key, qint64 value) { prefs_.setInt(key, value); }
  void write(const QString& key, const QString& value) { prefs_.setString(key, value); }
  void write(const QString& key, const QStringList& value) { prefs_.setStringList(key, value); }

  platform::Preferences prefs_;
};

}  // namespace plovix
