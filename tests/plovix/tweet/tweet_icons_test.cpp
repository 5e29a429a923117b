// Icon glyphs draw as drawing their names or characters as text did.

#include "plovix/components/tweet/widgets/tweet_icons.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace plovix;

namespace {

// `draw` on a white square of `side` pixels.
template <typename Draw>
QImage drawn(int side, Draw draw) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    draw(p, image.rect());
  }
  return image;
}

}  // namespace

// Each name found by its code point draws the very pixels its ligature did,
// and so do the Font Awesome characters; a name the program does not know
// is still drawn by its ligature.
TEST(TweetIcons, NamesDrawAsTheirLigatures) {
  if (!loadIconFonts()) GTEST_SKIP() << "icon fonts not installed";
  const QStringList byPoint = icons::materialNamesByPoint();
  ASSERT_TRUE(byPoint.contains("favorite"));
  struct Case {
    IconGlyphRef glyph;
    QString drawnBefore;  // what drawText was given
    bool onePoint;
  };
  std::vector<Case> cases;
  for (const auto& name : byPoint) cases.push_back({icons::material(name), name, true});
  cases.push_back({icons::material("home"), "home", false});
  cases.push_back({icons::retweet(), QString(QChar(0xF079)), true});
  cases.push_back({icons::edit(), QString(QChar(0xF040)), true});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drawnBefore.toStdString());
    EXPECT_EQ(c.glyph.text.size() == 1, c.onePoint);
    const bool awesome = c.glyph.font == IconGlyphRef::Font::awesome;
    for (const double size : {14.0, 18.0, 20.0, 26.0}) {
      SCOPED_TRACE(size);
      const int side = static_cast<int>(size) + 6;
      const QImage now = drawn(side, [&](QPainter& p, const QRect& r) {
        paintIconGlyph(p, r, c.glyph, size, QColor(40, 90, 200));
      });
      const QImage before = drawn(side, [&](QPainter& p, const QRect& r) {
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont f(iconFontFamily(c.glyph.font));
        f.setPixelSize(static_cast<int>(std::lround(awesome ? size * 0.9 : size)));
        f.setStyleStrategy(QFont::PreferAntialias);
        p.setFont(f);
        p.setPen(QColor(40, 90, 200));
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, c.drawnBefore);
      });
      EXPECT_EQ(now, before);
      EXPECT_NE(now, drawn(side, [](QPainter&, const QRect&) {}));  // something was drawn
    }
  }
}
