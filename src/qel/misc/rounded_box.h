#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

#include <optional>

namespace qel {

// Paints a rounded box (a card, a floating bar) without large antialiased
// fills: the corners and edges come from a small picture drawn once per look,
// the middle is filled plainly, so the painter's worker threads stay out of
// every frame. Without a border the box is the filled rounded rectangle.
void paintRoundedBox(QPainter& p, const QRect& r, const QRect& exposed, const QColor& fill,
                     std::optional<QColor> border, double radius, double ratio);

}  // namespace qel
