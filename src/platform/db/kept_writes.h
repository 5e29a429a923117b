#pragma once
// The file that carries, from a close to the next open, the writes that
// waited for another program holding the database: a short text head
// (what it is, how many writes it keeps and how many were lost, the size
// and SHA-256 digest of the changes) and the changes those writes made, as
// SQLite's session extension records them.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform::db {

struct KeptWritesFile {
  int64_t kept = 0;  // writes whose changes it carries
  int64_t lost = 0;  // writes that could not be carried
  QByteArray changes;
};

// "<database file>.kept-writes"
QString keptWritesPathOf(const QString& databasePath);

QByteArray writeKeptWrites(const KeptWritesFile& file);
// Nothing when the bytes are not such a file, or its changes are not
// those it was written with.
std::optional<KeptWritesFile> readKeptWrites(const QByteArray& bytes);

}  // namespace platform::db
