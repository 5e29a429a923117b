#pragma once
// The key of a video or GIF player, its stream choices and its state.

#include "platform/video/video_controller.h"
#include "plovix/api/twitter/data/media_data.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace plovix {

// Equal arguments select the same player.
struct VideoPlayerArguments {
  QString m3u8Url;
  VideoMediaData mediaData;
  bool loop = false;
  bool isVideo = true;

  bool operator==(const VideoPlayerArguments&) const = default;
  size_t hash() const;
  QString toString() const;
};

// One playable stream; compared by identity.
struct Quality {
  QString url;
  QString label;  // "Auto" or width "x" height
  platform::VideoHeaders headers;

  // The width of a resolution label, else the label's digits; none without digits.
  std::optional<qint64> quality() const;
  // Compares the ranks; 0 when either has none.
  int compareTo(const Quality& other) const;
};
using QualityPtr = std::shared_ptr<const Quality>;

struct VideoPlayerData {
  QualityPtr quality;
  QList<QualityPtr> qualities;
  bool isBuffering = false;
  bool isPlaying = false;
  bool isMuted = false;
  bool isFinished = false;
  platform::VideoTime position{0};
  platform::VideoTime duration{0};

  bool operator==(const VideoPlayerData&) const = default;
};

class VideoPlayerState {
 public:
  struct Uninitialized {
    bool operator==(const Uninitialized&) const = default;
  };
  struct Loading {
    bool operator==(const Loading&) const = default;
  };
  struct Error {
    QString error;
    bool operator==(const Error&) const = default;
  };

  static VideoPlayerState uninitialized() { return VideoPlayerState(Uninitialized{}); }
  static VideoPlayerState loading() { return VideoPlayerState(Loading{}); }
  static VideoPlayerState error(QString e) { return VideoPlayerState(Error{std::move(e)}); }
  static VideoPlayerState data(VideoPlayerData d) { return VideoPlayerState(std::move(d)); }

  bool isUninitialized() const { return std::holds_alternative<Uninitialized>(v_); }
  bool isLoading() const { return std::holds_alternative<Loading>(v_); }
  const VideoPlayerData* dataOrNull() const { return std::get_if<VideoPlayerData>(&v_); }
  const Error* errorOrNull() const { return std::get_if<Error>(&v_); }

  bool operator==(const VideoPlayerState&) const = default;
  QString toString() const;

 private:
  using Variant = std::variant<Uninitialized, Loading, Error, VideoPlayerData>;
  explicit VideoPlayerState(Variant v) : v_(std::move(v)) {}
  Variant v_;
};

// The finished rule: a duration and a position at most 800 ms before its end.
bool isFinishedAt(platform::VideoTime position, platform::VideoTime duration);

}  // namespace plovix

template <>
struct std::hash<plovix::VideoPlayerArguments> {
  size_t operator()(const plovix::VideoPlayerArguments& a) const { return a.hash(); }
};
