#pragma once
// Replacing a file whole or not at all. The new bytes go to a temporary file
// beside it ("<file>.tmp"), which is written, flushed and synced, every step
// checked, before it is renamed over the file; on any failure the old file
// stays as it was and the temporary file is removed.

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

QString temporaryPathOf(const QString& path);

// Whether the disk of the path has less room than `needed` bytes and a little.
bool lowOnSpace(const QString& path, qint64 needed);

FileWriteResult replaceFileAtomically(const QString& path, const QByteArray& bytes,
                                      const FileWriter& writer = {});

// Moves a file aside as "<name>.damaged-YYYYMMDD-HHMMSS" (a counter added
// when that name is taken): the new path, or nothing when it stays.
std::optional<QString> moveFileAside(const QString& path, const QDateTime& when);

// Removes what an interrupted write left beside the file: our temporary file
// and the temporary files of the former writer ("<name>.XXXXXX").
void removeStrayTemporaryFiles(const QString& path);

}  // namespace platform
