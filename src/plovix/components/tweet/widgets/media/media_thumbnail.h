#pragma once
// The still picture that stands for a GIF or video until its player is
// ready, the round badge in its centre and the duration in its corner.

#include "platform/async/lifetime.h"
#include "plovix/api/twitter/data/media_data.h"
#include "plovix/components/tweet/widgets/media/media_glyphs.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace platform {
class Clock;
}

namespace plovix {

// A dark translucent circle around a white glyph or a spinner (no glyph).
// Ignores the pointer. Animated forms flash once (scale up, fade out) or
// fade in, optionally after a delay on the clock.
class MediaThumbnailIcon : public QWidget {
  Q_OBJECT
 public:
  enum class Motion { none, flash, fadeIn };
  MediaThumbnailIcon(std::optional<MediaGlyph> glyph, bool compact, QWidget* parent = nullptr);

  static int iconSide(bool compact) { return compact ? 32 : 42; }
  static int margin(bool compact) { return compact ? 8 : 12; }
  bool compact() const { return compact_; }
  std::optional<MediaGlyph> glyph() const { return glyph_; }
  bool isSpinner() const { return !glyph_; }

  // Starts an animation over `duration`, after `delay` on the clock.
  void animate(Motion motion, std::chrono::milliseconds duration, platform::Clock* clock = nullptr,
               std::chrono::milliseconds delay = std::chrono::milliseconds(0));
  double opacity() const { return opacity_; }
  double scale() const { return scale_; }
  bool isRunning() const;
  // Jumps to the animation's last frame.
  void finish();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void start(Motion motion, std::chrono::milliseconds duration);
  void setProgress(double t);

  std::optional<MediaGlyph> glyph_;
  bool compact_;
  Motion motion_ = Motion::none;
  double opacity_ = 1;
  double scale_ = 1;
  double spin_ = 0;
  QPointer<QVariantAnimation> animation_;
  QVariantAnimation* spinner_ = nullptr;
  platform::Lifetime pending_;  // a delayed start; a newer animate() drops it
};

// A badge that flashes once over a playing video (paused, resumed, seeked):
// it scales up and fades out over the theme's long duration, then stays
// invisible. A new one starts its flash again.
class AnimatedMediaThumbnailIcon final : public MediaThumbnailIcon {
  Q_OBJECT
 public:
  AnimatedMediaThumbnailIcon(MediaGlyph glyph, QWidget* parent);
};

// The thumbnail: the picture covering its box, the centre view and the
// duration badge. Taps never fall through to what lies below.
class MediaThumbnail : public QWidget {
  Q_OBJECT
 public:
  MediaThumbnail(const ImageMediaData& thumbnail, QWidget* centre,
                 std::optional<std::chrono::milliseconds> duration,
                 std::function<void()> onTap = {}, std::function<void()> onLongPress = {},
                 QWidget* parent = nullptr);
  QWidget* centre() const { return centre_; }
  QWidget* durationBadge() const { return duration_; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  QWidget* image_;
  QWidget* centre_;
  QWidget* duration_ = nullptr;
  std::function<void()> onTap_, onLongPress_;
};

// "m:ss" on a dark rounded background, in the bottom start corner.
class ThumbnailDuration : public QWidget {
  Q_OBJECT
 public:
  explicit ThumbnailDuration(std::chrono::milliseconds duration, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
};

}  // namespace plovix
