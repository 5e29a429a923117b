#include "platform/prefs/preference_store.h"

#include "platform/logging/logger.h"
#include "platform/prefs/preference_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace platform {

namespace {

const Logger& storeLog() { return Logger::get(QStringLiteral("PreferenceStore")); }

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
  if (!writer_) {
    writer_ = [](QIODevice& file, const QByteArray& bytes) {
      return file.write(bytes) == bytes.size();
    };
  }
  QFile file(filePath_);
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    storeLog().warning(
        QStringLiteral("cannot read the preference file: %1").arg(file.errorString()));
    return;
  }
  QString error;
  auto parsed = parsePreferenceJson(file.readAll(), &error);
  if (!parsed) {
    storeLog().warning(
        QStringLiteral("the preference file is damaged and is ignored: %1").arg(error));
    return;
  }
  values_ = std::move(*parsed);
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
  return persist();
}

bool PreferenceStore::remove(const QString& key) {
  if (values_.erase(key) == 0) return true;
  return persist();
}

bool PreferenceStore::clear() {
  values_.clear();
  return persist();
}

QByteArray PreferenceStore::toJson() const { return writePreferenceJson(values_); }

bool PreferenceStore::persist() {
  const QFileInfo info(filePath_);
  if (!QDir().mkpath(info.absolutePath())) {
    storeLog().warning(QStringLiteral("cannot create the folder of the preference file"));
    return false;
  }
  // QSaveFile writes a temporary file and renames it over the old one only
  // after a complete write, so an interrupted write leaves the old file whole.
  QSaveFile file(filePath_);
  if (!file.open(QIODevice::WriteOnly)) {
    storeLog().warning(
        QStringLiteral("cannot write the preference file: %1").arg(file.errorString()));
    return false;
  }
  bool written = false;
  try {
    written = writer_(file, toJson());
  } catch (...) {
    written = false;
  }
  if (!written) {
    file.cancelWriting();
    storeLog().warning(QStringLiteral("writing the preference file was interrupted"));
    return false;
  }
  if (!file.commit()) {
    storeLog().warning(
        QStringLiteral("cannot replace the preference file: %1").arg(file.errorString()));
    return false;
  }
  return true;
}

}  // namespace platform
