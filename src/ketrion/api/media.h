#pragma once

// The three requests of the chunked media upload on the upload host: INIT
// announces the file, APPEND sends one chunk, FINALIZE closes the upload.
// The driver that cuts the file into chunks belongs to the app.

#include "ketrion/gen/post_api.h"

#include <QCoroTask>

namespace ketrion::api {

class MediaApiUtils {
 public:
  // Chunks of this many bytes; the app's upload cuts its files with it.
  static constexpr qint64 kChunkSize = 500000;

  // `uploadOrigin`: scheme and upload host, the paths are appended to it.
  MediaApiUtils(gen::PostApiExtends api, QString uploadOrigin)
      : api_(std::move(api)), uploadOrigin_(std::move(uploadOrigin)) {}

  QCoro::Task<TypedResponse<ketrion_generated::MediaUploadResponse>> postMediaUploadByInit(
      std::string mediaCategory, std::string mediaType, int64_t totalBytes) const;
  QCoro::Task<bool> postMediaUploadByAppend(QByteArray chunk, std::string mediaId,
                                            int64_t segmentIndex) const;
  QCoro::Task<TypedResponse<ketrion_generated::MediaUploadResponse>> postMediaUploadByFINALIZE(
      std::string mediaId) const;

 private:
  QString url(const std::string& path) const {
    return uploadOrigin_ + QString::fromStdString(path);
  }
  gen::PostApiExtends api_;
  QString uploadOrigin_;
};

}  // namespace ketrion::api
