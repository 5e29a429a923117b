#pragma once
// Qt's raster painter hands a fill of more than about a hundred rows to the
// process's worker threads and waits for them; on a busy machine that wait
// costs frames while scrolling. Painting a tall area in bands of fewer rows
// keeps the work on the calling thread.

#include <QPainter>
#include <QRect>

#include <algorithm>

namespace qel {

inline constexpr int kPaintBandRows = 64;

// Calls `paint` once per band of `area`, the painter clipped to that band.
template <class Paint>
void paintInBands(QPainter& p, const QRect& area, Paint&& paint) {
  for (int top = area.top(); top <= area.bottom(); top += kPaintBandRows) {
    const QRect band(area.left(), top, area.width(),
                     std::min(kPaintBandRows, area.bottom() + 1 - top));
    p.save();
    p.setClipRect(band, Qt::IntersectClip);
    paint(band);
    p.restore();
  }
}

// Fills `area` with `brush` band by band.
inline void fillInBands(QPainter& p, const QRect& area, const QBrush& brush) {
  paintInBands(p, area, [&](const QRect& band) { p.fillRect(band, brush); });
}

}  // namespace qel
