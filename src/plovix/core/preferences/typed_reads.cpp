/*
 * Wraps the typed getters so that a value of another type turns into the caller's default. The
 * four readers each hand readOr a lambda that calls the matching getter, and readOr does the
 * catching and logging for all of them. overrideText works on the bare store and is as tolerant,
 * but logs nothing.
 */
#include "plovix/core/preferences/typed_reads.h"

#include "platform/logging/logger.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/preferences.h"

namespace plovix::prefs {

namespace {
// Only a type mismatch is caught; any other exception reaches the caller. The default is returned
// but not written back, so the warning comes again on the next read of that key.
template <class T, class Read>
T readOr(const platform::Preferences& prefs, const QString& key, const T& defaultValue, Read read) {
  try {
    return read(prefs, key, defaultValue);
  } catch (const platform::PreferenceTypeError&) {
    platform::Logger::get(QStringLiteral("Preferences"))
        .warning(QStringLiteral("the stored value of \"%1\" has another type; using its default")
                     .arg(prefs.buildKey(key)),
                 std::current_exception());
    return defaultValue;
  }
}
}  // namespace

qint64 readInt(const platform::Preferences& prefs, const QString& key, qint64 defaultValue) {
  return readOr(prefs, key, defaultValue, [](auto& p, auto& k, auto d) { return p.getInt(k, d); });
}

bool readBool(const platform::Preferences& prefs, const QString& key, bool defaultValue) {
  return readOr(prefs, key, defaultValue, [](auto& p, auto& k, auto d) { return p.getBool(k, d); });
}

QString readString(const platform::Preferences& prefs, const QString& key,
                   const QString& defaultValue) {
  return readOr(prefs, key, defaultValue,
                [](auto& p, auto& k, auto& d) { return p.getString(k, d); });
}

QStringList readStringList(const platform::Preferences& prefs, const QString& key,
                           const QStringList& defaultValue) {
  return readOr(prefs, key, defaultValue,
                [](auto& p, auto& k, auto& d) { return p.getStringList(k, d); });
}

void overrideText(const platform::PreferenceStore& store, const char* key, QString& into) {
  try {
    // The optional is tested before it is dereferenced, so a missing value also leaves `into` as
    // it was.
    if (auto v = store.getString(QString::fromLatin1(key)); v && !v->isEmpty()) into = *v;
  } catch (const platform::PreferenceTypeError&) {
    // A mistyped setting keeps the built-in one.
  }
}

}  // namespace plovix::prefs
