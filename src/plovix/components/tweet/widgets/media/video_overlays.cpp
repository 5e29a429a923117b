/*
 * Draws and drives the controls that lie over a playing video or GIF. The video widget handed in
 * becomes a child that ignores the mouse, so clicks land on the overlay, which turns them into
 * calls on the shared player or into the caller's callbacks. The buttons don't change what is
 * shown: the player reports its new state to a listener, and that updates glyphs, time text,
 * centre icon, spinner and control visibility. Comparing old with new data decides which changes
 * get an animation. One layout step positions and stacks the pieces after a resize, a new icon or
 * an animation tick.
 */
#include "plovix/components/tweet/widgets/media/video_overlays.h"

#include "platform/async/clock.h"
#include "plovix/components/tweet/widgets/media/media_glyphs.h"
#include "plovix/components/tweet/widgets/media/media_thumbnail.h"
#include "plovix/components/widgets/video_player/progress_bar.h"
#include "plovix/components/widgets/video_player/video_player_notifier.h"
#include "plovix/core/misc/string_utils.h"
#include "qel/l10n/s.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/popup_route.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace plovix {

using namespace std::chrono_literals;
using Motion = MediaThumbnailIcon::Motion;

namespace {

constexpr int kSmall = 8;

// The theme's long and short animation durations.
std::chrono::milliseconds longOf(const QWidget* w) {
  return std::chrono::milliseconds(qel::animationOf(w).longMs());
}
std::chrono::milliseconds shortOf(const QWidget* w) {
  return std::chrono::milliseconds(qel::animationOf(w).shortMs());
}

std::chrono::milliseconds ms(platform::VideoTime t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t);
}

// Sizes the widget to its hint and puts its middle on the middle of the area. In a 300 by 200 area
// at the origin, center() is (149, 99), so a 40 by 40 icon gets its top left at (129, 79).
void centreIn(QWidget* w, const QRect& area) {
  const QSize s = w->sizeHint();
  w->setGeometry(QRect(area.center() - QPoint(s.width() / 2, s.height() / 2), s));
}

}  // namespace

// --- the pieces of the overlays ------------------------------------------------------

VideoPlayerProgressText::VideoPlayerProgressText(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  QFont f = font();
  f.setPixelSize(16);
  setFont(f);
  setStyleSheet(QStringLiteral("color: white; background: transparent;"));
}

void VideoPlayerProgressText::setData(const VideoPlayerData& data) {
  setText(prettyPrintDuration(ms(data.position)) + QStringLiteral(" / ") +
          prettyPrintDuration(ms(data.duration)));
}

void VideoPlayerActions::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The gradient runs upwards: stop 0 is the bottom edge, stop 1 the top.
  QLinearGradient g(0, height(), 0, 0);
  g.setColorAt(0, QColor(0, 0, 0, 150));
  g.setColorAt(1, QColor(0, 0, 0, 0));
  p.fillRect(rect(), g);
}

