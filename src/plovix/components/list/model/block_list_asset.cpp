/*
 * Holds the identity of the built-in block list and turns its bundled text into members. The text
 * is read by list id, then parsed line by line; a bad line costs only that line, while an id
 * without an asset throws.
 */
#include "plovix/components/list/model/block_list_asset.h"

#include "platform/logging/logger.h"

#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace plovix {

// Also the file name of the member asset, so the id and the resource name have to change together.
const QString BuiltInBlockList::id = QStringLiteral("9100000000000000001");
const QString BuiltInBlockList::title = QStringLiteral("Spam and scam accounts");
const QString BuiltInBlockList::description =
    QStringLiteral("Accounts that post spam, scams and fake giveaways");

namespace {
constexpr qsizetype kShortestLine = 8;
}

QList<BlockListMember> parseBlockListAsset(const QString& text, const platform::Logger& log) {
  QList<BlockListMember> members;
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    line.remove(u'\r');
    // Drops blank lines, such as the one after a final newline, without a warning.
    if (line.size() < kShortestLine) continue;
    const QStringList fields = line.split(QStringLiteral("##"));
    // "1234##ann##A##B" gives the name "A##B"; "1234##ann##" has an empty name and is skipped.
    if (fields.size() < 3 || fields[0].isEmpty() || fields[1].isEmpty() ||
        fields.mid(2).join(QStringLiteral("##")).isEmpty()) {
      log.warning(QStringLiteral("block list line %1 lacks a field, skipped").arg(i + 1));
      continue;
    }
    members.append({fields[0], fields[1], fields.mid(2).join(QStringLiteral("##"))});
  }
  return members;
}

QString readBlockListAsset(const QString& listId) {
  // Only the lists we ship: a list id is digits.
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  // Keeps letters, dots and slashes out of the resource path.
  if (!digits.match(listId).hasMatch())
    throw std::runtime_error("no block list asset for this list");
  QFile file(QStringLiteral(":/assets/config/") + listId);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("the block list asset is missing");
  return QString::fromUtf8(file.readAll());
}

}  // namespace plovix
