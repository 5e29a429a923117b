/*
 * Turns the icon text of a tab entry into a glyph and paints it centred in a square. The text is
 * either a single character, drawn as it stands, or a key looked up in a table; anything else
 * becomes a circle. Each glyph says whether it needs the icon font, and `paintEvent` picks font
 * and size from that. The side of the square comes from the theme whenever it is needed, and the
 * setters only ask for a repaint.
 */
#include "plovix/components/home/widgets/home_tab_entry_icon.h"

#include "plovix/components/desktop/rail_icons.h"
#include "plovix/components/home/model/home_tab_entry.h"
#include "plovix/components/home/widgets/glyph_label.h"
#include "qel/theme/theme_scope.h"

#include <QHash>
#include <QPainter>

namespace plovix {

namespace {

// The flag decides the font in `paintEvent`: true means the Material icon font, whose codes show
// nothing useful in a text font, and false the widget's own font. Either way the code has to fit
// one UTF-16 unit.
HomeTabGlyph icon(char16_t code) { return {QString(QChar(code)), true}; }
HomeTabGlyph symbol(char16_t code) { return {QString(QChar(code)), false}; }

// Material Icons stand in for the outline set; the suits, the double note,
// the rouble and the division sign are ordinary symbols.
const QHash<QString, HomeTabGlyph>& mainGlyphs() {
  // Built on the first call and shared from then on. The keys are longer than one character, as
  // `glyph` would take a shorter one for a character to draw. Renaming a key makes entries that
  // hold the old one fall back to the circle, and "circle" itself has to stay, because `glyph`
  // relies on finding it.
  static const QHash<QString, HomeTabGlyph> glyphs{{"home", icon(0xe88a)},
                                                   {"photo", icon(0xe410)},
                                                   {"at", icon(0xe0e6)},
                                                   {"following", icon(0xe7fb)},
                                                   {"search", icon(0xe8b6)},
                                                   {"suit_club", symbol(0x2663)},
                                                   {"suit_diamond", symbol(0x2666)},
                                                   {"suit_heart", symbol(0x2665)},
                                                   {"suit_spade", symbol(0x2660)},
                                                   {"cloud", icon(0xe2c2)},
                                                   {"drop", icon(0xe798)},
                                                   {"hurricane", icon(0xebd5)},
                                                   {"moon", icon(0xe51c)},
                                                   {"snow", icon(0xeb3b)},
                                                   {"sun_max", icon(0xe1ac)},
                                                   {"umbrella", icon(0xeb3e)},
                                                   {"wind", icon(0xefd8)},
                                                   {"compass", icon(0xe87a)},
                                                   {"exclamationmark", icon(0xe645)},
                                                   {"flag", icon(0xe153)},
                                                   {"flame", icon(0xef55)},
                                                   {"gift", icon(0xe8f6)},
                                                   {"hammer", icon(0xea59)},
                                                   {"hand_thumbsup", icon(0xe8dc)},
                                                   {"headphones", icon(0xf01f)},
                                                   {"hourglass", icon(0xe88b)},
                                                   {"lightbulb", icon(0xe90f)},
                                                   {"mic", icon(0xe02a)},
                                                   {"music_note", icon(0xe405)},
                                                   {"music_note_2", symbol(0x266b)},
                                                   {"question", icon(0xe8fd)},
                                                   {"scissors", icon(0xe14e)},
                                                   {"sparkles", icon(0xe65f)},
                                                   {"waveform", icon(0xe1b8)},
                                                   {"zzz", icon(0xe046)},
                                                   {"money_dollar", icon(0xe227)},
                                                   {"money_euro", icon(0xea15)},
                                                   {"money_pound", icon(0xeaf1)},
                                                   {"money_rubl", symbol(0x20bd)},
                                                   {"money_yen", icon(0xeafb)},
                                                   {"add", icon(0xe145)},
                                                   {"divide", symbol(0x00f7)},
                                                   {"minus", icon(0xe15b)},
                                                   {"circle", icon(0xe836)},
                                                   {"hexagon", icon(0xeb39)},
                                                   {"square", icon(0xe3c6)},
                                                   {"triangle", icon(0xe86b)}};
  return glyphs;
}

}  // namespace

std::optional<HomeTabGlyph> homeTabGlyph(const QString& key, HomeTabIconEdition edition) {
  // These three keys exist for the `zul` edition alone; its other keys go on to the shared table.
  // In the main edition the same three find nothing, so the caller gets no glyph.
  if (edition == HomeTabIconEdition::zul) {
    if (key == QLatin1String("bookMarks")) return icon(0xe867);
    if (key == QLatin1String("myTweets")) return icon(0xef42);
    if (key == QLatin1String("favorites")) return icon(0xe87e);
  }
  const auto it = mainGlyphs().find(key);
  if (it == mainGlyphs().end()) return std::nullopt;
  return *it;
}

// Tells a character from a table key: "home" differs from its first code point and is a key, while
// "h" is a character. An emoji of two UTF-16 units but one code point passes too, which comparing
// the length with 1 would miss. A missing or empty icon is no character.
bool isCharacterIcon(const std::optional<QString>& icon) {
  // One code point, so a list named by an emoji shows that emoji.
  return icon && !icon->isEmpty() && firstCodePoint(*icon) == *icon;
}

HomeTabEntryIcon::HomeTabEntryIcon(std::optional<QString> icon,
                                   std::optional<qel::ThemeColor> color, HomeTabIconEdition edition,
                                   QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), color_(std::move(color)), edition_(edition) {
  // The icon sits inside buttons, so clicks have to pass through it to the button below.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void HomeTabEntryIcon::setIcon(std::optional<QString> icon) {
  icon_ = std::move(icon);
  update();
}

void HomeTabEntryIcon::setColor(std::optional<qel::ThemeColor> color) {
  color_ = std::move(color);
  update();
}

// A character is tried first, then the key, then the circle. The last lookup can be dereferenced
// without a test because "circle" is in the shared table, which is searched for both editions.
HomeTabGlyph HomeTabEntryIcon::glyph() const {
  if (isCharacterIcon(icon_)) return {*icon_, false};
  if (icon_)
    if (auto g = homeTabGlyph(*icon_, edition_)) return *g;
  return *homeTabGlyph(QStringLiteral("circle"), edition_);
}

// The theme's icon size, or 24 when it sets none. The size hint and the painting both use it, so
// the space asked for and the square drawn agree.
int HomeTabEntryIcon::extent() const {
  return static_cast<int>(qel::themeOf(this).iconTheme.size.value_or(24));
}

QSize HomeTabEntryIcon::sizeHint() const { return {extent(), extent()}; }

void HomeTabEntryIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The colour is resolved at each paint, so a colour given as a theme role follows the current
  // theme. Without a colour of its own, the icon takes the one of its surroundings.
  const qel::Argb color = color_ ? color_->resolve(this) : ambientIconColor(this);
  p.setPen(qel::toQColor(color));
  const int side = extent();
  // Centres the square in a widget that may be larger: with a side of 24 in 40 by 30, it starts at
  // (8, 3). The clip cuts off a glyph that is wider than the square.
  const QRect box((width() - side) / 2, (height() - side) / 2, side, side);
  p.setClipRect(box);
  const HomeTabGlyph g = glyph();
  QFont font = g.iconFont ? materialIconFont(side) : this->font();
  // A character is drawn at a fixed 15 pixels whatever the theme's size is, while a symbol from
  // the table fills the side: with a side of 24, "A" gets 15 and "suit_heart" 24. Characters have
  // to be tested first, since their glyphs are not from the icon font either.
  if (isCharacterIcon(icon_)) {
    font.setPixelSize(15);
  } else if (!g.iconFont) {
    font.setPixelSize(side);
  }
  p.setFont(font);
  p.drawText(box, Qt::AlignCenter, g.text);
}

}  // namespace plovix
