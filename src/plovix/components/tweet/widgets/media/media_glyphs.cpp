/*
 * Draws icon-font characters and the round button that shows one. A glyph's value is its code
 * point in the font: glyphRef picks the font and text, glyphFont makes a sized font from it, and
 * paintGlyph centres the character in a box. GlyphButton paints itself through paintGlyph.
 */
#include "plovix/components/tweet/widgets/media/media_glyphs.h"

#include <QPainter>

#include <cmath>

namespace plovix {

// Fonts are loaded before the family is looked up. The size is truncated and held at 1 or more,
// since QFont rejects a pixel size of zero; NoFontMerging keeps Qt from taking an absent glyph
// from another font.
QFont glyphFont(MediaGlyph glyph, double pixelSize) {
  loadIconFonts();
  QFont font(iconFontFamily(glyphRef(glyph).font));
  font.setPixelSize(std::max(1, static_cast<int>(pixelSize)));
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

void paintGlyph(QPainter& p, MediaGlyph glyph, const QRectF& box, const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(glyphFont(glyph, std::min(box.width(), box.height())));
  p.setPen(color);
  p.drawText(box, Qt::AlignCenter, QString(QChar(static_cast<char16_t>(glyph))));
  p.restore();
}

IconGlyphRef glyphRef(MediaGlyph glyph) {
  return {
      glyph == MediaGlyph::eyeSlash ? IconGlyphRef::Font::awesome : IconGlyphRef::Font::material,
      QString(QChar(static_cast<char16_t>(glyph)))};
}

GlyphButton::GlyphButton(MediaGlyph glyph, std::function<void()> onTap, double iconSize,
                         QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), iconSize_(iconSize) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
}

void GlyphButton::setGlyph(MediaGlyph glyph) {
  if (glyph_ == glyph) return;
  glyph_ = glyph;
  update();
}

// The 8 pixels that paintEvent trims from each side are added here: an icon size of 24 gives a 40
// pixel button and a 24 pixel glyph box.
QSize GlyphButton::sizeHint() const {
  const int side = static_cast<int>(std::ceil(iconSize_)) + 16;
  return {side, side};
}

void GlyphButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (underMouse() || isDown()) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, isDown() ? 60 : 30));
    p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
  }
  const QRectF box = QRectF(rect()).adjusted(8, 8, -8, -8);
  paintGlyph(p, glyph_, box, Qt::white);
}

}  // namespace plovix
