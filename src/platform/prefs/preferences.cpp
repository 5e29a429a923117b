/*
 * Translates a caller's keys into storage keys and hands the calls to a shared PreferenceStore. It
 * holds no values itself, so objects over the same store see each other's changes at once, and a
 * type error thrown by the store passes through to the caller.
 */
#include "platform/prefs/preferences.h"

namespace platform {

// Reads and writes use the store without a null check, so one must be given.
Preferences::Preferences(std::shared_ptr<PreferenceStore> store, std::optional<QString> prefix)
    : store_(std::move(store)), prefix_(std::move(prefix)) {}

// Prefix "u1" and key "theme" give "u1.theme". The dot is not escaped: prefix "a" with key "b.c"
// and prefix "a.b" with key "c" share one entry.
QString Preferences::buildKey(const QString& key) const {
  if (!prefix_ || prefix_->isEmpty()) return key;
  return *prefix_ + QLatin1Char('.') + key;
}

qint64 Preferences::getInt(const QString& key, qint64 defaultValue) const {
  return store_->getInt(buildKey(key)).value_or(defaultValue);
}
bool Preferences::getBool(const QString& key, bool defaultValue) const {
  return store_->getBool(buildKey(key)).value_or(defaultValue);
}
double Preferences::getDouble(const QString& key, double defaultValue) const {
  return store_->getDouble(buildKey(key)).value_or(defaultValue);
}
QString Preferences::getString(const QString& key, const QString& defaultValue) const {
  return store_->getString(buildKey(key)).value_or(defaultValue);
}
QStringList Preferences::getStringList(const QString& key, const QStringList& defaultValue) const {
  auto value = store_->getStringList(buildKey(key));
  return value ? *value : defaultValue;
}

bool Preferences::setInt(const QString& key, qint64 value) {
  return store_->setInt(buildKey(key), value);
}
bool Preferences::setBool(const QString& key, bool value) {
  return store_->setBool(buildKey(key), value);
}
bool Preferences::setDouble(const QString& key, double value) {
  return store_->setDouble(buildKey(key), value);
}
bool Preferences::setString(const QString& key, const QString& value) {
  return store_->setString(buildKey(key), value);
}
bool Preferences::setStringList(const QString& key, const QStringList& value) {
  return store_->setStringList(buildKey(key), value);
}
bool Preferences::remove(const QString& key) { return store_->remove(buildKey(key)); }

bool Preferences::update(const std::vector<PreferenceStore::Change>& changes) {
  // The store knows nothing of prefixes, so the changes are copied under their storage keys and
  // passed on in a single call, which keeps them one write.
  std::vector<PreferenceStore::Change> stored;
  stored.reserve(changes.size());
  for (const auto& [key, value] : changes) stored.emplace_back(buildKey(key), value);
  return store_->update(stored);
}

}  // namespace platform
