#pragma once
// Replacing a file whole or not at all. The new bytes go to a temporary file
// beside it ("<file>.plovix-tmp-" and six random letters or digits), which is
// written, flushed and synced, every step checked, before it is renamed over
// the file; on any failure the old file stays as it was and the temporary
// file is removed. A file that is a symbolic link is written through it: the
// temporary file goes beside the link's target and replaces the target.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace platform {

enum class FileWriteFailure { none, diskFull, notWritable, busy };

struct FileWriteResult {
  FileWriteFailure failure = FileWriteFailure::none;
  QString detail;  // the system's words, for the log
  bool ok() const { return failure == FileWriteFailure::none; }
};

// Writes the bytes into the open temporary file; false abandons the write.
// Tests replace it to fail as a full disk would.
using FileWriter = std::function<bool(QIODevice& file, const QByteArray& bytes)>;

// A new temporary name for replacing `path`.
QString temporaryPathOf(const QString& path);
// Whether `name` is one temporaryPathOf makes for the file named `fileName`.
bool isTemporaryNameOf(const QString& name, const QString& fileName);
// The file a path finally names, through any symbolic links; empty for a
// loop of links.
QString resolvedFilePath(const QString& path);

// Whether the disk of the path has less room than `needed` bytes and a little.
bool lowOnSpace(const QString& path, qint64 needed);

FileWriteResult replaceFileAtomically(const QString& path, const QByteArray& bytes,
                                      const FileWriter& writer = {});

// Moves a file aside as "<name>.damaged-YYYYMMDD-HHMMSS" (a counter added
// when that name is taken; a link's target, the link staying): the new
// path, or nothing when it stays.
std::optional<QString> moveFileAside(const QString& path, const QDateTime& when);
// The free name moveFileAside gives the file `resolvedPath` names.
QString asidePathOf(const QString& resolvedPath, const QDateTime& when);

// Removes what an interrupted write left beside the file: the temporary
// files this program makes, and nothing else.
void removeStrayTemporaryFiles(const QString& path);

}  // namespace platform
