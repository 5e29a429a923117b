#pragma once
// The inline GIF and video views: bound to the shared player of their
// media, a thumbnail with a badge until the player is ready, then the
// playing video under its overlay; they pause when they leave the screen.

#include "platform/async/lifetime.h"
#include "plovix/api/twitter/data/tweet_data.h"
#include "plovix/components/tweet/widgets/media/video_overlays.h"
#include "qel/widgets/visibility.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace platform {
class Clock;
}
namespace platform::state {
class ProviderContainer;
class ProviderSubscription;
}  // namespace platform::state

namespace plovix {

class VideoPlayerNotifier;
struct VideoPlayerArguments;

// Autoplay: a view that stays visible for a second starts its player muted,
// unless the player was started (or failed) already; one paused by
// scrolling away is not restarted. `autoplay` is read when it is needed, so
// a change of setting or network counts at the next visibility report.
class MediaAutoplay final : public QObject {
  Q_OBJECT
 public:
  MediaAutoplay(std::shared_ptr<VideoPlayerNotifier> player, platform::Clock& clock,
                std::function<bool()> autoplay, QObject* parent);
  ~MediaAutoplay() override;
  void onVisibilityChanged(bool visible);
  bool visible() const { return visible_; }

 private:
  std::shared_ptr<VideoPlayerNotifier> player_;
  platform::Clock& clock_;
  std::function<bool()> autoplay_;
  bool visible_ = false;
  platform::Lifetime alive_;
};

class TweetMediaPlayerView : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { gif, cardVideo, galleryVideo, fullscreenVideo };
  struct Options {
    Kind kind = Kind::cardVideo;
    bool compact = false;
    std::function<void()> onTap;        // GIF and card video: opens the gallery
    std::function<void()> onLongPress;  // the media actions
    std::function<void()> onFullscreen;
    std::function<void()> onCloseFullscreen;
  };

  TweetMediaPlayerView(platform::state::ProviderContainer& container, const LegacyTweetData& tweet,
                       Options options, QWidget* parent = nullptr);
  ~TweetMediaPlayerView() override;

  const std::shared_ptr<VideoPlayerNotifier>& player() const { return player_; }
  // Pauses the player when the view leaves the screen; tells autoplay.
  qel::VisibilityChangeListener* visibility() const { return visibility_; }
  MediaAutoplay* mediaAutoplay() const { return autoplay_; }
  // The autoplay setting of this kind of media now: always, on Wi-Fi, never.
  bool autoplay() const;
  // What is shown now: a thumbnail (with its badge) or an overlay.
  QWidget* content() const { return content_; }
  double aspectRatio() const;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void rebuild();
  QWidget* buildFor(const VideoPlayerState& state);
  void openFullscreen();

  platform::state::ProviderContainer& container_;
  LegacyTweetData tweet_;
  VideoMediaData media_;
  Options options_;
  std::shared_ptr<const void> providerHold_;
  std::shared_ptr<VideoPlayerNotifier> player_;
  std::unique_ptr<platform::state::ProviderSubscription> subscription_;
  qel::VisibilityChangeListener* visibility_ = nullptr;
  MediaAutoplay* autoplay_ = nullptr;
  QWidget* stage_ = nullptr;
  QWidget* content_ = nullptr;
  platform::Lifetime alive_;
  int shownKind_ = -1;  // 0 thumbnail, 1 spinner, 2 overlay
  bool startedByTap_ = false;
};

// The views of each kind, by their own names.
// A GIF in a card (or the gallery), looping muted, opening the gallery on a tap.
class TweetGif final : public TweetMediaPlayerView {
  Q_OBJECT
 public:
  TweetGif(platform::state::ProviderContainer& container, const LegacyTweetData& tweet,
           bool compact, std::function<void()> onTap, std::function<void()> onLongPress,
           QWidget* parent = nullptr);
};

// A video in a card, with the static overlay.
class TweetVideo final : public TweetMediaPlayerView {
  Q_OBJECT
 public:
  TweetVideo(platform::state::ProviderContainer& container, const LegacyTweetData& tweet,
             std::function<void()> onTap, std::function<void()> onLongPress,
             QWidget* parent = nullptr);
};

// The video page of the gallery, with the dynamic overlay.
class TweetGalleryVideo final : public TweetMediaPlayerView {
  Q_OBJECT
 public:
  TweetGalleryVideo(platform::state::ProviderContainer& container, const LegacyTweetData& tweet,
                    QWidget* parent = nullptr);
};

// The video of the fullscreen page, with the close-fullscreen button.
class TweetFullscreenVideo final : public TweetMediaPlayerView {
  Q_OBJECT
 public:
  TweetFullscreenVideo(platform::state::ProviderContainer& container, const LegacyTweetData& tweet,
                       std::function<void()> onCloseFullscreen, QWidget* parent = nullptr);
};

// The fullscreen video page: the shared player on a dark backdrop, with the
// close-fullscreen button; a tap beside the video closes it too.
QWidget* buildFullscreenVideoPage(platform::state::ProviderContainer& container,
                                  const LegacyTweetData& tweet, std::function<void()> close);

}  // namespace plovix
