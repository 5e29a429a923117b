#pragma once
// The key-value preference store: typed values in memory, persisted to one
// JSON file that is replaced atomically on every write.

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

class QIODevice;

namespace platform {

enum class PreferenceKind { int64, boolean, real, string, stringList };

QString preferenceKindName(PreferenceKind kind);

// A stored value read as another kind than it has.
class PreferenceTypeError : public std::runtime_error {
 public:
  PreferenceTypeError(const QString& key, PreferenceKind expected, PreferenceKind actual);
  const QString& key() const { return key_; }
  PreferenceKind expected() const { return expected_; }
  PreferenceKind actual() const { return actual_; }

 private:
  QString key_;
  PreferenceKind expected_;
  PreferenceKind actual_;
};

class PreferenceStore {
 public:
  using Value = std::variant<qint64, bool, double, QString, QStringList>;
  // Writes the file's bytes into the open save file; returns false to abandon
  // the write. Tests replace it to interrupt a write.
  using Writer = std::function<bool(QIODevice& file, const QByteArray& bytes)>;

  // Reads the file when it exists; an unreadable file gives an empty store.
  explicit PreferenceStore(QString filePath, Writer writer = {});

  const QString& filePath() const { return filePath_; }

  // Typed reads: nothing when the key is missing; PreferenceTypeError when
  // the stored value has another kind.
  std::optional<qint64> getInt(const QString& key) const;
  std::optional<bool> getBool(const QString& key) const;
  std::optional<double> getDouble(const QString& key) const;
  std::optional<QString> getString(const QString& key) const;
  std::optional<QStringList> getStringList(const QString& key) const;

  bool contains(const QString& key) const { return values_.count(key) != 0; }
  std::optional<PreferenceKind> kindOf(const QString& key) const;
  QStringList keys() const;

  // Writes update the memory copy at once and then the file; the result is
  // whether the file was written.
  bool setInt(const QString& key, qint64 value) { return set(key, value); }
  bool setBool(const QString& key, bool value) { return set(key, value); }
  bool setDouble(const QString& key, double value);
  bool setString(const QString& key, const QString& value) { return set(key, value); }
  bool setStringList(const QString& key, const QStringList& value) { return set(key, value); }
  bool remove(const QString& key);
  bool clear();

  // The file form of the current values (keys in byte order).
  QByteArray toJson() const;

 private:
  bool set(const QString& key, Value value);
  bool persist();
  template <class T>
  std::optional<T> get(const QString& key, PreferenceKind kind) const;

  QString filePath_;
  Writer writer_;
  std::map<QString, Value> values_;
};

}  // namespace platform
