/*
 * Shows a tweet's GIF or video as a badge on a thumbnail, a spinner or a running player, and
 * builds the fullscreen page. The player comes from a container provider, and its state changes
 * call rebuild(), which swaps the content when another kind of view is due. A tap on the badge
 * starts the player; outside fullscreen, MediaAutoplay can start it too when the view becomes
 * visible. The view classes near the end differ only in the options they pass.
 */
#include "plovix/components/tweet/widgets/media/tweet_video_views.h"

#include "platform/window/window_control.h"
#include "plovix/components/desktop/navigation_scaffold.h"
#include "plovix/components/tweet/widgets/media/media_thumbnail.h"
#include "plovix/components/widgets/video_player/video_player_notifier.h"
#include "plovix/components/widgets/video_player/video_surface.h"
#include "plovix/core/preferences/media_preferences.h"
#include "plovix/core/services/connectivity.h"
#include "plovix/core/services/hero_dialog_route.h"
#include "plovix/core/services/message_service.h"
#include "qel/widgets/navigator.h"

#include <QCoroTask>
#include <QMouseEvent>
#include <QPainter>

namespace plovix {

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
  stage_ = new QWidget;
  // The fullscreen kind has no visibility listener and no autoplay: it shows the state the player
  // is in, and an unstarted player waits for a tap.
  if (options_.kind == Kind::fullscreenVideo) {
    stage_->setParent(this);
  } else {
    visibility_ = new qel::VisibilityChangeListener(stage_, player_, this);
    autoplay_ = new MediaAutoplay(
        player_, container_.clock(), [this] { return autoplay(); }, this);
    visibility_->add([this](bool v) { autoplay_->onVisibilityChanged(v); });
  }
  // Has to be set before the first rebuild(), since buildFor() copies the callback into the
  // overlay.
  if (!options_.onFullscreen && options_.kind != Kind::fullscreenVideo)
    options_.onFullscreen = [this] { openFullscreen(); };
  rebuild();
}

// 0 starts on any connection, 1 only on Wi-Fi, other values not at all. The preference is read at
// each call, so a change counts the next time the view becomes visible.
bool TweetMediaPlayerView::autoplay() const {
  const auto prefs = container_.read(mediaPreferencesProvider);
  const auto setting = options_.kind == Kind::gif ? prefs.autoplayGifs : prefs.autoplayVideos;
  if (setting == 0) return true;
  if (setting == 1) return isWifi(container_.read(connectivityProvider));
  return false;
}

MediaAutoplay::MediaAutoplay(std::shared_ptr<VideoPlayerNotifier> player, platform::Clock& clock,
                             std::function<bool()> autoplay, QObject* parent)
    : QObject(parent), player_(std::move(player)), clock_(clock), autoplay_(std::move(autoplay)) {}

MediaAutoplay::~MediaAutoplay() { alive_.end(); }

// Waits a second, so media scrolled past quickly is not started. Hiding the view does not cancel
// the timer; the checks made when it fires stop the start. Shown at 0 s and hidden at 0.4 s, the
// view has visible_ false at 1 s and nothing happens.
void MediaAutoplay::onVisibilityChanged(bool visible) {
  visible_ = visible;
  if (!visible || !autoplay_ || !autoplay_()) return;
  clock_.singleShot(std::chrono::seconds(1), [this, ticket = alive_.ticket()] {
    // The ticket is tested first: once it has ended this object is gone, and reading visible_
    // would touch freed memory. A player already started, for instance by a tap, is left alone.
    if (!ticket || !visible_ || !player_->state().isUninitialized()) return;
    runDetached(player_->initialize(0));
  });
}

void TweetMediaPlayerView::openFullscreen() {
  auto* navigator = qel::Navigator::of(this);
  if (!navigator) return;
  auto& container = container_;
  auto tweet = tweet_;
  navigator->push(new HeroDialogRoute([&container, tweet](qel::Navigator* nav) {
    return buildFullscreenVideoPage(container, tweet, [nav = QPointer<qel::Navigator>(nav)] {
      if (nav && nav->canPop()) nav->pop();
    });
  }));
}

