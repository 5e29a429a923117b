#include "qel/misc/jpeg_scaled.h"

#include <QImageReader>

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

namespace qel {

int jpegEighthsCovering(QSize own, QSize cover) {
  if (!cover.isValid() || cover.isEmpty() || own.isEmpty()) return 8;
  // The decoder rounds each side of its scaled picture up.
  for (int eighths = 1; eighths < 8; ++eighths)
    if ((qint64(own.width()) * eighths + 7) / 8 >= cover.width() &&
        (qint64(own.height()) * eighths + 7) / 8 >= cover.height())
      return eighths;
  return 8;
}

namespace {

struct Errors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void fail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1);
}

// Warnings (a picture cut short is drawn grey below its end) say nothing
// to the user.
void quiet(j_common_ptr) {}

// Everything the decode changes lives here, out of the frame that a
// failure jumps back to.
struct Decode {
  jpeg_decompress_struct info{};
  Errors errors{};
  bool made = false;
  QImage image;
};

// Rows of inverted CMYK (as Adobe writes it, and Qt's reader reads it)
// made RGB in place: four bytes a pixel either way.
void cmykToRgb32(uchar* row, int width) {
  auto* out = reinterpret_cast<QRgb*>(row);
  for (int x = 0; x < width; ++x) {
    const uchar* p = row + 4 * x;
    const int k = p[3];
    out[x] = qRgb(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
  }
}

bool run(Decode& d, const QByteArray& bytes, QSize cover, QSize* own) {
  if (setjmp(d.errors.jump)) return false;
  jpeg_create_decompress(&d.info);
  d.made = true;
  jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
  const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  // Four bytes a pixel in the order of the window's RGB32: written as they
  // are decoded, with no conversion after.
  d.info.out_color_space =
      cmyk ? JCS_CMYK : (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB);
  const QSize whole(static_cast<int>(d.info.image_width), static_cast<int>(d.info.image_height));
  if (own) *own = whole;
  d.info.scale_num = jpegEighthsCovering(whole, cover);
  d.info.scale_denom = 8;
  jpeg_calc_output_dimensions(&d.info);
  const QSize size(static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height));
  // The bound Qt's own readers keep to.
  const qint64 limitMiB = QImageReader::allocationLimit();
  if (size.isEmpty() || (limitMiB > 0 && qint64(size.width()) * size.height() * 4 > limitMiB << 20))
    return false;
  d.image = QImage(size, QImage::Format_RGB32);
  if (d.image.isNull()) return false;
  jpeg_start_decompress(&d.info);
  while (d.info.output_scanline < d.info.output_height) {
    uchar* line = d.image.scanLine(static_cast<int>(d.info.output_scanline));
    JSAMPROW row = line;
    if (jpeg_read_scanlines(&d.info, &row, 1) != 1) return false;
    if (cmyk) cmykToRgb32(line, size.width());
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

}  // namespace

QImage decodeJpegCovering(const QByteArray& bytes, QSize cover, QSize* own) {
  if (!bytes.startsWith("\xFF\xD8\xFF")) return {};
  Decode d;
  d.info.err = jpeg_std_error(&d.errors.manager);
  d.errors.manager.error_exit = fail;
  d.errors.manager.output_message = quiet;
  const bool ok = run(d, bytes, cover, own);
  if (d.made) jpeg_destroy_decompress(&d.info);
  return ok ? std::move(d.image) : QImage();
}

}  // namespace qel
