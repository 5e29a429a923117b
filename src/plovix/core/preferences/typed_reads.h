#pragma once
// Reads of one setting that never fail: a value stored with another kind
// gives the default after a warning, so one bad entry cannot stop a store.

#include <QString>
#include <QStringList>

namespace platform {
class Preferences;
}

namespace plovix::prefs {

qint64 readInt(const platform::Preferences& prefs, const QString& key, qint64 defaultValue);
bool readBool(const platform::Preferences& prefs, const QString& key, bool defaultValue);
QString readString(const platform::Preferences& prefs, const QString& key,
                   const QString& defaultValue);
QStringList readStringList(const platform::Preferences& prefs, const QString& key,
                           const QStringList& defaultValue);

}  // namespace plovix::prefs
