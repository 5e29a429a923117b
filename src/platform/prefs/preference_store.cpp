/*
 * Holds typed preferences in memory and mirrors them to one JSON file guarded by a lock file. The
 * constructor loads the file or sets a damaged one aside. Later changes edit the map, leave a mark
 * of what changed and end in persist(), which rereads the file under the lock, lays the marked
 * keys over it and replaces it. The marks go once a write succeeds, so a change that failed to
 * save is carried into the next write. When the file can be neither read nor moved aside at the
 * start, the store works from memory and refuses to save.
 */
#include "platform/prefs/preference_store.h"

#include "platform/logging/logger.h"
#include "platform/prefs/damaged_file.h"
#include "platform/prefs/preference_json.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cmath>

namespace platform {

namespace {

const Logger& storeLog() { return Logger::get(QStringLiteral("PreferenceStore")); }

// A write holds the lock for a moment; a holder that is gone (killed) is
// seen at once, so the wait only matters for a program stuck mid-write.
constexpr int kLockWait = 5000;
// A lock file left empty by a writer killed while making it names no
// process to check: it counts as stale after this long (a write takes
// milliseconds), well within the wait.
constexpr int kStaleLock = 2000;

QString lockPathOf(const QString& path) { return path + QStringLiteral(".lock"); }

// The cast relies on the enumerators standing in the same order as the variant's alternatives: a
// QString has index 3, which is PreferenceKind::string. A new kind must take the same place in
// both.
PreferenceKind kindOfValue(const PreferenceStore::Value& value) {
  return static_cast<PreferenceKind>(value.index());
}

}  // namespace

QString preferenceKindName(PreferenceKind kind) {
  switch (kind) {
    case PreferenceKind::int64:
      return QStringLiteral("int");
    case PreferenceKind::boolean:
      return QStringLiteral("bool");
    case PreferenceKind::real:
      return QStringLiteral("double");
    case PreferenceKind::string:
      return QStringLiteral("String");
    case PreferenceKind::stringList:
      return QStringLiteral("List<String>");
    case PreferenceKind::other:
      return QStringLiteral("unknown");
  }
  return {};
}

// The multi-argument arg() fills the markers in one pass, so a key that itself contains "%2" is
// left as it is. The message names the actual kind before the expected one, the reverse of the
// parameter order.
PreferenceTypeError::PreferenceTypeError(const QString& key, PreferenceKind expected,
                                         PreferenceKind actual)
    : std::runtime_error(QStringLiteral("preference \"%1\" holds a %2, not a %3")
                             .arg(key, preferenceKindName(actual), preferenceKindName(expected))
                             .toStdString()),
      key_(key),
      expected_(expected),
      actual_(actual) {}

PreferenceStore::PreferenceStore(QString filePath, Writer writer, Salvage salvage)
    : filePath_(std::move(filePath)), writer_(std::move(writer)), salvage_(std::move(salvage)) {
  // Once taken, the lock is held until the constructor returns, so the read and the move aside
  // happen without a write by another store in between. The folder is made first because the lock
  // file sits in it.
  QLockFile lock(lockPathOf(filePath_));
  lock.setStaleLockTime(kStaleLock);
  // Without the lock another program may be mid-write: its temporary file
  // stays, and a damaged-looking file is only read, not moved.
  const bool locked = QDir().mkpath(QFileInfo(filePath_).absolutePath()) && lock.tryLock(kLockWait);
  if (locked) removeStrayTemporaryFiles(filePath_);
  const QFileInfo info(filePath_);
  // A missing file is no error: the store starts empty and stays writable, and the first write
  // creates the file.
  if (!info.exists()) return;
  QFile file(filePath_);
  if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
    storeLog().warning(
        QStringLiteral("cannot read the preference file: %1; nothing is saved")
            .arg(info.isDir() ? QStringLiteral("a folder is in its place") : file.errorString()));
    // Nothing resets this flag, so persist() refuses for the life of the store. Otherwise the
    // first change would replace a file that merely could not be opened with an almost empty one.
    unreadable_ = true;
    notify({Notice::Kind::cannotRead});
    return;
  }
  QString error;
  const QByteArray bytes = file.readAll();
  auto parsed = parsePreferenceJson(bytes, &error);
  // Closed before keepDamaged() may rename or remove it, which Windows can refuse for an open
  // file.
  file.close();
  if (parsed) {
    values_ = std::move(*parsed);
    return;
  }
  // When the lock was not taken, this still salvages values but returns nothing, and the store
  // ends up unreadable below.
  const auto keptAs = keepDamaged(bytes, error, locked);
  if (!keptAs) {
    storeLog().warning(
        QStringLiteral("the preference file is damaged (%1) and cannot be moved aside; nothing is "
                       "saved%2")
            .arg(error, salvaged_.secretsLeftInFile ? QStringLiteral("; its credentials stay in it")
                                                    : QString()));
    unreadable_ = true;
    notify({Notice::Kind::cannotRead});
    return;
  }
  notify({Notice::Kind::damagedKept, FileWriteFailure::none, *keptAs});
}

