#include "platform/prefs/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool syncToDisk(QFile& file) {
#ifdef Q_OS_WIN
  return _commit(file.handle()) == 0;
#else
  return ::fsync(file.handle()) == 0;
#endif
}

// The rename itself; the old file is replaced in one step.
bool renameOver(const QString& from, const QString& to, QString* detail) {
#ifdef Q_OS_WIN
  if (MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                  reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  *detail = QStringLiteral("cannot replace the file (error %1)").arg(GetLastError());
  return false;
#else
  if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
    return true;
  *detail = systemError();
  return false;
#endif
}

// So that the rename itself survives a power cut; a failure here loses
// nothing that was not already at risk, so it is not reported.
void syncFolderOf(const QString& path) {
#ifndef Q_OS_WIN
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#else
  Q_UNUSED(path);
#endif
}

}  // namespace

bool lowOnSpace(const QString& path, qint64 needed) {
  QStorageInfo storage(QFileInfo(path).absolutePath());
  return storage.isValid() && storage.bytesAvailable() < needed + 4096;
}

namespace {
const QString kTemporaryMarker = QStringLiteral(".plovix-tmp-");
constexpr int kRandomLength = 6;
}  // namespace

QString temporaryPathOf(const QString& path) {
  static const QString letters =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
  QString random;
  for (int i = 0; i < kRandomLength; ++i)
    random += letters.at(QRandomGenerator::global()->bounded(int(letters.size())));
  return path + kTemporaryMarker + random;
}

bool isTemporaryNameOf(const QString& name, const QString& fileName) {
  const qsizetype prefix = fileName.size() + kTemporaryMarker.size();
  if (name.size() != prefix + kRandomLength || !name.startsWith(fileName) ||
      QStringView(name).mid(fileName.size(), kTemporaryMarker.size()) != kTemporaryMarker)
    return false;
  for (QChar c : QStringView(name).mid(prefix))
    if (c.unicode() > 0x7f || !c.isLetterOrNumber()) return false;
  return true;
}

QString resolvedFilePath(const QString& path) {
  QString current = QFileInfo(path).absoluteFilePath();
  for (int hops = 0; hops < 40; ++hops) {
    const QFileInfo info(current);
    if (!info.isSymLink()) return current;
    current = info.symLinkTarget();
  }
  return {};
}

FileWriteResult replaceFileAtomically(const QString& linkOrPath, const QByteArray& bytes,
                                      const FileWriter& writer) {
  // Through a link to its target, so that the link stays.
  const QString path = resolvedFilePath(linkOrPath);
  if (path.isEmpty())
    return {FileWriteFailure::notWritable, QStringLiteral("the file is a loop of links")};
  const QString temporary = temporaryPathOf(path);
  QFile file(temporary);
  const auto fail = [&](QString detail) {
    const bool full = file.error() == QFileDevice::ResourceError || lowOnSpace(path, bytes.size());
    file.close();
    QFile::remove(temporary);
    return FileWriteResult{full ? FileWriteFailure::diskFull : FileWriteFailure::notWritable,
                           std::move(detail)};
  };
  // Unbuffered: each write reaches the system at once and its error with it.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
    return fail(file.errorString());
  bool written = false;
  try {
    written = writer ? writer(file, bytes) : file.write(bytes) == bytes.size();
  } catch (...) {
    written = false;
  }
  if (!written) return fail(file.errorString());
  if (!file.flush()) return fail(file.errorString());
  if (!syncToDisk(file)) return fail(systemError());
  // What reached the file, not what the writes reported.
  if (file.size() != bytes.size())
    return fail(QStringLiteral("the file holds %1 of %2 bytes").arg(file.size()).arg(bytes.size()));
  file.close();
  if (file.error() != QFileDevice::NoError) return fail(file.errorString());
  const QFileInfo old(path);
  if (old.exists() && old.isFile()) file.setPermissions(old.permissions());
  QString detail;
  if (!renameOver(temporary, path, &detail)) return fail(detail);
  syncFolderOf(path);
  return {};
}

QString asidePathOf(const QString& path, const QDateTime& when) {
  const QString base =
      path + QStringLiteral(".damaged-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString target = base;
  for (int n = 2; QFileInfo::exists(target); ++n) target = base + QStringLiteral("-%1").arg(n);
  return target;
}

std::optional<QString> moveFileAside(const QString& linkOrPath, const QDateTime& when) {
  const QString path = resolvedFilePath(linkOrPath);
  if (path.isEmpty()) return std::nullopt;
  const QString target = asidePathOf(path, when);
  // A folder in the file's place moves as well.
  if (!QDir().rename(path, target)) return std::nullopt;
  syncFolderOf(path);
  return target;
}

void removeStrayTemporaryFiles(const QString& linkOrPath) {
  const QString path = resolvedFilePath(linkOrPath);
  if (path.isEmpty()) return;
  const QFileInfo info(path);
  QDir folder = info.absoluteDir();
  // Only names this program makes, checked whole: a user's own files beside
  // it ("<name>.backup", "<name>.bak001", "<name>.tmp") stay.
  // No name filter: QDir matches those with a regular expression, and this
  // runs at every start.
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (isTemporaryNameOf(name, info.fileName())) folder.remove(name);
  }
}

}  // namespace platform
