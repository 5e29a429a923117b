#pragma once
// Glyphs of the icon fonts: Material Icons by ligature name, and the two
// Font Awesome shapes that stand for the retweet and edit glyphs.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPainter;

namespace plovix {

struct IconGlyphRef {
  enum class Font { material, awesome };
  Font font = Font::material;
  QString text;  // a ligature name, or one code point
};

namespace icons {
// By its code point where the name is one the program draws, else by name.
IconGlyphRef material(const QString& name);
QStringList materialNamesByPoint();  // the names found by code point
IconGlyphRef retweet();              // the retweet arrows
IconGlyphRef edit();                 // the quote-tweet pencil
}  // namespace icons

// Loads both fonts once; false when a font file is missing.
bool loadIconFonts();
QString iconFontFamily(IconGlyphRef::Font font);

// Draws `glyph` centred in `rect` as a TweetIcon of `size` would.
void paintIconGlyph(QPainter& p, const QRect& rect, const IconGlyphRef& glyph, double size,
                    QColor color);

class TweetIcon : public QWidget {
  Q_OBJECT
 public:
  TweetIcon(IconGlyphRef glyph, double size, QColor color, QWidget* parent = nullptr);
  void setColor(QColor color);
  const IconGlyphRef& glyph() const { return glyph_; }
  QColor color() const { return color_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  IconGlyphRef glyph_;
  double size_;
  QColor color_;
};

}  // namespace plovix
