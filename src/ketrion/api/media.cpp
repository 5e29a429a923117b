/*
 * Turns each step of a chunked upload into one call on the held PostApiExtends, with the step's
 * values in the query of its path. No upload state is kept here, so the caller passes the media id
 * and segment index each time.
 */
#include "ketrion/api/media.h"

#include "ketrion/api/request_shapes.h"

namespace ketrion::api {

QCoro::Task<TypedResponse<ketrion_generated::MediaUploadResponse>>
MediaApiUtils::postMediaUploadByInit(std::string mediaCategory, std::string mediaType,
                                     int64_t totalBytes) const {
  // uploadInitPath takes type before category, the reverse of this method; swapped texts would
  // still compile.
  return api_.postMediaUploadByInit(url(uploadInitPath(totalBytes, mediaType, mediaCategory)));
}

QCoro::Task<bool> MediaApiUtils::postMediaUploadByAppend(QByteArray chunk, std::string mediaId,
                                                         int64_t segmentIndex) const {
  return api_.postMediaUploadByAppend(std::move(chunk),
                                      url(uploadAppendPath(mediaId, segmentIndex)));
}

QCoro::Task<TypedResponse<ketrion_generated::MediaUploadResponse>>
MediaApiUtils::postMediaUploadByFINALIZE(std::string mediaId) const {
  return api_.postMediaUploadByFINALIZE(url(uploadFinalizePath(mediaId)));
}

}  // namespace ketrion::api
