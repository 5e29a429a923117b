#include "plovix/components/tweet/widgets/tweet_icons.h"

#include <QFontDatabase>
#include <QPainter>

#include <cmath>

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
}  // namespace

namespace icons {
IconGlyphRef material(const QString& name) { return {IconGlyphRef::Font::material, name}; }
IconGlyphRef retweet() { return {IconGlyphRef::Font::awesome, QString(QChar(0xF079))}; }
IconGlyphRef edit() { return {IconGlyphRef::Font::awesome, QString(QChar(0xF040))}; }
}  // namespace icons

bool loadIconFonts() { return families().ok; }

QString iconFontFamily(IconGlyphRef::Font font) {
  return font == IconGlyphRef::Font::material ? families().material : families().awesome;
}

TweetIcon::TweetIcon(IconGlyphRef glyph, double size, QColor color, QWidget* parent)
    : QWidget(parent), glyph_(std::move(glyph)), size_(size), color_(color) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TweetIcon::setColor(QColor color) {
  color_ = color;
  update();
}

QSize TweetIcon::sizeHint() const {
  const int side = static_cast<int>(std::ceil(size_));
  return {side, side};
}

void paintIconGlyph(QPainter& p, const QRect& rect, const IconGlyphRef& glyph, double size,
                    QColor color) {
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont f(iconFontFamily(glyph.font));
  // Font Awesome glyphs fill more of their em box than Material ones.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(
                                 glyph.font == IconGlyphRef::Font::awesome ? size * 0.9 : size))));
  f.setStyleStrategy(QFont::PreferAntialias);
  p.setFont(f);
  p.setPen(color);
  p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, glyph.text);
  p.restore();
}

void TweetIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintIconGlyph(p, rect(), glyph_, size_, color_);
}

}  // namespace plovix
