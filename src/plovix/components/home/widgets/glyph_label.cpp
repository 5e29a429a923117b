#include "plovix/components/home/widgets/glyph_label.h"

#include "plovix/components/desktop/rail_icons.h"
#include "qel/theme/theme_scope.h"

#include <QPainter>

namespace plovix {

namespace {
int iconSize(const QWidget* w) {
  return static_cast<int>(qel::themeOf(w).iconTheme.size.value_or(24));
}
}  // namespace

GlyphLabel::GlyphLabel(QString glyph, std::optional<qel::Argb> color, double turns, QWidget* parent)
    : QWidget(parent), glyph_(std::move(glyph)), color_(color), turns_(turns) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize GlyphLabel::sizeHint() const { return {iconSize(this), iconSize(this)}; }

void GlyphLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const qel::Argb color =
      color_ ? *color_
             : qel::themeOf(this).iconTheme.color.value_or(palette().text().color().rgba());
  p.setPen(qel::toQColor(color));
  p.setFont(materialIconFont(iconSize(this)));
  p.translate(width() / 2.0, height() / 2.0);
  p.rotate(360.0 * turns_);
  const QRectF box(-width() / 2.0, -height() / 2.0, width(), height());
  p.drawText(box, Qt::AlignCenter, glyph_);
}

}  // namespace plovix