TweetMediaPlayerView::~TweetMediaPlayerView() {
  alive_.end();
  // Drop the overlay (which listens to the player) before the subscription.
  delete content_;
  content_ = nullptr;
  // Ended before the base class deletes the stage, so no state change calls rebuild() on a
  // half-destroyed view.
  subscription_.reset();
}

double TweetMediaPlayerView::aspectRatio() const { return media_.aspectRatioDouble(); }

// shownKind_ is 0 for the badge, 1 for the spinner and 2 for the player. A failure during play
// goes from 2 to 0 with one message; the same error again finds both wasShowing and startedByTap_
// false. A failed autoplay start stays silent.
void TweetMediaPlayerView::rebuild() {
  const auto& state = player_->state();
  // A start the user asked for that fails is told, once, and so is a video
  // that fails while it plays (a stream that gives no frame); the badge
  // stays for another try.
  const bool wasShowing = shownKind_ == 2;
  if (state.dataOrNull()) startedByTap_ = false;
  if ((startedByTap_ || wasShowing) && state.errorOrNull()) {
    startedByTap_ = false;
    container_.read(messageServiceProvider)
        .showText(QStringLiteral("the video could not be played"));
  }
  const int kind = state.dataOrNull() ? 2 : (state.isLoading() ? 1 : 0);
  // State changes within one kind keep the content. Testing content_ makes the first call build
  // one whatever shownKind_ holds.
  if (kind == shownKind_ && content_) return;
  shownKind_ = kind;
  if (content_) {
    // Its views may still be told about the state that replaces them: they
    // go once the notification is over.
    content_->hide();
    content_->deleteLater();
  }
  content_ = buildFor(state);
  content_->setParent(stage_);
  content_->setGeometry(stage_->rect());
  // setParent() hides a widget, so it has to be shown again.
  content_->show();
}

// options_.onTap works only in the overlays of a running player. Before that, a tap on the badge
// starts the player and a tap on the spinner's thumbnail does nothing.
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
    o.fullscreen = options_.kind == Kind::fullscreenVideo;
    o.onTap = options_.onTap;
    o.onLongPress = options_.onLongPress;
    o.onFullscreen = options_.onFullscreen;
    o.onCloseFullscreen = options_.onCloseFullscreen;
    if (options_.kind == Kind::cardVideo)
      return new StaticVideoPlayerOverlay(surface, player_, container_.clock(), std::move(o));
    return new DynamicVideoPlayerOverlay(surface, player_, container_.clock(), std::move(o));
  }
  if (state.isLoading())
    return new MediaThumbnail(media_.thumbnail(), new MediaThumbnailIcon(std::nullopt, compact),
                              duration);
  // Not started or failed: the badge starts (or retries) the player.
  auto player = player_;
  std::function<void()> start;
  if (gif) {
    // The flag is set before initialize(), so rebuild() sees it even if the state changes during
    // the call.
    start = [this, player] {
      startedByTap_ = true;
      runDetached(player->initialize(0));
    };
  } else {
    start = [this, player] {
      startedByTap_ = true;
      runDetached(player->initialize());
    };
  }
  return new MediaThumbnail(
      media_.thumbnail(), new MediaThumbnailIcon(gif ? MediaGlyph::gif : MediaGlyph::play, compact),
      duration, start, options_.onLongPress);
}

void TweetMediaPlayerView::resizeEvent(QResizeEvent*) {
  // With a listener the stage lies inside it, so the stage takes the listener's rectangle and not
  // this view's.
  if (visibility_) {
    visibility_->setGeometry(rect());
    stage_->setGeometry(visibility_->rect());
  } else {
    stage_->setGeometry(rect());
  }
  if (content_) content_->setGeometry(stage_->rect());
}

