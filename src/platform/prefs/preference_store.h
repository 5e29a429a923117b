#pragma once
// The key-value preference store: typed values in memory, persisted to one
// JSON file that is replaced whole on every write (see atomic_file.h).
// Several programs may share the file: each write, under a lock file, takes
// the file as it is on disk and applies only the keys this store changed.
// What the user must learn (settings that cannot be saved, a damaged file
// kept aside) goes to the notice handler. A damaged file is kept without the
// values of its secret keys (credentials), which are read out of it for the
// program to put where they belong.

#include "platform/prefs/atomic_file.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// `other`: a value of a kind the store does not read (null, an object, a
// number beyond 64 bits), kept as its JSON text and written back unchanged.
enum class PreferenceKind { int64, boolean, real, string, stringList, other };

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

// The JSON text of a value of another kind.
struct RawPreference {
  QByteArray json;
  bool operator==(const RawPreference&) const = default;
};

class PreferenceStore {
 public:
  using Value = std::variant<qint64, bool, double, QString, QStringList, RawPreference>;
  using Writer = FileWriter;
  // A key and its new value; nothing removes the key.
  using Change = std::pair<QString, std::optional<Value>>;

  struct Notice {
    enum class Kind {
      cannotSave,   // a write failed; told once until a write succeeds again
      damagedKept,  // the file could not be parsed and was moved to `keptAs`
      cannotRead,   // the file cannot be read (or moved aside): nothing is saved
    };
    Kind kind;
    FileWriteFailure reason = FileWriteFailure::none;
    QString keptAs;
  };
  using NoticeHandler = std::function<void(const Notice&)>;

  // The values read out of a damaged file, by their text.
  struct Salvage {
    // Credentials: never left in the copy kept of a damaged file.
    QStringList secretKeys;
    // Other text values worth reading out of it.
    QStringList textKeys;
  };
  struct Salvaged {
    std::map<QString, QString> values;
    // Secret keys the damaged file held with a value that did not read.
    QStringList unreadable;
    // The damaged file could not be replaced by a copy without its secrets:
    // they stay in it, in clear text, for `why`.
    bool secretsLeftInFile = false;
    FileWriteFailure why = FileWriteFailure::none;
  };

  // Reads the file when it exists, after removing what an interrupted write
  // left. A damaged file is moved aside (its secrets taken out) and the
  // store starts empty.
  explicit PreferenceStore(QString filePath, Writer writer = {}, Salvage salvage = {});

  const QString& filePath() const { return filePath_; }

  // Notices raised before a handler is set are handed to it at once.
  void setNoticeHandler(NoticeHandler handler);

  // Typed reads: nothing when the key is missing; PreferenceTypeError when
  // the stored value has another kind.
  std::optional<qint64> getInt(const QString& key) const;
  std::optional<bool> getBool(const QString& key) const;
  std::optional<double> getDouble(const QString& key) const;
  std::optional<QString> getString(const QString& key) const;
  std::optional<QStringList> getStringList(const QString& key) const;

  bool contains(const QString& key) const { return values_.count(key) != 0; }
  std::optional<PreferenceKind> kindOf(const QString& key) const;
  // The JSON text of the value, whatever its kind; empty when missing.
  QByteArray jsonOf(const QString& key) const;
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
  // Several keys in one write: the file holds all of them or none.
  bool update(const std::vector<Change>& changes);

  // The file form of the current values (keys in byte order).
  QByteArray toJson() const;

  // What was read out of a damaged file.
  const Salvaged& salvaged() const { return salvaged_; }
  // Hands out a value read out of a damaged file, once.
  std::optional<QString> takeSalvaged(const QString& key);
  // Why a write could not replace the file now (none when it could),
  // found without writing it and without telling the user.
  FileWriteFailure writeBlocked() const;
  // Why the last write failed; none after a good one.
  FileWriteFailure lastWriteFailure() const { return lastFailure_; }

 private:
  bool set(const QString& key, Value value);
  bool persist();
  bool failSave(FileWriteFailure reason, const QString& detail);
  // The file's values as they are on disk now; nothing when it is missing,
  // unreadable or damaged (a damaged one is moved aside).
  std::optional<std::map<QString, Value>> readFile();
  // Reads what is asked for out of the damaged file and, with `move`, moves
  // it aside; with secrets in it, the copy is written without them and the
  // file removed. The path kept, or nothing.
  std::optional<QString> keepDamaged(const QByteArray& bytes, const QString& error, bool move);
  void notify(const Notice& notice);
  template <class T>
  std::optional<T> get(const QString& key, PreferenceKind kind) const;

  QString filePath_;
  Writer writer_;
  std::map<QString, Value> values_;
  // Keys changed here since the last write; a write applies only these.
  std::set<QString> changed_;
  bool cleared_ = false;
  bool unreadable_ = false;
  bool saveFailureTold_ = false;
  FileWriteFailure lastFailure_ = FileWriteFailure::none;
  Salvage salvage_;
  Salvaged salvaged_;
  NoticeHandler noticeHandler_;
  std::vector<Notice> heldNotices_;
};

}  // namespace platform
