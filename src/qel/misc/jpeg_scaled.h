#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace qel {

// The eighths of its size a JPEG's decoder gives for a picture of `own`
// pixels shown to cover `cover`: the fewest whose picture still covers it
// (eight, whole, when `cover` is not valid or as large as the picture).
int jpegEighthsCovering(QSize own, QSize cover);

// Decodes a JPEG straight to the eighths of its size that cover `cover`
// (whole without one), into the picture's own memory in the format the
// window draws without converting: no full-size copy, no second scaling,
// no other thread. Null when the bytes are no JPEG or break before the
// picture begins; `own`, if given, is told the picture's own size. Safe on
// any thread.
QImage decodeJpegCovering(const QByteArray& bytes, QSize cover, QSize* own = nullptr);

}  // namespace qel