namespace {
// The fullscreen page: the video on a dark backdrop; a tap beside it closes.
// While it is open the window fills the screen (the desktop's way of
// hiding the system's bars) and the page the window (the rail steps
// aside); both go back as they were however the page ends.
class FullscreenVideoPage : public QWidget {
 public:
  FullscreenVideoPage(TweetMediaPlayerView* view, std::function<void()> close)
      : view_(view), close_(std::move(close)) {
    setObjectName(QStringLiteral("fullscreenVideoPage"));
    view_->setParent(this);
  }
  ~FullscreenVideoPage() override {
    // Only a page that made the window full screen undoes it; a window that was full screen before
    // stays so. window_ is null if the window was destroyed first.
    if (window_ && window_->isVisible() && madeFullScreen_)
      platform::WindowControl(window_).setFullScreen(false);
  }

 protected:
  void showEvent(QShowEvent*) override {
    // Acts on the first show inside a window. A page without a parent is its own window and is
    // left as it is.
    if (window_ || window() == this) return;
    NavigationScaffold::giveWindowTo(this);
    window_ = window();
    platform::WindowControl control(window_);
    if (control.isFullScreen()) return;
    madeFullScreen_ = true;
    control.setFullScreen(true);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 222));
  }
  void resizeEvent(QResizeEvent*) override {
    // Fits the video into the page and centres it: 16:9 in 1280 by 1024 gives 1280 by 720, placed
    // 152 from the top.
    const QSize fitted =
        QSizeF(view_->aspectRatio(), 1).scaled(QSizeF(size()), Qt::KeepAspectRatio).toSize();
    view_->setGeometry(
        QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted));
  }
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    // Kept last, as closing may destroy this page.
    if (close_) close_();
  }

 private:
  TweetMediaPlayerView* view_;
  std::function<void()> close_;
  QPointer<QWidget> window_;
  bool madeFullScreen_ = false;
};
}  // namespace

// The view and the page share one close callback, so the player's overlay and a click on the
// backdrop end the page the same way.
QWidget* buildFullscreenVideoPage(platform::state::ProviderContainer& container,
                                  const LegacyTweetData& tweet, std::function<void()> close) {
  return new FullscreenVideoPage(new TweetFullscreenVideo(container, tweet, close), close);
}

namespace {
// onFullscreen is left unset, so the view's constructor fills in its own opener for every kind but
// fullscreen.
TweetMediaPlayerView::Options optionsOf(TweetMediaPlayerView::Kind kind, bool compact,
                                        std::function<void()> onTap,
                                        std::function<void()> onLongPress,
                                        std::function<void()> onCloseFullscreen = {}) {
  TweetMediaPlayerView::Options o;
  o.kind = kind;
  o.compact = compact;
  o.onTap = std::move(onTap);
  o.onLongPress = std::move(onLongPress);
  o.onCloseFullscreen = std::move(onCloseFullscreen);
  return o;
}
}  // namespace

TweetGif::TweetGif(platform::state::ProviderContainer& container, const LegacyTweetData& tweet,
                   bool compact, std::function<void()> onTap, std::function<void()> onLongPress,
                   QWidget* parent)
    : TweetMediaPlayerView(container, tweet,
                           optionsOf(Kind::gif, compact, std::move(onTap), std::move(onLongPress)),
                           parent) {}

TweetVideo::TweetVideo(platform::state::ProviderContainer& container, const LegacyTweetData& tweet,
                       std::function<void()> onTap, std::function<void()> onLongPress,
                       QWidget* parent)
    : TweetMediaPlayerView(
          container, tweet,
          optionsOf(Kind::cardVideo, false, std::move(onTap), std::move(onLongPress)), parent) {}

TweetGalleryVideo::TweetGalleryVideo(platform::state::ProviderContainer& container,
                                     const LegacyTweetData& tweet, QWidget* parent)
    : TweetMediaPlayerView(container, tweet, optionsOf(Kind::galleryVideo, false, {}, {}), parent) {
}

TweetFullscreenVideo::TweetFullscreenVideo(platform::state::ProviderContainer& container,
                                           const LegacyTweetData& tweet,
                                           std::function<void()> onCloseFullscreen, QWidget* parent)
    : TweetMediaPlayerView(
          container, tweet,
          optionsOf(Kind::fullscreenVideo, false, {}, {}, std::move(onCloseFullscreen)), parent) {}

}  // namespace plovix
