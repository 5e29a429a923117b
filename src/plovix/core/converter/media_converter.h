#pragma once
// Makes a picked picture or video small enough to upload: pictures are
// recompressed to at most 4 MiB in a background worker, videos transcoded by
// the ffmpeg program to H.264 and stereo AAC at 30 frames a second, scaled to
// fit 1280 by 720 (720 by 1280 upright). Each answers the new file in the
// temporary folder, or nothing when the conversion failed.

#include "platform/state/providers.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform::http {
class CancelToken;
}

namespace plovix {

inline constexpr qint64 kImageSizeLimit = 4194304;
// A picked file larger than this is not read: it counts as no picture.
inline constexpr qint64 kImageReadLimit = qint64(128) * 1024 * 1024;

// Bytes below the maximum come back unchanged; JPEG, PNG, GIF and TGA come
// back in their own format, reduced to fit where possible; other or
// undecodable pictures give empty bytes. Nothing when the work failed.
std::optional<QByteArray> compressImage(const QByteArray& bytes, qint64 maxSize);

// A new, empty file in the temporary folder named `prefix`, a number from 0
// to 99999, a dot and the extension; created exclusively, so two
// conversions never share a file.
QString createTemporaryOutput(const QString& prefix, const QString& extension);

class MediaImageConverter {
 public:
  // Throws when the source cannot be read.
  QCoro::Task<std::optional<QString>> convertImage(QString sourcePath, QString extension) const;
};

class MediaVideoConverter {
 public:
  explicit MediaVideoConverter(QString program = QStringLiteral("ffmpeg"))
      : program_(std::move(program)) {}
  // Ends ffmpeg when `cancel` fires or the program quits: the result is
  // then nothing, and the output file is gone.
  QCoro::Task<std::optional<QString>> convertVideo(
      QString sourcePath, QString extension,
      std::shared_ptr<platform::http::CancelToken> cancel = {}) const;
  // The ffmpeg arguments for one conversion.
  static QStringList arguments(const QString& sourcePath, const QString& destinationPath);

 private:
  QString program_;
};

extern const platform::state::Provider<MediaImageConverter> mediaImageConverter;
extern const platform::state::Provider<MediaVideoConverter> mediaVideoConverter;

}  // namespace plovix
