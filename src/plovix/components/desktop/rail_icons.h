#pragma once
// The rail's icons: glyphs of the Material Icons font.

#include <QFont>
#include <QString>

#include <vector>

namespace plovix {

enum class RailGlyph {
  home,
  search,
  compose,
  mentions,
  ownTweets,
  bookmark,
  likes,
  lists,
  downloads,
  blockList,
  muteList,
  accountCircle,
  settings
};

QString railGlyph(RailGlyph glyph);
// The icon font at `pixelSize`; loaded once from the system's font folder.
QFont materialIconFont(int pixelSize);

struct RailDestination {
  QString branchName;
  QString glyph;
  int topPadding = 0;
  int bottomPadding = 0;
  bool isUser = false;
};

// The destinations of an edition's rail, in rail order.
std::vector<RailDestination> railDestinations(bool mainEdition);

}  // namespace plovix
