/*
 * Draws one of a fixed set of glyphs, laid out on a 24 by 24 grid and scaled to the widget's
 * extent. The setters store a value and ask for a repaint, or for a new layout where the size
 * changes. With no colour given, the palette's WindowText is used, so a parent control recolours
 * the icon through its palette.
 */
#include "qel/widgets/qel_icon.h"

#include "qel/theme/theme_scope.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qel {

QelIcon::QelIcon(IconGlyph glyph, QWidget* parent) : QWidget(parent), glyph_(glyph) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QelIcon::setMirrorInRtl(bool mirror) {
  mirrorInRtl_ = mirror;
  update();
}

// Shifts the drawing inside the widget, in widget pixels whatever the icon size; the widget itself
// stays put.
void QelIcon::setOffset(double dx, double dy) {
  dx_ = dx;
  dy_ = dy;
  update();
}

void QelIcon::setColor(std::optional<Argb> color) {
  color_ = color;
  update();
}

void QelIcon::setIconSize(std::optional<double> size) {
  size_ = size;
  updateGeometry();
}

void QelIcon::setTurns(double turns) {
  turns_ = turns;
  update();
}

// Rounded to a whole pixel and at least 1: 23.6 gives 24, 0.3 gives 1.
int QelIcon::extent() const {
  const double s = size_.value_or(themeOf(this).iconTheme.size.value_or(24));
  return std::max(1, static_cast<int>(std::lround(s)));
}

QSize QelIcon::sizeHint() const { return {extent(), extent()}; }

bool QelIcon::event(QEvent* e) {
  // A new parent may bring another theme and with it another icon size.
  if (e->type() == themeChangeEventType() || e->type() == QEvent::ParentChange) updateGeometry();
  return QWidget::event(e);
}

void QelIcon::paintEvent(QPaintEvent*) {
  const ThemeData& theme = themeOf(this);
  // A colour set on the widget's palette by a control (dimmed, on-primary)
  // wins over the icon theme's.
  Argb color = color_.value_or(palette().color(QPalette::WindowText).rgba());
  // The theme's opacity multiplies the colour's own: 0.5 of 0.5 leaves 0.25. A colour given by
  // setColor is left as it is.
  if (const auto o = theme.iconTheme.opacity; o && !color_)
    color = withOpacity(color, opacityOf(color) * *o);

  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = extent();
  p.translate((width() - s) / 2.0 + dx_, (height() - s) / 2.0 + dy_);
  // Points pass through these transforms from the last to the first: grid centre to the origin,
  // scale, mirror, turn, then out to the middle of the widget. At extent 48 the grid point (6, 6)
  // becomes (-6, -6), then (-12, -12), and lands at (12, 12) in the icon's square. Mirroring
  // before turning keeps positive turns clockwise in both layout directions.
  p.translate(s / 2, s / 2);
  if (turns_ != 0) p.rotate(turns_ * 360.0);
  if (mirrorInRtl_ && layoutDirection() == Qt::RightToLeft) p.scale(-1, 1);
  p.scale(s / 24.0, s / 24.0);
  p.translate(-12, -12);

  // The width is in grid units and scales along: 4.4 pixels at extent 48.
  QPen pen(QColor::fromRgba(color), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  switch (glyph_) {
    case IconGlyph::clear:
      path.moveTo(6, 6);
      path.lineTo(18, 18);
      path.moveTo(18, 6);
      path.lineTo(6, 18);
      break;
    case IconGlyph::chevronBack:
      path.moveTo(15, 4);
      path.lineTo(7, 12);
      path.lineTo(15, 20);
      break;
    case IconGlyph::chevronDown:
      path.moveTo(4, 9);
      path.lineTo(12, 17);
      path.lineTo(20, 9);
      break;
    case IconGlyph::add:
      path.moveTo(12, 4);
      path.lineTo(12, 20);
      path.moveTo(4, 12);
      path.lineTo(20, 12);
      break;
    case IconGlyph::check:
      path.moveTo(4, 12);
      path.lineTo(10, 18);
      path.lineTo(20, 6);
      break;
    case IconGlyph::moreVert:
      // Filled dots instead of a stroked path, hence the return before the shared drawPath.
      p.setPen(Qt::NoPen);
      p.setBrush(QColor::fromRgba(color));
      for (const double y : {5.0, 12.0, 19.0}) p.drawEllipse(QPointF(12, y), 2, 2);
      return;
  }
  p.drawPath(path);
}

}  // namespace qel