VideoPlayerDoubleTapActions::VideoPlayerDoubleTapActions(
    std::shared_ptr<VideoPlayerNotifier> player, QWidget* parent)
    : QWidget(parent), player_(std::move(player)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The bounds are half open. At a width of 300, x = 99 rewinds, x = 100 to 199 does nothing and x =
// 200 skips forward.
void VideoPlayerDoubleTapActions::doubleTapAt(double x) {
  const double third = width() / 3.0;
  // A new tap replaces the icon still flashing from the last one.
  const auto flash = [this](QPointer<MediaThumbnailIcon>& icon, MediaGlyph glyph) {
    if (icon) {
      // deleteLater() only runs once control is back in the event loop, so the old icon is hidden
      // now to keep the two from overlapping.
      icon->hide();
      icon->deleteLater();
    }
    icon = new AnimatedMediaThumbnailIcon(glyph, this);
    icon->show();
  };
  if (x < third) {
    runDetached(player_->rewind());
    flash(rewindIcon_, MediaGlyph::fastRewind);
  } else if (x >= 2 * third) {
    runDetached(player_->forward());
    flash(forwardIcon_, MediaGlyph::fastForward);
  }
  place();
}

void VideoPlayerDoubleTapActions::resizeEvent(QResizeEvent*) { place(); }

// The icons stay centred in their thirds when the overlay is resized during a flash. An icon that
// has deleted itself leaves a null QPointer and is skipped.
void VideoPlayerDoubleTapActions::place() {
  const int third = width() / 3;
  if (rewindIcon_) centreIn(rewindIcon_, QRect(0, 0, third, height()));
  if (forwardIcon_) centreIn(forwardIcon_, QRect(width() - third, 0, third, height()));
}

// --- VideoPlayerOverlay -------------------------------------------------------------

StaticVideoPlayerOverlay::StaticVideoPlayerOverlay(QWidget* child,
                                                   std::shared_ptr<VideoPlayerNotifier> player,
                                                   platform::Clock& clock, Options options,
                                                   QWidget* parent)
    : VideoPlayerOverlay(child, std::move(player), clock,
                         (options.kind = Kind::staticOverlay, std::move(options)), parent) {}

// The comma expression sets the kind before the options are moved on, so whatever kind the caller
// filled in is overridden.
DynamicVideoPlayerOverlay::DynamicVideoPlayerOverlay(QWidget* child,
                                                     std::shared_ptr<VideoPlayerNotifier> player,
                                                     platform::Clock& clock, Options options,
                                                     QWidget* parent)
    : VideoPlayerOverlay(child, std::move(player), clock,
                         (options.kind = Kind::dynamicOverlay, std::move(options)), parent) {}

// The order matters: the double-tap layer and the controls must exist before the listener is added
// and before the first data is applied, because both paths write to the buttons and call place(),
// which uses these pointers unchecked.
VideoPlayerOverlay::VideoPlayerOverlay(QWidget* child, std::shared_ptr<VideoPlayerNotifier> player,
                                       platform::Clock& clock, Options options, QWidget* parent)
    : QWidget(parent),
      child_(child),
      player_(std::move(player)),
      clock_(clock),
      options_(std::move(options)) {
  child_->setParent(this);
  child_->setAttribute(Qt::WA_TransparentForMouseEvents);
  doubleTap_ = new VideoPlayerDoubleTapActions(player_, this);
  buildControls();
  stateListener_ = player_->addListener([this](const VideoPlayerState& s) { onState(s); });
  if (const auto* d = player_->state().dataOrNull()) {
    data_ = *d;
    // The first data: a finished video shows the plain replay badge.
    if (d->isFinished) setCentre(new MediaThumbnailIcon(MediaGlyph::replay, false, this));
    // A dynamic overlay built over a video that already plays, such as a shared player started
    // elsewhere, gets no change of play state to hide its controls, so they are sent away here.
    if (options_.kind == Kind::dynamicOverlay && d->isPlaying) setActionsShown(false);
    overlayUpdate(nullptr, *d);
    updateBuffering(d->isBuffering);
  }
}

VideoPlayerOverlay::~VideoPlayerOverlay() {
  alive_.end();
  // The listener holds a plain `this`, and the shared player can outlive the overlay, so it must
  // be removed here.
  player_->removeListener(stateListener_);
}

void VideoPlayerOverlay::buildControls() {
  controls_ = new VideoPlayerActions(this);
  opacity_ = new QGraphicsOpacityEffect(controls_);
  opacity_->setOpacity(1);
  // The effect fades the whole column, with the progress bar and buttons inside it, as one. The
  // widget takes ownership of the effect.
  controls_->setGraphicsEffect(opacity_);
  auto* column = new QVBoxLayout(controls_);
  column->setContentsMargins(kSmall, 24, kSmall, 0);
  column->setSpacing(0);
  progress_ = new VideoPlayerProgressIndicator(player_, controls_);
  column->addWidget(progress_);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  playButton_ = new VideoPlayerPlaybackButton([this] { runDetached(player_->togglePlayback()); });
  muteButton_ = new VideoPlayerMuteButton([this] { runDetached(player_->toggleMute()); });
  time_ = new VideoPlayerProgressText(controls_);
  qualityButton_ = new VideoPlayerQualityButton([this] {
    // Before the first data there are no qualities to list.
    if (!data_) return;
    QPointer<qel::Navigator> navigator(qel::Navigator::of(this));
    // The sheet's callbacks hold the player and a guarded navigator pointer rather than the
    // overlay, so a choice still works if the overlay is destroyed while the sheet is open.
    auto player = player_;
    qel::showQelBottomSheet(
        this,
        qualitySheetChildren(
            *data_, [player](const QString& label) { runDetached(player->changeQuality(label)); },
            [navigator] {
              if (navigator && navigator->canPop()) navigator->pop();
            }));
  });
  // The fullscreen flag counts only for the dynamic kind; a static overlay gets the open button
  // even with the flag set.
  if (options_.kind == Kind::dynamicOverlay && options_.fullscreen) {
    lastButton_ = new VideoPlayerCloseFullscreenButton([this] {
      if (options_.onCloseFullscreen) options_.onCloseFullscreen();
    });
  } else {
    lastButton_ = new VideoPlayerFullscreenButton([this] {
      if (options_.onFullscreen) options_.onFullscreen();
    });
  }
  row->addWidget(playButton_);
  row->addWidget(muteButton_);
  row->addSpacing(kSmall);
  row->addWidget(time_);
  row->addStretch(1);
  row->addWidget(qualityButton_);
  row->addWidget(lastButton_);
  // The buttons were made without a parent; adding the row to the installed column layout makes
  // them children of the controls.
  column->addLayout(row);
  // Stays hidden until data with more than one quality arrives.
  qualityButton_->hide();
}

QString VideoPlayerOverlay::progressText() const { return time_->text(); }

// A state without data leaves the last picture and controls as they are. Otherwise the previous
// data is kept aside before being replaced, so that overlayUpdate() can compare the two.
void VideoPlayerOverlay::onState(const VideoPlayerState& state) {
  const auto* d = state.dataOrNull();
  if (!d) return;
  std::optional<VideoPlayerData> old = std::move(data_);
  data_ = *d;
  if (options_.kind == Kind::dynamicOverlay) {
    // Only a change of play state moves the controls. Updates that merely advance the position
    // leave them alone, so controls brought back by a tap aren't hidden again by the next tick.
    if (d->isFinished) {
      setActionsShown(true);
    } else if (old && old->isPlaying != d->isPlaying) {
      setActionsShown(!d->isPlaying);
    }
  }
  overlayUpdate(old ? &*old : nullptr, *d);
}

// `old` is null for the first data: the control row is filled in and the spinner set, but no
// centre icon flashes, as nothing has changed yet.
void VideoPlayerOverlay::overlayUpdate(const VideoPlayerData* old, const VideoPlayerData& now) {
  // The centre icon: replay at the end, else a flash when play state changed.
  if (old && now.isFinished && !old->isFinished) {
    auto* icon = new MediaThumbnailIcon(MediaGlyph::replay, false, this);
    icon->animate(Motion::fadeIn, longOf(this));
    setCentre(icon);
  } else if (old && !now.isFinished && old->isPlaying != now.isPlaying) {
    // Stopping at the end is excluded above, so a pause flash can't replace the replay badge. When
    // playback restarts from the end, the play flash takes the badge's place.
    setCentre(
        new AnimatedMediaThumbnailIcon(now.isPlaying ? MediaGlyph::play : MediaGlyph::pause, this));
  }
  // The control row.
  // One state at a time: at the end the button replays, as the centre says.
  playButton_->setGlyph(now.isFinished  ? MediaGlyph::replay
                        : now.isPlaying ? MediaGlyph::pause
                                        : MediaGlyph::play);
  // This glyph shows the present state, while the playback button shows what a tap will do.
  muteButton_->setGlyph(now.isMuted ? MediaGlyph::volumeOff : MediaGlyph::volumeUp);
  time_->setData(now);
  qualityButton_->setVisible(now.qualities.size() > 1);
  if (!old || old->isBuffering != now.isBuffering) updateBuffering(now.isBuffering);
}

// Expects an icon already made as a child of this overlay. There is one centre icon at a time, so
// the previous one is hidden at once and deleted later.
void VideoPlayerOverlay::setCentre(MediaThumbnailIcon* icon) {
  if (centreIcon_) {
    centreIcon_->hide();
    centreIcon_->deleteLater();
  }
  centreIcon_ = icon;
  icon->show();
  place();
}

// Safe to repeat with the same value: a spinner already up is kept, so its fade-in doesn't start
// over.
void VideoPlayerOverlay::updateBuffering(bool buffering) {
  if (!buffering) {
    if (buffering_) {
      buffering_->hide();
      buffering_->deleteLater();
    }
    // Cleared by hand because the QPointer stays set until the deferred delete runs. A stall
    // beginning before then would otherwise find the old spinner and show none.
    buffering_ = nullptr;
    return;
  }
  if (buffering_) return;
  // Short stalls show nothing: the spinner fades in after half a second.
  buffering_ = new MediaThumbnailIcon(std::nullopt, false, this);
  buffering_->animate(Motion::fadeIn, longOf(this), &clock_, kBufferingDelay);
  buffering_->show();
  place();
}

void VideoPlayerOverlay::setActionsShown(bool shown) {
  const bool changed = shown != actionsShown_;
  actionsShown_ = shown;
  // Hidden controls take no taps; they slide down a third of their height
  // and fade out over the short duration.
  controls_->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
  if (!changed) return;
  if (!actionsAnimation_) {
    actionsAnimation_ = new QVariantAnimation(this);
    connect(actionsAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      actionsProgress_ = v.toDouble();
      opacity_->setOpacity(
          QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(actionsProgress_));
      place();
    });
  }
  actionsAnimation_->stop();
  // Starts from the current progress, so a reversal halfway doesn't jump: controls caught at 0.4
  // while hiding go from 0.4 back to 1.
  actionsAnimation_->setStartValue(actionsProgress_);
  actionsAnimation_->setEndValue(shown ? 1.0 : 0.0);
  actionsAnimation_->setDuration(static_cast<int>(shortOf(this).count()));
  actionsAnimation_->start();
}

