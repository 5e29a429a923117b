#pragma once
// The controls drawn over a playing video or GIF: the static overlay of a
// card (controls always shown; a tap while playing opens the gallery), the
// dynamic one of the gallery and fullscreen page (controls hide while it
// plays) and the GIF overlay (only a GIF badge while paused).

#include "platform/async/lifetime.h"
#include "plovix/components/tweet/widgets/media/media_glyphs.h"
#include "plovix/components/tweet/widgets/media/media_thumbnail.h"
#include "plovix/components/widgets/video_player/video_player_model.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace platform {
class Clock;
}

namespace plovix {

class VideoPlayerNotifier;
class VideoPlayerProgressIndicator;

// The buttons of the overlay's control row, by their own names.
class VideoPlayerPlaybackButton final : public GlyphButton {
  Q_OBJECT
 public:
  explicit VideoPlayerPlaybackButton(std::function<void()> onTap)
      : GlyphButton(MediaGlyph::play, std::move(onTap)) {}
};

class VideoPlayerMuteButton final : public GlyphButton {
  Q_OBJECT
 public:
  explicit VideoPlayerMuteButton(std::function<void()> onTap)
      : GlyphButton(MediaGlyph::volumeUp, std::move(onTap)) {}
};

class VideoPlayerQualityButton final : public GlyphButton {
  Q_OBJECT
 public:
  explicit VideoPlayerQualityButton(std::function<void()> onTap)
      : GlyphButton(MediaGlyph::hd, std::move(onTap)) {}
};

class VideoPlayerFullscreenButton final : public GlyphButton {
  Q_OBJECT
 public:
  explicit VideoPlayerFullscreenButton(std::function<void()> onTap)
      : GlyphButton(MediaGlyph::openInFull, std::move(onTap)) {}
};

class VideoPlayerCloseFullscreenButton final : public GlyphButton {
  Q_OBJECT
 public:
  explicit VideoPlayerCloseFullscreenButton(std::function<void()> onTap)
      : GlyphButton(MediaGlyph::closeFullscreen, std::move(onTap)) {}
};

// "m:ss / m:ss": the position and the length, white.
class VideoPlayerProgressText final : public QLabel {
  Q_OBJECT
 public:
  explicit VideoPlayerProgressText(QWidget* parent = nullptr);
  void setData(const VideoPlayerData& data);
};

// The control column: the progress bar above the row of buttons, on a
// gradient from translucent black at the bottom to transparent at the top.
class VideoPlayerActions final : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The double-tap seek areas over the video: the left third skips 5 s back,
// the right third 5 s forward, each flashing its icon where it was tapped;
// the middle third does nothing. Lies over the video, taking no pointer
// events itself: the overlay hands it its double taps.
class VideoPlayerDoubleTapActions final : public QWidget {
  Q_OBJECT
 public:
  VideoPlayerDoubleTapActions(std::shared_ptr<VideoPlayerNotifier> player, QWidget* parent);
  void doubleTapAt(double x);
  // The flash of each side, or null.
  MediaThumbnailIcon* seekIcon(bool forward) const { return forward ? forwardIcon_ : rewindIcon_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void place();
  std::shared_ptr<VideoPlayerNotifier> player_;
  QPointer<MediaThumbnailIcon> rewindIcon_, forwardIcon_;
};

// What the static overlay of a card and the dynamic one of the gallery and
// the fullscreen page share: the centre icon, the buffering spinner, the
// controls and the double-tap areas.
class VideoPlayerOverlay : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { staticOverlay, dynamicOverlay };
  struct Options {
    Kind kind = Kind::staticOverlay;
    bool fullscreen = false;
    std::function<void()> onTap;         // static: a tap on a playing video
    std::function<void()> onLongPress;   // static
    std::function<void()> onFullscreen;  // the fullscreen button
    std::function<void()> onCloseFullscreen;
  };
  static constexpr std::chrono::milliseconds kHideAfter{4000};
  static constexpr std::chrono::milliseconds kBufferingDelay{500};

  ~VideoPlayerOverlay() override;