// Salvaged values are recorded before the file is touched, so they are available even when the
// move fails. A file without secrets is moved as it is; one with secrets is replaced by a copy
// holding found.kept. With `move` true, the caller must hold the lock.
std::optional<QString> PreferenceStore::keepDamaged(const QByteArray& bytes, const QString& error,
                                                    bool move) {
  const DamagedFileSalvage found =
      salvageDamagedFile(bytes, salvage_.secretKeys, salvage_.textKeys);
  for (const auto& [key, value] : found.values) salvaged_.values[key] = value;
  for (const QString& key : found.unreadable)
    if (!salvaged_.unreadable.contains(key)) salvaged_.unreadable.append(key);
  // The flag and its reason are set just when secrets were found; a damaged file without them
  // fails with no trace in salvaged_.
  const auto fail = [&](FileWriteFailure reason) -> std::optional<QString> {
    if (found.heldSecrets) {
      salvaged_.secretsLeftInFile = true;
      salvaged_.why = reason;
    }
    return std::nullopt;
  };
  // Another program may be writing it: it is only read.
  if (!move) return fail(FileWriteFailure::busy);
  const QDateTime now = QDateTime::currentDateTime();
  if (!found.heldSecrets) {
    auto keptAs = moveFileAside(filePath_, now);
    if (!keptAs) return fail(FileWriteFailure::notWritable);
    storeLog().warning(QStringLiteral("the preference file is damaged (%1); it is kept as %2")
                           .arg(error, QFileInfo(*keptAs).fileName()));
    return keptAs;
  }
  // The copy is written whole before the file goes: the credentials are
  // never in a file of their own name, nor lost with the file.
  const QString path = resolvedFilePath(filePath_);
  if (path.isEmpty()) return fail(FileWriteFailure::notWritable);
  const QString keptAs = asidePathOf(path, now);
  const FileWriteResult written = replaceFileAtomically(keptAs, found.kept, writer_);
  if (!written.ok()) return fail(written.failure);
  // The permissions are taken from the original, so this has to come before its removal.
  QFile::setPermissions(keptAs, QFileInfo(path).permissions());
  // If the original cannot go, the copy is withdrawn, so that a failure does not leave a second
  // file beside it.
  if (!QFile::remove(path)) {
    QFile::remove(keptAs);
    return fail(FileWriteFailure::notWritable);
  }
  storeLog().warning(
      QStringLiteral("the preference file is damaged (%1); it is kept as %2, without its "
                     "credentials")
          .arg(error, QFileInfo(keptAs).fileName()));
  return keptAs;
}

// The text is moved out and its entry erased, so salvaged() no longer lists it either.
std::optional<QString> PreferenceStore::takeSalvaged(const QString& key) {
  auto it = salvaged_.values.find(key);
  if (it == salvaged_.values.end()) return std::nullopt;
  QString value = std::move(it->second);
  salvaged_.values.erase(it);
  return value;
}

