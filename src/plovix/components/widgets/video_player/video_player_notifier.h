#pragma once
// The player of one video or GIF: chooses the stream, drives a playback
// controller and publishes its state. Every view of one media item shares
// it through videoPlayerProvider.

#include "platform/async/clock.h"
#include "platform/async/lifetime.h"
#include "platform/state/family.h"
#include "platform/state/providers.h"
#include "platform/video/video_controller.h"
#include "plovix/components/widgets/video_player/stream_selection.h"
#include "qel/misc/neighbours.h"

#include <functional>

namespace platform::http {
class HttpClient;
}

namespace plovix {

// A position that views can watch without a new player state per step.
class ObservablePosition {
 public:
  platform::VideoTime value() const { return value_; }
  void set(platform::VideoTime value);
  int addListener(std::function<void()> listener) { return listeners_.add(std::move(listener)); }
  void removeListener(int id) { listeners_.remove(id); }
  void dispose() { listeners_.clear(); }

 private:
  platform::VideoTime value_{0};
  platform::ListenerList listeners_;
};

// Runs a player operation nobody waits for (a tap); a failure goes to the log.
void runDetached(QCoro::Task<void> task);

// What a player needs of the app.
struct VideoPlayerEnvironment {
  platform::VideoControllerFactory createController;
  // The app's client (appHttpClientProvider).
  std::shared_ptr<const platform::http::HttpClient> httpClient;
  StreamOrigins origins;
  std::function<bool()> startMuted;  // the media setting
  platform::Clock* clock = nullptr;  // null: the system clock
};

class VideoPlayerNotifier : public platform::state::StateNotifier<VideoPlayerState>,
                            public qel::PausablePlayer {
 public:
  VideoPlayerNotifier(bool loop, QString m3u8Url, VideoMediaData mediaData,
                      VideoPlayerEnvironment env, std::function<void()> onStart = {});
  ~VideoPlayerNotifier() override;

  bool loop() const { return loop_; }
  const QString& m3u8Url() const { return m3u8Url_; }
  const VideoMediaData& mediaData() const { return mediaData_; }
  const platform::VideoControllerPtr& controller() const { return controller_; }
  ObservablePosition& fluidPosition() { return fluidPosition_; }

  // Chooses the stream and starts it; a failure to open is logged and shown
  // as the error state; a failed playlist request also fails the task.
  QCoro::Task<void> initialize(double volume = 1.0);
  QCoro::Task<void> togglePlayback();
  QCoro::Task<void> pauseAsync();
  void pause() override;
  QCoro::Task<void> toggleMute();
  QCoro::Task<void> forward();
  QCoro::Task<void> rewind();
  QCoro::Task<void> changeQuality(QString label);
  void dispose() override;

  static constexpr platform::VideoTime kSkip = std::chrono::seconds(5);
  static constexpr platform::Duration kProgressPeriod = std::chrono::milliseconds(100);

 private:
  QCoro::Task<void> skip(platform::VideoTime by);
  void setController(platform::VideoControllerPtr controller);
  void controllerListener();
  void fluidVideoProgressListener();
  platform::Clock& clock() const;

  bool loop_;
  QString m3u8Url_;
  VideoMediaData mediaData_;
  VideoPlayerEnvironment env_;
  std::function<void()> onStart_;
  platform::VideoControllerPtr controller_;
  int listenerId_ = -1;
  QualityPtr quality_;
  QList<QualityPtr> qualities_;
  ObservablePosition fluidPosition_;
  platform::TimerHandle progressTimer_;
  platform::Lifetime lifetime_;  // one generation per load
  platform::Lifetime alive_;     // ends with the player
};

// The live video players, so that a starting one pauses the others.
class VideoPlayerHandler {
 public:
  void add(VideoPlayerNotifier* player);
  void remove(const VideoPlayerNotifier* player);
  const QList<VideoPlayerNotifier*>& players() const { return players_; }
  void pauseAll() const;

 private:
  QList<VideoPlayerNotifier*> players_;
};

using VideoPlayerFamily =
    platform::state::Family<platform::state::StateNotifierProvider<VideoPlayerNotifier>,
                            VideoPlayerArguments>;

// The engine behind every player (libVLC; tests put a fake here).
extern const platform::state::Provider<platform::VideoControllerFactory>
    videoControllerFactoryProvider;
// The service's video media host, as an origin.
extern const platform::state::Provider<QString> videoOriginProvider;
extern const platform::state::Provider<std::shared_ptr<VideoPlayerHandler>>
    videoPlayerHandlerProvider;
extern const VideoPlayerFamily videoPlayerProvider;

// The arguments of a tweet video: the last HLS variant, no loop.
VideoPlayerArguments videoArguments(const VideoMediaData& media);
// The arguments of a GIF: its best URL, looping, not registered.
VideoPlayerArguments gifArguments(const VideoMediaData& media);

}  // namespace plovix