  bool actionsShown() const { return actionsShown_; }
  // The flash or replay badge in the centre, or null.
  MediaThumbnailIcon* centreIcon() const { return centreIcon_; }
  MediaThumbnailIcon* bufferingIcon() const { return buffering_; }
  VideoPlayerActions* controls() const { return controls_; }
  QWidget* qualityButton() const { return qualityButton_; }
  QString progressText() const;
  GlyphButton* playbackButton() const { return playButton_; }
  GlyphButton* muteButton() const { return muteButton_; }
  QWidget* lastButton() const { return lastButton_; }
  VideoPlayerProgressIndicator* progress() const { return progress_; }
  VideoPlayerDoubleTapActions* doubleTapActions() const { return doubleTap_; }
  // The flashes of the double-tap areas (left, right), or null.
  MediaThumbnailIcon* seekIcon(bool forward) const { return doubleTap_->seekIcon(forward); }

  // Jumps the controls' slide to its end (renders).
  void finishControlsAnimation();
  // A tap on the video area, as a click gives it.
  void tapVideo();
  void doubleTapAt(double x);

 protected:
  VideoPlayerOverlay(QWidget* child, std::shared_ptr<VideoPlayerNotifier> player,
                     platform::Clock& clock, Options options, QWidget* parent);
  void resizeEvent(QResizeEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void onState(const VideoPlayerState& state);
  void overlayUpdate(const VideoPlayerData* old, const VideoPlayerData& now);
  void setCentre(MediaThumbnailIcon* icon);
  void setActionsShown(bool shown);
  void scheduleHideActions();
  void updateBuffering(bool buffering);
  void buildControls();
  void place();

  QWidget* child_;
  std::shared_ptr<VideoPlayerNotifier> player_;
  platform::Clock& clock_;
  Options options_;
  std::optional<VideoPlayerData> data_;
  int stateListener_ = -1;
  bool actionsShown_ = true;
  platform::Lifetime hideTimer_;
  platform::Lifetime alive_;
  // A click's tap waits out the double-click time: a double click seeks
  // without also running the tap.
  platform::Lifetime pendingTap_;
  bool releaseEndsDoubleClick_ = false;

  VideoPlayerActions* controls_ = nullptr;
  VideoPlayerDoubleTapActions* doubleTap_ = nullptr;
  QGraphicsOpacityEffect* opacity_ = nullptr;
  QVariantAnimation* actionsAnimation_ = nullptr;
  double actionsProgress_ = 1;  // 1 shown, 0 hidden
  VideoPlayerProgressIndicator* progress_ = nullptr;
  GlyphButton* playButton_ = nullptr;
  GlyphButton* muteButton_ = nullptr;
  VideoPlayerProgressText* time_ = nullptr;
  QWidget* qualityButton_ = nullptr;
  QWidget* lastButton_ = nullptr;
  QPointer<MediaThumbnailIcon> centreIcon_;
  QPointer<MediaThumbnailIcon> buffering_;
};

// In a card: the controls always shown; a tap on a playing video runs
// `onTap` (the card opens the gallery), on a standing one plays it.
class StaticVideoPlayerOverlay final : public VideoPlayerOverlay {
  Q_OBJECT
 public:
  StaticVideoPlayerOverlay(QWidget* child, std::shared_ptr<VideoPlayerNotifier> player,
                           platform::Clock& clock, Options options, QWidget* parent = nullptr);
};

// In the gallery and on the fullscreen page: the controls hide while the
// video plays; a tap shows them again for a while.
class DynamicVideoPlayerOverlay final : public VideoPlayerOverlay {
  Q_OBJECT
 public:
  DynamicVideoPlayerOverlay(QWidget* child, std::shared_ptr<VideoPlayerNotifier> player,
                            platform::Clock& clock, Options options, QWidget* parent = nullptr);
};

class GifVideoPlayerOverlay : public QWidget {
  Q_OBJECT
 public:
  GifVideoPlayerOverlay(QWidget* child, std::shared_ptr<VideoPlayerNotifier> player, bool compact,
                        std::function<void()> onTap = {}, std::function<void()> onLongPress = {},
                        QWidget* parent = nullptr);
  ~GifVideoPlayerOverlay() override;
  MediaThumbnailIcon* badge() const { return badge_; }
  bool badgeShown() const { return badgeShown_; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  QWidget* child_;
  std::shared_ptr<VideoPlayerNotifier> player_;
  MediaThumbnailIcon* badge_;
  std::function<void()> onTap_, onLongPress_;
  int stateListener_ = -1;
  bool badgeShown_ = true;
};

// The quality sheet's rows: a header, then one radio row per quality with
// the current one selected; choosing another calls `choose` with its label,
// and any choice closes the sheet.
QList<QWidget*> qualitySheetChildren(const VideoPlayerData& data,
                                     std::function<void(const QString&)> choose,
                                     std::function<void()> close);

}  // namespace plovix
