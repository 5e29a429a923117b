#pragma once
// A tweet's media: pictures, one video or one GIF.

#include "plovix/api/twitter/media_type.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <variant>

namespace ketrion_generated {
class Media;
}  // namespace ketrion_generated

namespace plovix {

// Width over height when no usable size is known.
inline constexpr double kDefaultAspectRatio = 16.0 / 9.0;

class ImageMediaData {
 public:
  struct Fields {
    QString baseUrl;  // the picture's address without size or format
    double aspectRatioDouble = kDefaultAspectRatio;
    bool operator==(const Fields&) const = default;
  };
  ImageMediaData() = default;
  // A ratio of 0, infinity or NaN becomes 16/9: no view can lay it out.
  explicit ImageMediaData(Fields f);
  static ImageMediaData fromV3(const ketrion_generated::Media& media);

  const QString& baseUrl() const { return f_.baseUrl; }
  double aspectRatioDouble() const { return f_.aspectRatioDouble; }
  MediaType type() const { return MediaType::image; }
  QString bestUrl() const { return f_.baseUrl + QStringLiteral("?name=large&format=png"); }
  QString medium() const { return f_.baseUrl + QStringLiteral("?name=medium&format=jpg"); }
  QString appropriateUrl() const { return medium(); }

  bool operator==(const ImageMediaData& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
};

class VideoMediaData {
 public:
  struct Fields {
    double aspectRatioDouble = kDefaultAspectRatio;
    std::optional<std::chrono::milliseconds> duration;
    QList<QString> variants;  // ascending bit rate, those without one last
    ImageMediaData thumbnail;
    MediaType type = MediaType::video;  // video or gif
    bool operator==(const Fields&) const = default;
  };
  VideoMediaData() = default;
  // A ratio of 0, infinity or NaN becomes 16/9.
  explicit VideoMediaData(Fields f);
  static VideoMediaData fromV3(const ketrion_generated::Media& media);

  double aspectRatioDouble() const { return f_.aspectRatioDouble; }
  const std::optional<std::chrono::milliseconds>& duration() const { return f_.duration; }
  const QList<QString>& variants() const { return f_.variants; }
  const ImageMediaData& thumbnail() const { return f_.thumbnail; }
  MediaType type() const { return f_.type; }
  // "" without variants, the first of one or two, else the second-to-last.
  const QString& bestUrl() const { return bestUrl_; }
  const QString& appropriateUrl() const { return bestUrl_; }

  bool operator==(const VideoMediaData& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
  QString bestUrl_;
};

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
