#pragma once
// A tweet's media: pictures, one video or one GIF. The picture and video
// types are generated from src/plovix/schema/values.json.

#include "plovix/api/twitter/data/media_data_values.h"

#include <QString>

#include <variant>

namespace plovix {

// One medium of either kind, as a value.
class MediaData {
 public:
  MediaData() = default;
  MediaData(ImageMediaData image) : v_(std::move(image)) {}
  MediaData(VideoMediaData video) : v_(std::move(video)) {}

  MediaType type() const;
  QString bestUrl() const;
  QString appropriateUrl() const;
  double aspectRatioDouble() const;

  // The held kind, or nullptr.
  const ImageMediaData* image() const { return std::get_if<ImageMediaData>(&v_); }
  const VideoMediaData* video() const { return std::get_if<VideoMediaData>(&v_); }

  bool operator==(const MediaData& o) const { return v_ == o.v_; }
  size_t hash() const;
  QString toString() const;

 private:
  std::variant<ImageMediaData, VideoMediaData> v_;
};

}  // namespace plovix