// Goes through the same obstacles as persist() in the same order, then tries to make a file in the
// target folder. It leaves lastFailure_ and the notices alone, but it does create a missing folder
// and can wait as long as a real write for the lock.
FileWriteFailure PreferenceStore::writeBlocked() const {
  if (unreadable_) return FileWriteFailure::notWritable;
  if (!QDir().mkpath(QFileInfo(filePath_).absolutePath())) return FileWriteFailure::notWritable;
  QLockFile lock(lockPathOf(filePath_));
  lock.setStaleLockTime(kStaleLock);
  if (!lock.tryLock(kLockWait)) {
    // LockFailedError means that another holder has the lock. Other errors mean that the lock file
    // could not be made, and the free space then tells a full disk from a refused write.
    return lock.error() == QLockFile::LockFailedError ? FileWriteFailure::busy
           : lowOnSpace(filePath_, 0)                 ? FileWriteFailure::diskFull
                                                      : FileWriteFailure::notWritable;
  }
  // A write makes a file beside the one it replaces, then renames it.
  const QString path = resolvedFilePath(filePath_);
  if (path.isEmpty() || QFileInfo(path).isDir()) return FileWriteFailure::notWritable;
  QFile probe(temporaryPathOf(path));
  // NewOnly makes the open fail when the name is taken, so the probe cannot truncate a file that
  // is already there.
  if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    return lowOnSpace(path, 0) ? FileWriteFailure::diskFull : FileWriteFailure::notWritable;
  probe.close();
  probe.remove();
  return FileWriteFailure::none;
}

// An empty handler returns early and leaves held notices queued for the next one. The queue is
// emptied before the loop, so a handler that calls back into the store does not disturb the vector
// being walked.
void PreferenceStore::setNoticeHandler(NoticeHandler handler) {
  noticeHandler_ = std::move(handler);
  if (!noticeHandler_) return;
  auto held = std::exchange(heldNotices_, {});
  for (const Notice& notice : held) noticeHandler_(notice);
}

// persist() can get here with the lock file held, so a handler that writes back into the store
// would run into that lock.
void PreferenceStore::notify(const Notice& notice) {
  if (noticeHandler_) {
    noticeHandler_(notice);
  } else {
    heldNotices_.push_back(notice);
  }
}

// There is no conversion between kinds: a file edited by hand to hold 3 where 3.0 was stored reads
// as a qint64, and getDouble() then throws.
template <class T>
std::optional<T> PreferenceStore::get(const QString& key, PreferenceKind kind) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  throw PreferenceTypeError(key, kind, kindOfValue(it->second));
}

std::optional<qint64> PreferenceStore::getInt(const QString& key) const {
  return get<qint64>(key, PreferenceKind::int64);
}
std::optional<bool> PreferenceStore::getBool(const QString& key) const {
  return get<bool>(key, PreferenceKind::boolean);
}
std::optional<double> PreferenceStore::getDouble(const QString& key) const {
  return get<double>(key, PreferenceKind::real);
}
std::optional<QString> PreferenceStore::getString(const QString& key) const {
  return get<QString>(key, PreferenceKind::string);
}
std::optional<QStringList> PreferenceStore::getStringList(const QString& key) const {
  return get<QStringList>(key, PreferenceKind::stringList);
}

std::optional<PreferenceKind> PreferenceStore::kindOf(const QString& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return kindOfValue(it->second);
}

QByteArray PreferenceStore::jsonOf(const QString& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  return writePreferenceValue(it->second);
}

QStringList PreferenceStore::keys() const {
  QStringList out;
  for (const auto& entry : values_) out.append(entry.first);
  return out;
}

bool PreferenceStore::setDouble(const QString& key, double value) {
  // JSON has no form for these; storing one would damage the file.
  if (!std::isfinite(value)) {
    storeLog().warning(
        QStringLiteral("refusing to store a non-finite number under \"%1\"").arg(key));
    return false;
  }
  return set(key, value);
}

// Memory changes first and is not rolled back: on false the new value is still what reads return,
// and the key stays marked for the next write.
bool PreferenceStore::set(const QString& key, Value value) {
  values_[key] = std::move(value);
  changed_.insert(key);
  return persist();
}

bool PreferenceStore::remove(const QString& key) {
  // Judged by the memory copy alone: a key that is not in it returns true without a write.
  if (values_.erase(key) == 0) return true;
  changed_.insert(key);
  return persist();
}

bool PreferenceStore::clear() {
  values_.clear();
  changed_.clear();
  // Makes persist() skip the reread, so keys that other programs added go as well. It stays set
  // until a write succeeds; until then the whole map is written, which is why the marks can be
  // dropped here.
  cleared_ = true;
  return persist();
}