void VideoPlayerOverlay::finishControlsAnimation() {
  // Moving the time to the end sends the final value through valueChanged, which sets the opacity
  // and position as a full run would.
  if (actionsAnimation_ && actionsAnimation_->state() == QAbstractAnimation::Running)
    actionsAnimation_->setCurrentTime(actionsAnimation_->duration());
}

void VideoPlayerOverlay::scheduleHideActions() {
  // Renewing voids the ticket of an earlier timer, so the four seconds count from the latest call.
  auto ticket = hideTimer_.renew();
  clock_.singleShot(kHideAfter, [this, ticket] {
    if (!ticket) return;
    // Playback is checked when the time is up: if the video was paused in the meantime, or there
    // is no data, the controls stay.
    setActionsShown(!(data_ && data_->isPlaying));
  });
}

// For the static kind, missing data counts as standing, so the tap goes to the player. For the
// dynamic kind, the first tap on hidden controls only reveals them, and a tap while they show
// toggles playback.
void VideoPlayerOverlay::tapVideo() {
  if (options_.kind == Kind::staticOverlay) {
    if (!data_ || data_->isFinished || !data_->isPlaying) {
      runDetached(player_->togglePlayback());
    } else if (options_.onTap) {
      options_.onTap();
    }
    return;
  }
  if (actionsShown_) {
    runDetached(player_->togglePlayback());
  } else {
    setActionsShown(true);
    scheduleHideActions();
  }
}

