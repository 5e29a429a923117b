#pragma once
// Reads of one setting that never fail: a value stored with another kind
// gives the default after a warning, so one bad entry cannot stop a store.

#include <QString>
#include <QStringList>

namespace platform {
class PreferenceStore;
class Preferences;
}  // namespace platform

namespace plovix::prefs {

qint64 readInt(const platform::Preferences& prefs, const QString& key, qint64 defaultValue);
bool readBool(const platform::Preferences& prefs, const QString& key, bool defaultValue);
QString readString(const platform::Preferences& prefs, const QString& key,
                   const QString& defaultValue);
QStringList readStringList(const platform::Preferences& prefs, const QString& key,
                           const QStringList& defaultValue);
// A text setting that overrides a built-in one: `into` changes only to a
// stored text that is not empty; a value of another kind keeps it.
void overrideText(const platform::PreferenceStore& store, const char* key, QString& into);

}  // namespace plovix::prefs
