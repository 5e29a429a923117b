#include "platform/db/kept_writes.h"

#include <QCryptographicHash>
#include <QList>

namespace platform::db {

namespace {
const QByteArray kMagic = QByteArrayLiteral("plovix kept writes 1");

std::optional<int64_t> count(const QByteArray& line) {
  bool ok = false;
  const qlonglong n = line.toLongLong(&ok);
  if (!ok || n < 0) return std::nullopt;
  return n;
}

// A damaged changeset can hold SQLite's reader of it for ever: only
// changes that are as they were written are read.
QByteArray digestOf(const QByteArray& changes) {
  return QCryptographicHash::hash(changes, QCryptographicHash::Sha256).toHex();
}
}  // namespace

QString keptWritesPathOf(const QString& databasePath) {
  return databasePath + QStringLiteral(".kept-writes");
}

QByteArray writeKeptWrites(const KeptWritesFile& file) {
  QByteArray out = kMagic + '\n';
  out += QByteArray::number(qlonglong(file.kept)) + '\n';
  out += QByteArray::number(qlonglong(file.lost)) + '\n';
  out += QByteArray::number(qsizetype(file.changes.size())) + '\n';
  out += digestOf(file.changes) + '\n';
  out += file.changes;
  return out;
}

std::optional<KeptWritesFile> readKeptWrites(const QByteArray& bytes) {
  // Five lines of head, then exactly the length it names, with the digest
  // it names.
  QList<QByteArray> head;
  qsizetype at = 0;
  while (head.size() < 5) {
    const qsizetype end = bytes.indexOf('\n', at);
    if (end < 0) return std::nullopt;
    head.append(bytes.mid(at, end - at));
    at = end + 1;
  }
  if (head[0] != kMagic) return std::nullopt;
  const auto kept = count(head[1]);
  const auto lost = count(head[2]);
  const auto size = count(head[3]);
  if (!kept || !lost || !size || *size != bytes.size() - at) return std::nullopt;
  KeptWritesFile file{*kept, *lost, bytes.mid(at)};
  if (digestOf(file.changes) != head[4]) return std::nullopt;
  return file;
}

}  // namespace platform::db
