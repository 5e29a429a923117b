#include "plovix/components/tweet/widgets/media/tweet_video_views.h"

#include "plovix/components/settings/model/media_preferences.h"
#include "plovix/components/tweet/widgets/media/media_thumbnail.h"
#include "plovix/components/widgets/video_player/video_player_notifier.h"
#include "plovix/components/widgets/video_player/video_surface.h"

#include <QCoroTask>

namespace plovix {

namespace {
void runDetached(QCoro::Task<void> task) {
  [](QCoro::Task<void> t) -> QCoro::Task<void> {
    try {
      co_await t;
    } catch (...) {
      // The player shows the failure as its error state.
    }
  }(std::move(task));
}
}  // namespace

TweetMediaPlayerView::TweetMediaPlayerView(platform::state::ProviderContainer& container,
                                           const LegacyTweetData& tweet, Options options,
                                           QWidget* parent)
    : QWidget(parent), container_(container), tweet_(tweet), options_(std::move(options)) {
  if (!tweet_.media().isEmpty() && tweet_.media().first().video())
    media_ = *tweet_.media().first().video();
  const auto args = options_.kind == Kind::gif ? gifArguments(media_) : videoArguments(media_);
  auto provider = videoPlayerProvider(args);
  providerHold_ = provider;
  // Watching keeps the player alive for as long as this view lives.
  subscription_ = std::make_unique<platform::state::ProviderSubscription>(
      container_.listen(*provider, [this](const VideoPlayerState&) { rebuild(); }));
  player_ = container_.read(provider->notifier());
  rebuild();
}

TweetMediaPlayerView::~TweetMediaPlayerView() {
  // Drop the overlay (which listens to the player) before the subscription.
  delete content_;
  content_ = nullptr;
  subscription_.reset();
}

double TweetMediaPlayerView::aspectRatio() const { return media_.aspectRatioDouble(); }

void TweetMediaPlayerView::rebuild() {
  const auto& state = player_->state();
  const int kind = state.dataOrNull() ? 2 : (state.isLoading() ? 1 : 0);
  if (kind == shownKind_ && content_) return;
  shownKind_ = kind;
  delete content_;
  content_ = buildFor(state);
  content_->setParent(this);
  content_->setGeometry(rect());
  content_->show();
}

QWidget* TweetMediaPlayerView::buildFor(const VideoPlayerState& state) {
  const bool gif = options_.kind == Kind::gif;
  const bool compact = options_.compact;
  const std::optional<std::chrono::milliseconds> duration = gif ? std::nullopt : media_.duration();
  if (state.dataOrNull()) {
    auto* surface = new VideoSurface(player_);
    if (gif)
      return new GifVideoPlayerOverlay(surface, player_, compact, options_.onTap,
                                       options_.onLongPress);
    VideoPlayerOverlay::Options o;
    o.kind = options_.kind == Kind::cardVideo ? VideoPlayerOverlay::Kind::staticOverlay
                                              : VideoPlayerOverlay::Kind::dynamicOverlay;
    o.fullscreen = options_.kind == Kind::fullscreenVideo;
    o.onTap = options_.onTap;
    o.onLongPress = options_.onLongPress;
    o.onFullscreen = options_.onFullscreen;
    o.onCloseFullscreen = options_.onCloseFullscreen;
    return new VideoPlayerOverlay(surface, player_, container_.clock(), std::move(o));
  }
  if (state.isLoading())
    return new MediaThumbnail(media_.thumbnail(), new MediaThumbnailIcon(std::nullopt, compact),
                              duration);
  // Not started or failed: the badge starts (or retries) the player.
  auto player = player_;
  std::function<void()> start;
  if (gif) {
    start = [player] { runDetached(player->initialize(0)); };
  } else {
    start = [player] { runDetached(player->initialize()); };
  }
  return new MediaThumbnail(
      media_.thumbnail(), new MediaThumbnailIcon(gif ? MediaGlyph::gif : MediaGlyph::play, compact),
      duration, start, options_.onLongPress);
}

void TweetMediaPlayerView::resizeEvent(QResizeEvent*) {
  if (content_) content_->setGeometry(rect());
}

}  // namespace plovix
