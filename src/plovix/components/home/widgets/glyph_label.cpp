/*
 * Paints one glyph centred in a box whose side is the theme's icon size, or 24 when the theme sets
 * none. Size and colour are looked up anew at each paint. A label without its own colour falls
 * back to the ambient one.
 */
#include "plovix/components/home/widgets/glyph_label.h"

#include "plovix/components/desktop/rail_icons.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/tab_bar.h"

#include <QPainter>

namespace plovix {

namespace {
int iconSize(const QWidget* w) {
  return static_cast<int>(qel::themeOf(w).iconTheme.size.value_or(24));
}
}  // namespace

qel::Argb ambientIconColor(const QWidget* widget) {
  // The search starts at the parent, and the nearest tab wins over the theme.
  for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
    if (auto* tab = qobject_cast<const qel::VelkoTab*>(w)) return tab->colors().foreground;
  return qel::themeOf(widget).iconTheme.color.value_or(widget->palette().text().color().rgba());
}

GlyphLabel::GlyphLabel(QString glyph, std::optional<qel::ThemeColor> color, double turns,
                       QWidget* parent)
    : QWidget(parent), glyph_(std::move(glyph)), color_(std::move(color)), turns_(turns) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize GlyphLabel::sizeHint() const { return {iconSize(this), iconSize(this)}; }

void GlyphLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const qel::Argb color = color_ ? color_->resolve(this) : ambientIconColor(this);
  p.setPen(qel::toQColor(color));
  p.setFont(materialIconFont(iconSize(this)));
  // With the origin at the centre the glyph turns in place; 0.25 turns is 90 degrees clockwise.
  p.translate(width() / 2.0, height() / 2.0);
  p.rotate(360.0 * turns_);
  const QRectF box(-width() / 2.0, -height() / 2.0, width(), height());
  p.drawText(box, Qt::AlignCenter, glyph_);
}

}  // namespace plovix
