#pragma once
// The built-in block list and the reading of its member asset: one member a
// line, "id##screen_name##name".

#include <QList>
#include <QString>

namespace platform {
class Logger;
}

namespace plovix {

struct BlockListMember {
  QString id;
  QString screenName;
  QString name;
  bool operator==(const BlockListMember&) const = default;
};

// The one subscription list shipped with the app.
struct BuiltInBlockList {
  static const QString id;
  static const QString title;
  static const QString description;
};

// The members in asset order. "\r" is stripped; a line of 7 characters or
// fewer is skipped; a longer line without all three fields is skipped with
// a warning naming its line number. A name may itself hold "##".
QList<BlockListMember> parseBlockListAsset(const QString& text, const platform::Logger& log);

// The asset of a list shipped with the app, "assets/config/" followed by the
// list's id; throws std::runtime_error when there is none.
QString readBlockListAsset(const QString& listId);

}  // namespace plovix
