#pragma once
// Typed reads with a default and writes through the one preference store,
// under keys that may carry a prefix: "prefix.key" (a user id for per-user
// settings), or the key alone when the prefix is absent or empty.

#include "platform/prefs/preference_store.h"

#include <memory>
#include <optional>

namespace platform {

class Preferences {
 public:
  explicit Preferences(std::shared_ptr<PreferenceStore> store,
                       std::optional<QString> prefix = std::nullopt);

  // Reads answer the default when the key is missing and throw
  // PreferenceTypeError when the stored value has another kind.
  qint64 getInt(const QString& key, qint64 defaultValue) const;
  bool getBool(const QString& key, bool defaultValue) const;
  double getDouble(const QString& key, double defaultValue) const;
  QString getString(const QString& key, const QString& defaultValue) const;
  QStringList getStringList(const QString& key, const QStringList& defaultValue) const;

  // The result is whether the store could persist the write; later reads see
  // the new value either way.
  bool setInt(const QString& key, qint64 value);
  bool setBool(const QString& key, bool value);
  bool setDouble(const QString& key, double value);
  bool setString(const QString& key, const QString& value);
  bool setStringList(const QString& key, const QStringList& value);
  bool remove(const QString& key);
  // Several keys (the caller's keys) in one write: all of them or none.
  bool update(const std::vector<PreferenceStore::Change>& changes);

  // The storage key of a caller's key.
  QString buildKey(const QString& key) const;

  const std::shared_ptr<PreferenceStore>& store() const { return store_; }
  const std::optional<QString>& prefix() const { return prefix_; }

  bool operator==(const Preferences& other) const {
    return store_ == other.store_ && prefix_ == other.prefix_;
  }

 private:
  std::shared_ptr<PreferenceStore> store_;
  std::optional<QString> prefix_;
};

}  // namespace platform
