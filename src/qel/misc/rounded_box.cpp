/*
 * Paints a rounded box from a small cached picture instead of drawing its curves each time. The
 * picture, just large enough for four corners and a middle row and column, is drawn once and kept
 * in QPixmapCache. Painting copies its corners, stretches its middle into the edges and fills the
 * centre with the plain colour, leaving out what lies outside the exposed area. Boxes too small
 * for this are drawn directly.
 */
#include "qel/misc/rounded_box.h"

#include "qel/misc/paint_bands.h"

#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

QPixmap boxFrame(const QColor& fill, std::optional<QColor> border, double radius, double ratio) {
  // One past the rounded-up radius, so the frame's middle row and column hold only straight edge
  // and stretch cleanly: radius 8 gives corner 9, side 19, middle index 9. paintRoundedBox cuts by
  // the same formula; change both together.
  const int corner = static_cast<int>(std::ceil(radius)) + 1;
  // Every input that changes the pixels is in the key, or boxes would share a wrong picture.
  const QString key = QStringLiteral("qel_box_%1_%2_%3_%4")
                          .arg(fill.rgba(), 0, 16)
                          .arg(border ? QString::number(border->rgba(), 16) : QStringLiteral("-"))
                          .arg(radius)
                          .arg(ratio);
  QPixmap frame;
  if (QPixmapCache::find(key, &frame)) return frame;
  const int side = 2 * corner + 1;
  frame = QPixmap(QSize(side, side) * ratio);
  frame.setDevicePixelRatio(ratio);
  frame.fill(Qt::transparent);
  QPainter p(&frame);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(fill);
  if (border) {
    p.setPen(QPen(*border, 1));
    // Half a pixel in, so the one-wide pen stays inside the frame.
    p.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), radius, radius);
  } else {
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, side, side), radius, radius);
  }
  p.end();
  QPixmapCache::insert(key, frame);
  return frame;
}

}  // namespace

void paintRoundedBox(QPainter& p, const QRect& r, const QRect& exposed, const QColor& fill,
                     std::optional<QColor> border, double radius, double ratio) {
  const int c = static_cast<int>(std::ceil(radius)) + 1;
  if (r.width() < 2 * c + 1 || r.height() < 2 * c + 1) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fill);
    if (border) {
      p.setPen(QPen(*border, 1));
      p.drawRoundedRect(QRectF(r), radius, radius);
    } else {
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(QRectF(r), radius, radius);
    }
    p.restore();
    return;
  }
  const QPixmap frame = boxFrame(fill, border, radius, ratio);
  const int midW = r.width() - 2 * c, midH = r.height() - 2 * c;
  // QRect's right() and bottom() are the last pixels inside, hence the + 1.
  const int x0 = r.left(), x1 = r.left() + c, x2 = r.right() + 1 - c;
  const int y0 = r.top(), y1 = r.top() + c, y2 = r.bottom() + 1 - c;
  // A stretched piece is drawn band by band: a tall one would otherwise go
  // to the painter's worker threads.
  auto piece = [&](int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
    const double k = frame.devicePixelRatio();
    // The source rectangle counts the pixmap's device pixels, the target logical ones.
    const QRectF source(sx * k, sy * k, sw * k, sh * k);
    for (int top = y; top < y + h; top += kPaintBandRows) {
      const QRect band(x, top, w, std::min(kPaintBandRows, y + h - top));
      if (band.intersects(exposed)) p.drawPixmap(QRectF(band), frame, source);
    }
  };
  // Corners, then edges stretched from the picture's middle row and column.
  piece(x0, y0, c, c, 0, 0, c, c);
  piece(x2, y0, c, c, c + 1, 0, c, c);
  piece(x0, y2, c, c, 0, c + 1, c, c);
  piece(x2, y2, c, c, c + 1, c + 1, c, c);
  piece(x1, y0, midW, c, c, 0, 1, c);
  piece(x1, y2, midW, c, c, c + 1, 1, c);
  piece(x0, y1, c, midH, 0, c, c, 1);
  piece(x2, y1, c, midH, c + 1, c, c, 1);
  fillInBands(p, QRect(x1, y1, midW, midH).intersected(exposed), fill);
}

}  // namespace qel