void VideoPlayerOverlay::doubleTapAt(double x) { doubleTap_->doubleTapAt(x); }

void VideoPlayerOverlay::resizeEvent(QResizeEvent*) { place(); }

void VideoPlayerOverlay::place() {
  child_->setGeometry(rect());
  const int h = controls_->sizeHint().height();
  // With controls 90 high, progress 1 gives a slide of 0 and the top sits 90 above the bottom
  // edge. Progress 0 gives a slide of 1, and they sit 30 lower.
  const double slide = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(1 - actionsProgress_);
  controls_->setGeometry(0, height() - h + static_cast<int>(slide * h / 3), width(), h);
  // The raises set the stacking: controls, then spinner, then centre icon on top.
  controls_->raise();
  doubleTap_->setGeometry(rect());
  if (buffering_) {
    centreIn(buffering_, rect());
    buffering_->raise();
  }
  if (centreIcon_) {
    centreIn(centreIcon_, rect());
    centreIcon_->raise();
  }
}

// QWidget ignores presses by default, which would pass the click to the parent; accepting it makes
// the release arrive here.
void VideoPlayerOverlay::mousePressEvent(QMouseEvent* e) { e->accept(); }

void VideoPlayerOverlay::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  // A double click arrives as press, release, double click, release. The flag swallows that last
  // release, which would otherwise queue a tap of its own.
  if (std::exchange(releaseEndsDoubleClick_, false)) return;
  // Dragging off the overlay before letting go cancels the click.
  if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
  const auto wait =
      std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  clock_.singleShot(wait, [this, ticket = pendingTap_.renew()] {
    if (ticket) tapVideo();
  });
}

