/*
 * Draws single icons from two font files. A name or code point is wrapped in a glyph reference,
 * and one paint function, which the icon widget also uses, centres that glyph in a rectangle.
 * Names found in the table become a code point and are drawn from the font's character map; other
 * names go through ordinary text drawing, where the font's ligatures turn them into a shape. The
 * fonts are loaded on the first request for a family name.
 */
#include "plovix/components/tweet/widgets/tweet_icons.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

namespace plovix {

namespace {
const char* const kMaterialFile =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
const char* const kAwesomeFile = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

struct Families {
  QString material = QStringLiteral("Material Icons");
  QString awesome = QStringLiteral("FontAwesome");
  bool ok = false;
};

// The static's initialiser runs once, on the first call, and needs Qt's application object to
// exist by then. addApplicationFont() returns -1 on failure; the default family name then stays,
// which still works where the system has that font installed. ok needs both files, so it can be
// false while one font is usable.
const Families& families() {
  static const Families f = [] {
    Families out;
    const int m = QFontDatabase::addApplicationFont(QString::fromLatin1(kMaterialFile));
    const int a = QFontDatabase::addApplicationFont(QString::fromLatin1(kAwesomeFile));
    if (m >= 0 && !QFontDatabase::applicationFontFamilies(m).isEmpty())
      out.material = QFontDatabase::applicationFontFamilies(m).front();
    if (a >= 0 && !QFontDatabase::applicationFontFamilies(a).isEmpty())
      out.awesome = QFontDatabase::applicationFontFamilies(a).front();
    out.ok = m >= 0 && a >= 0;
    return out;
  }();
  return f;
}

// The code points of the Material names the program draws. A glyph drawn
// by its code point needs no shaping; a name is a ligature, and shaping
// one copies the font's 60 KB substitution table for each size drawn.
struct NamedPoint {
  const char* name;
  // One UTF-16 unit, so the string made from it has size 1, which is what isOnePoint() looks for.
  char16_t point;
};
constexpr NamedPoint kMaterialPoints[] = {
    {"alternate_email", 0xE0E6},
    {"android", 0xE859},
    {"arrow_back", 0xE5C4},
    {"arrow_forward", 0xE5C8},
    {"auto_awesome", 0xE65F},
    {"bookmark", 0xE866},
    {"bookmark_border", 0xE867},
    {"brightness_6", 0xE3AB},
    {"chat_bubble_outline", 0xE0CB},
    {"close", 0xE5CD},
    {"computer", 0xE30A},
    {"content_copy", 0xE14D},
    {"date_range", 0xE916},
    {"delete", 0xE872},
    {"desktop_windows", 0xE30C},
    {"done", 0xE876},
    {"download", 0xF090},
    {"error", 0xE000},
    {"favorite", 0xE87D},
    {"favorite_border", 0xE87E},
    {"file_download", 0xE2C4},
    {"filter_list", 0xE152},
    {"flag", 0xE153},
    {"format_quote", 0xE244},
    {"group", 0xE7EF},
    {"image", 0xE3F4},
    {"info", 0xE88E},
    {"insert_drive_file", 0xE24D},
    {"insights", 0xF092},
    {"laptop_mac", 0xE320},
    {"lock", 0xE897},
    {"menu", 0xE5D2},
    {"menu_book", 0xEA19},
    {"more_vert", 0xE5D4},
    {"open_in_browser", 0xE89D},
    {"pause", 0xE034},
    {"phone_iphone", 0xE325},
    {"photo", 0xE410},
    {"play_arrow", 0xE037},
    {"push_pin", 0xF10D},
    {"refresh", 0xE5D5},
    {"repeat", 0xE040},
    {"replay", 0xE042},
    {"reply", 0xE15E},
    {"search", 0xE8B6},
    {"send", 0xE163},
    {"share", 0xE80D},
    {"subdirectory_arrow_right", 0xE5DA},
    {"title", 0xE264},
    {"translate", 0xE8E2},
    {"verified", 0xEF76},
    {"volume_off", 0xE04F},
    {"warning", 0xE002},
};

// material() finds names by binary search, so an entry out of order could go unfound; this stops
// the build instead. A prefix sorts first: "bookmark" before "bookmark_border".
static_assert(std::is_sorted(std::begin(kMaterialPoints), std::end(kMaterialPoints),
                             [](const NamedPoint& a, const NamedPoint& b) {
                               return std::string_view(a.name) < std::string_view(b.name);
                             }));

bool isOnePoint(const QString& text) { return text.size() == 1; }
}  // namespace

namespace icons {
// The search gives the first name not below the one asked for, so equality still has to be
// checked. "reply" lands on its own entry and yields 0xE15E; "star" lands on
// "subdirectory_arrow_right", does not match and is passed on as text.
IconGlyphRef material(const QString& name) {
  const auto* end = std::end(kMaterialPoints);
  const auto* it = std::lower_bound(
      std::begin(kMaterialPoints), end, name,
      [](const NamedPoint& p, const QString& n) { return QLatin1StringView(p.name) < n; });
  if (it != end && QLatin1StringView(it->name) == name)
    return {IconGlyphRef::Font::material, QString(QChar(it->point))};
  return {IconGlyphRef::Font::material, name};
}
// The names come in table order, which is alphabetical, not by number.
QStringList materialNamesByPoint() {
  QStringList out;
  for (const NamedPoint& p : kMaterialPoints) out.append(QLatin1StringView(p.name));
  return out;
}
IconGlyphRef retweet() { return {IconGlyphRef::Font::awesome, QString(QChar(0xF079))}; }
IconGlyphRef edit() { return {IconGlyphRef::Font::awesome, QString(QChar(0xF040))}; }
}  // namespace icons

bool loadIconFonts() { return families().ok; }

QString iconFontFamily(IconGlyphRef::Font font) {
  return font == IconGlyphRef::Font::material ? families().material : families().awesome;
}

TweetIcon::TweetIcon(IconGlyphRef glyph, double size, QColor color, QWidget* parent)
    : QWidget(parent), glyph_(std::move(glyph)), size_(size), color_(color) {
  // Clicks pass through to the widget beneath, so an icon placed on a button does not swallow
  // them.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TweetIcon::setColor(QColor color) {
  color_ = color;
  update();
}

QSize TweetIcon::sizeHint() const {
  // Rounded up so that a fractional size is not cut off: 17.5 gives 18.
  const int side = static_cast<int>(std::ceil(size_));
  return {side, side};
}

void paintIconGlyph(QPainter& p, const QRect& rect, const IconGlyphRef& glyph, double size,
                    QColor color) {
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing);
  // At size 22 a Material glyph is set at 22 px and a Font Awesome one at 20, rounded from 19.8.
  // The floor of 1 matters for tiny sizes, as Qt rejects a pixel size of zero.
  QFont f(iconFontFamily(glyph.font));
  // Font Awesome glyphs fill more of their em box than Material ones.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(
                                 glyph.font == IconGlyphRef::Font::awesome ? size * 0.9 : size))));
  f.setStyleStrategy(QFont::PreferAntialias);
  p.setPen(color);
  if (isOnePoint(glyph.text)) {
    // Its glyph straight from the character map, placed as a centred line
    // of text would place it: no shaping.
    const QRawFont raw = QRawFont::fromFont(f);
    quint32 index = 0;
    int count = 1;
    // Index 0 is the font's missing-glyph slot. In that case, or without a usable raw font,
    // control falls through to drawText() below, which can take the character from another font.
    if (raw.isValid() && raw.glyphIndexesForChars(glyph.text.constData(), 1, &index, &count) &&
        index != 0) {
      QPointF advance;
      raw.advancesForGlyphIndexes(&index, &advance, 1);
      const QFontMetricsF metrics(f);
      // A glyph run is placed by its baseline, not its top edge. In a 30 by 30 rect at the origin,
      // with advance 20, ascent 20 and descent 4, x is 5 and y is 3 + 20 = 23.
      const QPointF at(
          rect.x() + (rect.width() - advance.x()) / 2,
          rect.y() + (rect.height() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent());
      QGlyphRun run;
      run.setRawFont(raw);
      run.setGlyphIndexes({index});
      run.setPositions({QPointF(0, 0)});
      p.drawGlyphRun(at, run);
      p.restore();
      return;
    }
  }
  p.setFont(f);
  p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, glyph.text);
  p.restore();
}

void TweetIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintIconGlyph(p, rect(), glyph_, size_, color_);
}

}  // namespace plovix
