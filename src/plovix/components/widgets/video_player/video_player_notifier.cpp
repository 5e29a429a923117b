/*
 * Runs one player around a replaceable controller. initialize fetches the stream choices, opens
 * the first and attaches controllerListener, which turns controller changes into VideoPlayerState
 * and starts or stops the position timer; changeQuality swaps in a controller for another stream.
 * Since a coroutine may resume after the player has moved on, tickets are checked after waits:
 * lifetime_ is renewed by each initialize and effective quality change, while alive_ lasts until
 * dispose. The handler lists video players so that starting one can pause the others, and the
 * providers wire all this together.
 */
#include "plovix/components/widgets/video_player/video_player_notifier.h"

#include "platform/logging/handle_error.h"
#include "platform/logging/logger.h"
#include "platform/video/display_wake_lock.h"
#include "platform/video/vlc_video_controller.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/core/preferences/media_preferences.h"
#include "plovix/core/preferences/service_settings.h"
#include "plovix/global.h"

#include <algorithm>

namespace plovix {

using namespace std::chrono_literals;
using platform::VideoTime;

void runDetached(QCoro::Task<void> task) {
  // The task is passed as a parameter so that it lives in the coroutine's frame; a capture would
  // die with the temporary lambda at the first suspension. Nobody awaits the result, so a failure
  // can only be logged.
  [](QCoro::Task<void> t) -> QCoro::Task<void> {
    try {
      co_await t;
    } catch (...) {
      platform::logErrorHandler(std::current_exception());
    }
  }(std::move(task));
}

namespace {

// Disposes a controller when the scope ends, however it ends.
struct ReleaseOnExit {
  explicit ReleaseOnExit(platform::VideoControllerPtr c) : controller(std::move(c)) {}
  ReleaseOnExit(const ReleaseOnExit&) = delete;
  ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;
  ~ReleaseOnExit() {
    // A destructor is noexcept by default, so an exception leaving it would end the program.
    try {
      controller->dispose();
    } catch (...) {
      platform::logErrorHandler(std::current_exception());
    }
  }
  platform::VideoControllerPtr controller;
};

}  // namespace

// --- ObservablePosition -------------------------------------------------------

void ObservablePosition::set(VideoTime value) {
  // An unchanged value notifies nobody. The new one is stored before the calls, so a listener that
  // reads it back sees the current position.
  if (value == value_) return;
  value_ = value;
  listeners_.callAll();
}

// --- VideoPlayerNotifier -------------------------------------------------------

VideoPlayerNotifier::VideoPlayerNotifier(bool loop, QString m3u8Url, VideoMediaData mediaData,
                                         VideoPlayerEnvironment env, std::function<void()> onStart)
    : StateNotifier(VideoPlayerState::uninitialized()),
      loop_(loop),
      m3u8Url_(std::move(m3u8Url)),
      mediaData_(std::move(mediaData)),
      env_(std::move(env)),
      onStart_(std::move(onStart)) {
  // A controller that is never opened: `controller` has a value from the start.
  controller_ = env_.createController(QString(), {});
}

VideoPlayerNotifier::~VideoPlayerNotifier() {
  if (mounted()) dispose();
}

platform::Clock& VideoPlayerNotifier::clock() const {
  return env_.clock ? *env_.clock : platform::Clock::system();
}

// Detaches the listener from the outgoing controller but does not dispose that controller: the
// caller must hold its own pointer and do so. An id of -1 means that no listener is attached, and
// the new controller starts without one.
void VideoPlayerNotifier::setController(platform::VideoControllerPtr controller) {
  if (controller_) {
    if (listenerId_ >= 0) controller_->removeListener(listenerId_);
    listenerId_ = -1;
  }
  controller_ = std::move(controller);
}

QCoro::Task<void> VideoPlayerNotifier::initialize(double volume) {
  // Outdates the ticket of an initialize or changeQuality still waiting, so that it stops at its
  // next check.
  auto ticket = lifetime_.renew();
  setState(VideoPlayerState::loading());
  const double startVolume = env_.startMuted && env_.startMuted() ? 0.0 : volume;
  const auto& duration = mediaData_.duration();
  // An unknown duration or one of at least 100 s takes the playlist: a 45 s video plays its best
  // plain file, a 100 s one m3u8Url_.
  QString source = (!duration || *duration >= 100s) ? m3u8Url_ : mediaData_.bestUrl();
  // A video without an HLS variant plays its plain file.
  if (source.isEmpty()) source = mediaData_.bestUrl();

  QList<QualityPtr> qualities;
  try {
    if (!env_.httpClient) throw std::logic_error("no HTTP client for the video playlist");
    // Copies: the request reads them after its wait, when the player may be gone.
    const auto client = env_.httpClient;
    const VideoMediaData media = mediaData_;
    const StreamOrigins origins = env_.origins;
    qualities = co_await getStreamUrls(*client, source, media, origins);
  } catch (...) {
    // Shown as an error, so a tap can try again.
    if (ticket)
      setState(VideoPlayerState::error(platform::describeError(std::current_exception())));
    // A failure to get the choices reaches the caller as well, unlike a failure while opening the
    // stream below, which is logged and shown but goes no further.
    throw;
  }
  if (!ticket) co_return;
  qualities_ = std::move(qualities);
  quality_ = qualities_.front();

  auto controller = env_.createController(quality_->url, quality_->headers);
  // The new controller is in place before the old one is disposed, so controller_ does not point
  // at a disposed one in between. On the first run the old one is the placeholder from the
  // constructor.
  auto replaced = controller_;
  setController(controller);
  if (replaced) replaced->dispose();
  try {
    co_await controller->initialize();
    if (!ticket) co_return;
    // The bare this is bounded by removal: both setController and dispose detach the listener.
    listenerId_ = controller->addListener([this] { controllerListener(); });
    co_await controller->setVolume(startVolume);
    if (!ticket) co_return;
    co_await controller->setLooping(loop_);
    if (!ticket) co_return;
    // For a video this pauses every listed player, this one included, so it must come before
    // playback starts.
    if (onStart_) onStart_();
    co_await togglePlayback();
  } catch (...) {
    const auto error = std::current_exception();
    platform::logErrorHandler(error);
    // The error is shown only while this controller is still the current one; a late failure must
    // not overwrite the state of its successor.
    if (ticket && controller_ == controller)
      setState(VideoPlayerState::error(platform::describeError(error)));
  }
}

// The state is rebuilt whole from the controller's value, with the quality fields taken from the
// notifier. changeQuality also calls this directly to publish the state of a new stream.
void VideoPlayerNotifier::controllerListener() {
  if (!mounted() || !controller_) return;
  const auto& v = controller_->value();
  if (!v.isInitialized) {
    setState(VideoPlayerState::uninitialized());
  } else if (v.errorDescription) {
    setState(VideoPlayerState::error(*v.errorDescription));
  } else {
    setState(VideoPlayerState::data(
        VideoPlayerData{quality_, qualities_, v.isBuffering, v.isPlaying, v.volume == 0.0,
                        isFinishedAt(v.position, v.duration), v.position, v.duration}));
  }
  fluidVideoProgressListener();
}

void VideoPlayerNotifier::fluidVideoProgressListener() {
  const auto& v = controller_->value();
  if (!v.isPlaying) {
    // With the timer already off there is nothing to end. Otherwise the exact stop position is
    // sent once, as the last tick may lag behind it.
    if (!progressTimer_.isActive()) return;
    progressTimer_.cancel();
    progressTimer_ = {};
    if (v.isInitialized) fluidPosition_.set(v.position);
    return;
  }
  // Controller changes keep arriving during playback; without this check each would start the
  // period afresh.
  if (progressTimer_.isActive()) return;
  // Bound to alive_ rather than lifetime_, because a quality change renews the latter and the
  // timer should go on across it.
  progressTimer_ = clock().periodic(kProgressPeriod, platform::guarded(alive_.ticket(), [this] {
                                      // The current controller, which after a quality change is the
                                      // new one.
                                      if (controller_ && controller_->value().isInitialized)
                                        fluidPosition_.set(controller_->value().position);
                                    }));
}

QCoro::Task<void> VideoPlayerNotifier::togglePlayback() {
  // The local pointer keeps the controller alive across the waits and ties the whole toggle to one
  // stream, even if a quality change replaces controller_. A 60 s video at 59.3 s is already
  // finished, so it seeks to 0 instead of pausing.
  auto controller = controller_;
  if (const auto* d = state().dataOrNull(); d && d->isFinished) {
    // At the end the control shows replay: it starts over, even while the
    // engine still counts the last frames as playing.
    co_await controller->seekTo(VideoTime(0));
    co_await controller->play();
  } else if (controller->value().isPlaying) {
    co_await controller->pause();
  } else {
    co_await controller->play();
  }
}

QCoro::Task<void> VideoPlayerNotifier::pauseAsync() {
  auto controller = controller_;
  co_await controller->pause();
}

void VideoPlayerNotifier::pause() { runDetached(pauseAsync()); }

QCoro::Task<void> VideoPlayerNotifier::toggleMute() {
  auto controller = controller_;
  // Unmuting goes to full volume, whatever the level was before.
  co_await controller->setVolume(controller->value().volume == 0.0 ? 1.0 : 0.0);
}

QCoro::Task<void> VideoPlayerNotifier::skip(VideoTime by) {
  auto controller = controller_;
  auto alive = alive_.ticket();
  const auto position = co_await controller->position();
  // The wait may outlast the player, so the ticket is checked before fluidPosition_ is touched.
  // Without a known position there is nothing to skip from.
  if (!position || !alive) co_return;
  fluidPosition_.set(*position);
  co_await controller->seekTo(*position + by);
}

QCoro::Task<void> VideoPlayerNotifier::forward() { return skip(kSkip); }
QCoro::Task<void> VideoPlayerNotifier::rewind() { return skip(-kSkip); }

// The label is taken by value, since the coroutine may outlive the caller's string. The current
// label and an unknown one return before the ticket is renewed, so they do not cut short work in
// progress.
QCoro::Task<void> VideoPlayerNotifier::changeQuality(QString label) {
  if (quality_ && quality_->label == label) co_return;
  auto found = std::find_if(qualities_.begin(), qualities_.end(),
                            [&](const QualityPtr& q) { return q->label == label; });
  if (found == qualities_.end()) co_return;
  auto ticket = lifetime_.renew();
  quality_ = *found;
  auto old = controller_;
  const auto position = co_await old->position();
  // Until setController runs below, controller_ is still the old stream, so stopping here leaves
  // no second controller behind.
  if (!ticket) co_return;
  if (position) fluidPosition_.set(*position);
  // A copy, because volume, playing and looping are restored from it after the old controller has
  // been replaced.
  const auto previous = old->value();

  // The stream keeps its headers: the referrer is what lets it open.
  auto controller = env_.createController(quality_->url, quality_->headers);
  setController(controller);
  // From here only this change knows the old stream: it goes on every way out,
  // a newer change or a dispose cutting this one short included.
  ReleaseOnExit release(std::move(old));
  try {
    co_await controller->initialize();
    if (!ticket) co_return;
    co_await controller->seekTo(position.value_or(VideoTime(0)));
    co_await controller->setVolume(previous.volume);
    if (previous.isPlaying) {
      co_await controller->play();
    } else {
      co_await controller->pause();
    }
    co_await controller->setLooping(previous.isLooping);
    if (!ticket) co_return;
    // Attached only after the new stream has been restored, so the steps in between are not
    // published. The direct call then shows the result without waiting for the next change.
    listenerId_ = controller->addListener([this] { controllerListener(); });
    controllerListener();
  } catch (...) {
    platform::logErrorHandler(std::current_exception());
  }
}

void VideoPlayerNotifier::dispose() {
  if (!mounted()) return;
  // Tickets end first, so waiting coroutines stop at their next check. The listener goes before
  // the controller is disposed, so that disposal cannot call back into this object. The base class
  // comes last, and the mounted() check makes a repeat call do nothing.
  alive_.end();
  lifetime_.end();
  if (controller_) {
    if (listenerId_ >= 0) controller_->removeListener(listenerId_);
    controller_->dispose();
  }
  progressTimer_.cancel();
  progressTimer_ = {};
  fluidPosition_.dispose();
  StateNotifier::dispose();
}

// --- VideoPlayerHandler ---------------------------------------------------------

void VideoPlayerHandler::add(VideoPlayerNotifier* player) { players_.append(player); }

void VideoPlayerHandler::remove(const VideoPlayerNotifier* player) { players_.removeAll(player); }

void VideoPlayerHandler::pauseAll() const {
  // A copy: a pause may end a provider and so remove its player.
  const auto players = players_;
  // The list holds plain pointers, and a player removed during the loop may be gone already.
  // Looking the pointer up does not touch the object, so this has to come before the call.
  for (auto* p : players)
    if (players_.contains(p)) p->pause();
}

// --- providers -----------------------------------------------------------------

const platform::state::Provider<platform::VideoControllerFactory> videoControllerFactoryProvider(
    [](const platform::state::Ref& ref) -> platform::VideoControllerFactory {
      auto* clock = &ref.clock();
      // Every player keeps the display awake while it plays and pauses while
      // the windows are away.
      auto environment = platform::VideoEnvironment::system();
      return [clock, environment](const QString& url, const platform::VideoHeaders& headers) {
        auto controller = platform::createVlcVideoController(url, headers, clock);
        if (controller) controller->attach(environment);
        return controller;
      };
    });

// The video origin is one of the service settings; this provider lets a
// view watch it alone.
const platform::state::Provider<QString> videoOriginProvider([](const platform::state::Ref& ref) {
  return ref.watch(serviceSettingsProvider).videoOrigin;
});

const platform::state::Provider<std::shared_ptr<VideoPlayerHandler>> videoPlayerHandlerProvider(
    [](const platform::state::Ref&) { return std::make_shared<VideoPlayerHandler>(); },
    platform::state::ProviderOptions{QStringLiteral("VideoPlayerHandlerProvider")});

const VideoPlayerFamily videoPlayerProvider(
    [](platform::state::Ref ref,
       const VideoPlayerArguments& args) -> std::shared_ptr<VideoPlayerNotifier> {
      // Handler and session are watched, so a change there rebuilds the player; the settings below
      // are only read, so changing them does not replace a running one.
      auto handler = ref.watch(videoPlayerHandlerProvider);
      // A player (and its last frame) is the session's: it goes at sign-out.
      ref.watch(sessionScopeProvider);
      VideoPlayerEnvironment env;
      env.createController = ref.read(videoControllerFactoryProvider);
      env.origins = {ref.read(serviceSettingsProvider).webOrigin, ref.read(videoOriginProvider)};
      // A function instead of a value: initialize asks it on each run and so sees the preference
      // as it is then.
      env.startMuted = [ref] { return ref.read(mediaPreferencesProvider).startVideoPlaybackMuted; };
      env.clock = &ref.clock();
      env.httpClient = ref.read(appHttpClientProvider);
      std::function<void()> onStart;
      // GIF players get no start hook and are not listed below, so they neither pause videos nor
      // are paused by them.
      if (args.isVideo) onStart = [handler] { handler->pauseAll(); };
      auto player = std::make_shared<VideoPlayerNotifier>(args.loop, args.m3u8Url, args.mediaData,
                                                          std::move(env), std::move(onStart));
      // Listed while its build lasts: the build ends before the player is disposed.
      if (args.isVideo) {
        handler->add(player.get());
        // The handler does not own the player, so its pointer must leave the list before the
        // player is freed.
        ref.onDispose([handler, raw = player.get()] { handler->remove(raw); });
      }
      return player;
    },
    platform::state::ProviderOptions{QString(), true});

VideoPlayerArguments videoArguments(const VideoMediaData& media) {
  QString m3u8;
  // The last playlist among the variants wins: a.mp4, b.m3u8, c.m3u8 gives c.m3u8. Without one the
  // string stays empty, and initialize falls back to the best plain file.
  for (const auto& v : media.variants())
    if (v.contains(QStringLiteral(".m3u8"))) m3u8 = v;
  return {m3u8, media, false, true};
}

VideoPlayerArguments gifArguments(const VideoMediaData& media) {
  // The plain file also stands in for the playlist URL, so initialize plays it whatever the
  // duration.
  return {media.bestUrl(), media, true, false};
}

}  // namespace plovix
