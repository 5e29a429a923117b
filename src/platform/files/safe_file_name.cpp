#include "platform/files/safe_file_name.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

constexpr qsizetype maxNameLength = 200;  // UTF-16 units
constexpr qsizetype maxNameBytes = 255;   // what file systems take, in UTF-8

// The bytes a character takes in UTF-8 (a lone surrogate is written as
// U+FFFD, three bytes).
qsizetype utf8Length(char16_t c, bool pairStart) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  return pairStart ? 4 : 3;
}

// The longest front of the name within both caps, never half a pair.
QString cut(const QString& name) {
  qsizetype bytes = 0;
  qsizetype i = 0;
  while (i < name.size()) {
    const bool pair =
        i + 1 < name.size() && name.at(i).isHighSurrogate() && name.at(i + 1).isLowSurrogate();
    const qsizetype units = pair ? 2 : 1;
    const qsizetype more = utf8Length(name.at(i).unicode(), pair);
    if (i + units > maxNameLength || bytes + more > maxNameBytes) break;
    bytes += more;
    i += units;
  }
  return name.left(i);
}

bool isDeviceName(const QString& name) {
  // Windows reads the part before the first dot, trailing spaces dropped.
  QString stem = name.left(name.indexOf(QLatin1Char('.')));
  while (stem.endsWith(QLatin1Char(' '))) stem.chop(1);
  stem = stem.toUpper();
  static const QStringList plain{QStringLiteral("CON"), QStringLiteral("PRN"),
                                 QStringLiteral("AUX"), QStringLiteral("NUL")};
  if (plain.contains(stem)) return true;
  if (stem.size() != 4 ||
      !(stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))))
    return false;
  // COM1 to COM9, and the superscript digits Windows also takes.
  const QChar digit = stem.at(3);
  return (digit >= QLatin1Char('1') && digit <= QLatin1Char('9')) || digit == QChar(0x00B9) ||
         digit == QChar(0x00B2) || digit == QChar(0x00B3);
}

// Drops what would hide the file or name a folder at the front, and what
// Windows drops silently at the end, until nothing changes.
QString trimEnds(QString name) {
  for (;;) {
    const qsizetype before = name.size();
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))) name.chop(1);
    if (name.size() == before) return name;
  }
}

bool isInside(const QString& path, const QString& folder) {
  return QFileInfo(path).absolutePath() == folder;
}

}  // namespace

QString sanitisedBaseName(const QString& name) {
  QString out;
  out.reserve(name.size());
  static const QString reserved = QStringLiteral("/\\:*?\"<>|");
  for (const QChar c : name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) continue;
    out.append(reserved.contains(c) ? QLatin1Char('_') : c);
  }
  // Until nothing changes, so that the result is its own sanitised name: the
  // cut may leave an end to trim, and the prefix of a device name must fit.
  for (;;) {
    const QString before = out;
    out = trimEnds(out);
    if (out.isEmpty()) return QStringLiteral("media");
    if (isDeviceName(out)) out.prepend(QLatin1Char('_'));
    out = cut(out);
    if (out == before) return out;
  }
}

std::optional<QString> pathInside(const QString& folder, const QString& remoteName) {
  if (folder.isEmpty()) return std::nullopt;  // never the working folder by accident
  const QFileInfo folderInfo(folder);
  const QString base = folderInfo.exists() ? folderInfo.canonicalFilePath()
                                           : QDir::cleanPath(folderInfo.absoluteFilePath());
  if (base.isEmpty()) return std::nullopt;
  const QString path = QDir::cleanPath(base + QLatin1Char('/') + sanitisedBaseName(remoteName));
  if (!isInside(path, base)) return std::nullopt;
  // An existing entry under that name must not lead elsewhere.
  const QFileInfo existing(path);
  if (existing.isSymLink() || existing.exists()) {
    const QString resolved = existing.canonicalFilePath();
    if (resolved.isEmpty() || !isInside(resolved, base)) return std::nullopt;
  }
  return path;
}

}  // namespace platform
