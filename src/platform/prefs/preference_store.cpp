#include "platform/prefs/preference_store.h"

#include "platform/logging/logger.h"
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

PreferenceTypeError::PreferenceTypeError(const QString& key, PreferenceKind expected,
                                         PreferenceKind actual)
    : std::runtime_error(QStringLiteral("preference \"%1\" holds a %2, not a %3")
                             .arg(key, preferenceKindName(actual), preferenceKindName(expected))
                             .toStdString()),
      key_(key),
      expected_(expected),
      actual_(actual) {}

PreferenceStore::PreferenceStore(QString filePath, Writer writer)
    : filePath_(std::move(filePath)), writer_(std::move(writer)) {
  QLockFile lock(lockPathOf(filePath_));
  lock.setStaleLockTime(kStaleLock);
  // Without the lock another program may be mid-write: its temporary file
  // stays, and a damaged-looking file is only read, not moved.
  const bool locked = QDir().mkpath(QFileInfo(filePath_).absolutePath()) && lock.tryLock(kLockWait);
  if (locked) removeStrayTemporaryFiles(filePath_);
  const QFileInfo info(filePath_);
  if (!info.exists()) return;
  QFile file(filePath_);
  if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
    storeLog().warning(
        QStringLiteral("cannot read the preference file: %1; nothing is saved")
            .arg(info.isDir() ? QStringLiteral("a folder is in its place") : file.errorString()));
    unreadable_ = true;
    notify({Notice::Kind::cannotRead});
    return;
  }
  QString error;
  auto parsed = parsePreferenceJson(file.readAll(), &error);
  file.close();
  if (parsed) {
    values_ = std::move(*parsed);
    return;
  }
  const auto keptAs =
      locked ? moveFileAside(filePath_, QDateTime::currentDateTime()) : std::nullopt;
  if (!keptAs) {
    storeLog().warning(
        QStringLiteral("the preference file is damaged (%1) and cannot be moved aside; nothing is "
                       "saved")
            .arg(error));
    unreadable_ = true;
    notify({Notice::Kind::cannotRead});
    return;
  }
  storeLog().warning(QStringLiteral("the preference file is damaged (%1); it is kept as %2")
                         .arg(error, QFileInfo(*keptAs).fileName()));
  notify({Notice::Kind::damagedKept, FileWriteFailure::none, *keptAs});
}

void PreferenceStore::setNoticeHandler(NoticeHandler handler) {
  noticeHandler_ = std::move(handler);
  if (!noticeHandler_) return;
  auto held = std::exchange(heldNotices_, {});
  for (const Notice& notice : held) noticeHandler_(notice);
}

void PreferenceStore::notify(const Notice& notice) {
  if (noticeHandler_) {
    noticeHandler_(notice);
  } else {
    heldNotices_.push_back(notice);
  }
}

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

bool PreferenceStore::set(const QString& key, Value value) {
  values_[key] = std::move(value);
  changed_.insert(key);
  return persist();
}

bool PreferenceStore::remove(const QString& key) {
  if (values_.erase(key) == 0) return true;
  changed_.insert(key);
  return persist();
}

bool PreferenceStore::clear() {
  values_.clear();
  changed_.clear();
  cleared_ = true;
  return persist();
}

bool PreferenceStore::update(const std::vector<Change>& changes) {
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
    changed_.insert(key);
  }
  return persist();
}

QByteArray PreferenceStore::toJson() const { return writePreferenceJson(values_); }

std::optional<std::map<QString, PreferenceStore::Value>> PreferenceStore::readFile() {
  QFile file(filePath_);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  QString error;
  auto parsed = parsePreferenceJson(file.readAll(), &error);
  file.close();
  if (parsed) return parsed;
  // Damaged since it was read (by another program, or by hand): kept too.
  if (const auto keptAs = moveFileAside(filePath_, QDateTime::currentDateTime())) {
    storeLog().warning(QStringLiteral("the preference file is damaged (%1); it is kept as %2")
                           .arg(error, QFileInfo(*keptAs).fileName()));
    notify({Notice::Kind::damagedKept, FileWriteFailure::none, *keptAs});
  }
  return std::nullopt;
}

bool PreferenceStore::failSave(FileWriteFailure reason, const QString& detail) {
  storeLog().warning(QStringLiteral("cannot save the preferences: %1").arg(detail));
  if (!saveFailureTold_) {
    saveFailureTold_ = true;
    notify({Notice::Kind::cannotSave, reason});
  }
  return false;
}

bool PreferenceStore::persist() {
  if (unreadable_) return false;
  if (!QDir().mkpath(QFileInfo(filePath_).absolutePath()))
    return failSave(FileWriteFailure::notWritable,
                    QStringLiteral("cannot create the folder of the preference file"));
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
  values_ = std::move(merged);
  changed_.clear();
  cleared_ = false;
  saveFailureTold_ = false;
  return true;
}

}  // namespace platform
