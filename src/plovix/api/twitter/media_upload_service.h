#pragma once
// Uploads one local picture, GIF or video in the service's chunked form
// (INIT, APPEND per chunk, FINALIZE, then FINALIZE again while the service
// processes it) and answers the media id a new tweet refers to.

#include "platform/state/providers.h"
#include "plovix/api/twitter/media_type.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace plovix {

// An upload that gives no usable media id; its text is for the user.
class MediaUploadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The kind of a local file by its extension's MIME type; nothing when the
// type is not a picture, GIF or video.
std::optional<MediaType> mediaTypeFromPath(const QString& path);
// The MIME type registered for the text after the path's last dot.
std::optional<QString> mimeTypeFromPath(const QString& path);

class MediaUploadService {
 public:
  // Bounds of the processing polls: each wait, and how many.
  static constexpr qint64 kMaxPollSeconds = 60;
  static constexpr int kMaxPolls = 60;

  explicit MediaUploadService(platform::state::Ref ref) : ref_(std::move(ref)) {}

  // The media id; fails with MediaUploadError when the file cannot be sent
  // (empty, unknown type, unreadable) or the service gives no id or fails
  // to process it, and with the client's error when a call fails.
  QCoro::Task<QString> upload(QString path, MediaType type) const;

 private:
  platform::state::Ref ref_;
};

extern const platform::state::Provider<MediaUploadService> mediaUploadService;

}  // namespace plovix