void VideoPlayerOverlay::mouseDoubleClickEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton) return;
  pendingTap_.renew();  // the first click's tap never runs
  releaseEndsDoubleClick_ = true;
  doubleTapAt(e->position().x());
}

// Accepted for both kinds, so the event doesn't travel on to the parent, though only the static
// kind acts on it.
void VideoPlayerOverlay::contextMenuEvent(QContextMenuEvent* e) {
  e->accept();
  if (options_.kind == Kind::staticOverlay && options_.onLongPress) options_.onLongPress();
}

// --- GifVideoPlayerOverlay ------------------------------------------------------------

GifVideoPlayerOverlay::GifVideoPlayerOverlay(QWidget* child,
                                             std::shared_ptr<VideoPlayerNotifier> player,
                                             bool compact, std::function<void()> onTap,
                                             std::function<void()> onLongPress, QWidget* parent)
    : QWidget(parent),
      child_(child),
      player_(std::move(player)),
      badge_(new MediaThumbnailIcon(MediaGlyph::gif, compact, this)),
      onTap_(std::move(onTap)),
      onLongPress_(std::move(onLongPress)) {
  child_->setParent(this);
  child_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto apply = [this](const VideoPlayerState& s) {
    const auto* d = s.dataOrNull();
    // No data yet counts as not playing, so the badge shows.
    const bool shown = !(d && d->isPlaying);
    // The badge starts out shown, so the first call only acts if the GIF is already playing. Later
    // position updates end here too.
    if (shown == badgeShown_) return;
    badgeShown_ = shown;
    badge_->animate(shown ? Motion::fadeIn : Motion::none, shortOf(this));
    badge_->setVisible(shown);
  };
  stateListener_ = player_->addListener(apply);
  apply(player_->state());
  // The badge was created before the child was taken in, so it would lie beneath the video without
  // this.
  badge_->raise();
}

GifVideoPlayerOverlay::~GifVideoPlayerOverlay() { player_->removeListener(stateListener_); }

void GifVideoPlayerOverlay::resizeEvent(QResizeEvent*) {
  child_->setGeometry(rect());
  centreIn(badge_, rect());
}

void GifVideoPlayerOverlay::mousePressEvent(QMouseEvent* e) { e->accept(); }

// Acts on the release at once, since no double-tap seek exists here to wait for. Without an onTap
// callback, the tap toggles playback instead.
void GifVideoPlayerOverlay::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
  if (onTap_) {
    onTap_();
  } else {
    runDetached(player_->togglePlayback());
  }
}

void GifVideoPlayerOverlay::contextMenuEvent(QContextMenuEvent* e) {
  e->accept();
  if (onLongPress_) onLongPress_();
}

// --- quality sheet ---------------------------------------------------------------------

QList<QWidget*> qualitySheetChildren(const VideoPlayerData& data,
                                     std::function<void(const QString&)> choose,
                                     std::function<void()> close) {
  // The widgets are returned without a parent, so the receiver has to take ownership.
  QList<QWidget*> children{new qel::BottomSheetHeader(qel::S::current().videoQuality())};
  const QString current = data.quality ? data.quality->label : QString();
  for (const auto& q : data.qualities) {
    // The callbacks and the current label are captured by value, because the tiles outlive this
    // call. The current label is the one from when the rows were built.
    children.append(new qel::QelRadioTile<QString>(
        q->label, current,
        [choose, close, current](const QString& label) {
          // The current stream changes nothing; either way the sheet closes.
          if (label != current && choose) choose(label);
          if (close) close();
        },
        q->label));
  }
  return children;
}

}  // namespace plovix
