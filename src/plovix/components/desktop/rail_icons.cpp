/*
 * Supplies what a navigation rail needs to draw itself: the destinations of an edition, in order,
 * and the icon font for their glyphs. railDestinations() runs each entry's icon through
 * railGlyph(), which yields a one-character string. That string only shows as an icon when it is
 * drawn with the font from materialIconFont().
 */
#include "plovix/components/desktop/rail_icons.h"

#include <QFontDatabase>

namespace plovix {

QString railGlyph(RailGlyph glyph) {
  // Code points of the Material Icons font.
  char16_t code = 0;
  switch (glyph) {
    case RailGlyph::home:
      code = 0xe88a;
      break;
    case RailGlyph::search:
      code = 0xe8b6;
      break;
    case RailGlyph::compose:
      code = 0xe3c9;
      break;
    case RailGlyph::mentions:
      code = 0xe399;
      break;
    case RailGlyph::ownTweets:
      code = 0xef42;
      break;
    case RailGlyph::bookmark:
      code = 0xe867;
      break;
    case RailGlyph::likes:
      code = 0xe87e;
      break;
    case RailGlyph::lists:
      code = 0xe0ee;
      break;
    case RailGlyph::downloads:
      code = 0xf090;
      break;
    case RailGlyph::blockList:
      code = 0xe14b;
      break;
    case RailGlyph::muteList:
      code = 0xe04f;
      break;
    case RailGlyph::accountCircle:
      code = 0xe853;
      break;
    case RailGlyph::settings:
      code = 0xe8b8;
      break;
  }
  // Each code point above lies in the private use area below 0x10000, so a single QChar holds it.
  return QString(QChar(code));
}

QFont materialIconFont(int pixelSize) {
  // The lookup runs on the first call only and its family name is kept for later calls; the size
  // is applied afresh each time. QFontDatabase needs the application object, so the first call
  // must come after that exists.
  static const QString family = [] {
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
    const QStringList families =
        id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    // A font file that cannot be loaded gives id -1 and an empty list; the plain family name then
    // lets Qt look for an installed font.
    return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
  }();
  QFont font(family);
  font.setPixelSize(pixelSize);
  return font;
}

std::vector<RailDestination> railDestinations(bool mainEdition) {
  // Paddings default to 0, and the user flag follows from the glyph, so an entry becomes the
  // user's by using accountCircle.
  auto d = [](const char* branch, RailGlyph g, int top = 0, int bottom = 0) {
    return RailDestination{QString::fromLatin1(branch), railGlyph(g), top, bottom,
                           g == RailGlyph::accountCircle};
  };
  if (!mainEdition)
    return {d("mytweetslist", RailGlyph::ownTweets), d("mybookmark", RailGlyph::bookmark),
            d("mylikes", RailGlyph::likes), d("my", RailGlyph::accountCircle, 0, 10),
            d("mysetting", RailGlyph::settings, 0, 8)};
  return {d("home", RailGlyph::home, 50),
          d("mysearch", RailGlyph::search),
          d("compose", RailGlyph::compose),
          d("mymentions", RailGlyph::mentions),
          d("mytweetslist", RailGlyph::ownTweets),
          d("mybookmark", RailGlyph::bookmark),
          d("mylikes", RailGlyph::likes),
          d("mylist", RailGlyph::lists),
          d("mydownloadpage", RailGlyph::downloads),
          d("myblack", RailGlyph::blockList),
          d("mymutes", RailGlyph::muteList),
          d("my", RailGlyph::accountCircle, 0, 10),
          d("mysetting", RailGlyph::settings, 0, 8)};
}

}  // namespace plovix