bool PreferenceStore::update(const std::vector<Change>& changes) {
  // The numbers are checked in a pass of their own, so a refused one leaves the memory copy
  // untouched, including the changes listed before it.
  for (const auto& [key, value] : changes) {
    if (const double* d = value ? std::get_if<double>(&*value) : nullptr; d && !std::isfinite(*d)) {
      storeLog().warning(
          QStringLiteral("refusing to store a non-finite number under \"%1\"").arg(key));
      return false;
    }
  }
  for (const auto& [key, value] : changes) {
    if (value) {
      values_[key] = *value;
    } else {
      values_.erase(key);
    }
    // Marked even when the erase found nothing, so unlike remove() this also drops a key that
    // exists only on disk. If a key is listed twice, the later change wins.
    changed_.insert(key);
  }
  return persist();
}

QByteArray PreferenceStore::toJson() const { return writePreferenceJson(values_); }

// The caller must hold the lock, since a damaged file is moved from here. Returning nothing makes
// persist() write the whole memory copy.
std::optional<std::map<QString, PreferenceStore::Value>> PreferenceStore::readFile() {
  QFile file(filePath_);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  QString error;
  const QByteArray bytes = file.readAll();
  auto parsed = parsePreferenceJson(bytes, &error);
  file.close();
  if (parsed) return parsed;
  // Damaged since it was read (by another program, or by hand): kept too.
  // Left where it is, it is replaced by the write that follows.
  const bool leftBefore = salvaged_.secretsLeftInFile;
  if (const auto keptAs = keepDamaged(bytes, error, true)) {
    notify({Notice::Kind::damagedKept, FileWriteFailure::none, *keptAs});
  } else {
    // keepDamaged() may just have raised this flag for a file that persist() is about to replace,
    // so it goes back to what it was.
    salvaged_.secretsLeftInFile = leftBefore;
  }
  return std::nullopt;
}

// Returns false so that callers can return its result directly. Repeated failures are logged and
// update the reason, but the notice waits until a good write resets saveFailureTold_.
bool PreferenceStore::failSave(FileWriteFailure reason, const QString& detail) {
  lastFailure_ = reason;
  storeLog().warning(QStringLiteral("cannot save the preferences: %1").arg(detail));
  if (!saveFailureTold_) {
    saveFailureTold_ = true;
    notify({Notice::Kind::cannotSave, reason});
  }
  return false;
}

bool PreferenceStore::persist() {
  // No notice here: the constructor raised cannotRead when it set the flag.
  if (unreadable_) {
    lastFailure_ = FileWriteFailure::notWritable;
    return false;
  }
  if (!QDir().mkpath(QFileInfo(filePath_).absolutePath()))
    return failSave(FileWriteFailure::notWritable,
                    QStringLiteral("cannot create the folder of the preference file"));
  // Held from the reread through the replacement; otherwise a write by another program in between
  // would be lost.
  QLockFile lock(lockPathOf(filePath_));
  lock.setStaleLockTime(kStaleLock);
  if (!lock.tryLock(kLockWait)) {
    // The lock file itself may not fit on a full disk.
    const FileWriteFailure reason = lock.error() == QLockFile::LockFailedError
                                        ? FileWriteFailure::busy
                                    : lowOnSpace(filePath_, 0) ? FileWriteFailure::diskFull
                                                               : FileWriteFailure::notWritable;
    return failSave(reason, QStringLiteral("cannot lock the preference file"));
  }
  // The file as another program may have left it, with this store's own
  // changes on top; without a readable file, everything this store holds.
  std::map<QString, Value> merged = values_;
  if (!cleared_) {
    if (auto onDisk = readFile()) {
      merged = std::move(*onDisk);
      // With a=1, b=2 in memory and only a marked, a disk copy of a=0, b=5, c=7 is written as a=1,
      // b=5, c=7. A marked key that is absent from memory was removed here and leaves the file
      // too.
      for (const QString& key : changed_) {
        auto it = values_.find(key);
        if (it == values_.end()) {
          merged.erase(key);
        } else {
          merged[key] = it->second;
        }
      }
    }
  }
  const FileWriteResult result =
      replaceFileAtomically(filePath_, writePreferenceJson(merged), writer_);
  if (!result.ok()) return failSave(result.failure, result.detail);
  // Reached after the file was replaced: memory now takes on what other programs wrote. On failure
  // the early return keeps both the old map and the marks for another try.
  values_ = std::move(merged);
  changed_.clear();
  cleared_ = false;
  saveFailureTold_ = false;
  lastFailure_ = FileWriteFailure::none;
  return true;
}

}  // namespace platform
