#pragma once
// The progress bar of a video: the buffered part and the position over a
// track, seeking by a tap or a drag along it (the padding counts).

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>

class QVariantAnimation;

namespace platform {
class VideoController;
}

namespace plovix {

class VideoPlayerNotifier;

struct CustomVideoPlayerProgressBarSettings {
  static constexpr int reachableProgressBarPadding = 5;
  static constexpr QRgb progressColor = 0xFFFFFFFF;
  static constexpr QRgb bufferedColor = 0x4CFFFFFF;
  static constexpr QRgb backgroundColor = 0x7F9C9C9C;
  static constexpr int barHeight = 10;
};

// The fill of one layer: W × progress, none for an undefined or
// non-positive progress, never past the track.
double progressFillWidth(double trackWidth, double progress);

// Reports the rendered size of `child` each time it differs from the one
// reported last.
class WidgetSize final : public QObject {
 public:
  WidgetSize(QWidget* child, std::function<void(QSize)> onChange);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  std::function<void(QSize)> onChange_;
  QSize last_;
};

// One layer of the bar: a rounded track and, from its start, the fill
// `progress` of its measured width. Nothing is filled before the track's
// width is known.
class CustomVideoPlayerProgressIndicator final : public QWidget {
  Q_OBJECT
 public:
  CustomVideoPlayerProgressIndicator(QColor fillColor, QColor trackColor,
                                     QWidget* parent = nullptr);
  void setProgress(double progress);
  double progress() const { return progress_; }
  double fillWidth() const { return progressFillWidth(trackWidth_, progress_); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor fill_, track_;
  double progress_ = 0;
  double trackWidth_ = 0;
};

// The bar of one controller: the buffered layer under the position layer,
// or a moving stretch until the controller is initialised.
class CustomVideoPlayerProgressBar final : public QWidget {
  Q_OBJECT
 public:
  CustomVideoPlayerProgressBar(std::shared_ptr<platform::VideoController> controller,
                               std::shared_ptr<VideoPlayerNotifier> player,
                               QWidget* parent = nullptr);
  ~CustomVideoPlayerProgressBar() override;

  const std::shared_ptr<platform::VideoController>& controller() const { return controller_; }
  double bufferedProgress() const { return buffered_->progress(); }
  double positionProgress() const { return position_->progress(); }
  bool indeterminate() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void updateWidget();
  void updatePosition();

  std::shared_ptr<platform::VideoController> controller_;
  std::shared_ptr<VideoPlayerNotifier> player_;
  int controllerListener_ = -1;
  int positionListener_ = -1;
  CustomVideoPlayerProgressIndicator* buffered_;
  CustomVideoPlayerProgressIndicator* position_;
  QVariantAnimation* sweep_ = nullptr;
  double sweepAt_ = 0;
};

// The gesture area around the bar, padding included: a tap seeks to its
// point; a drag pauses a playing video, seeks along, and plays it again at
// the end. Does nothing before the controller is initialised.
class CustomVideoPlayerSeeker final : public QWidget {
  Q_OBJECT
 public:
  CustomVideoPlayerSeeker(QWidget* child, std::shared_ptr<platform::VideoController> controller,
                          std::shared_ptr<VideoPlayerNotifier> player, QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool initialized() const;
  void changeCurrentVideoPosition(double x);

  std::shared_ptr<platform::VideoController> controller_;
  std::shared_ptr<VideoPlayerNotifier> player_;
  bool dragging_ = false;
  bool wasPlaying_ = false;
};

// What the overlays place: the bar of the player's current controller, in
// its seeker; a new controller (another quality) gets a new bar.
class VideoPlayerProgressIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit VideoPlayerProgressIndicator(std::shared_ptr<VideoPlayerNotifier> player,
                                        QWidget* parent = nullptr);
  ~VideoPlayerProgressIndicator() override;

  // What the two layers show now (0 to 1 and beyond), for views and tests.
  double bufferedProgress() const { return bar_->bufferedProgress(); }
  double positionProgress() const { return bar_->positionProgress(); }
  bool indeterminate() const { return bar_->indeterminate(); }
  CustomVideoPlayerProgressBar* bar() const { return bar_; }
  CustomVideoPlayerSeeker* seeker() const { return seeker_; }

  QSize sizeHint() const override;

 private:
  void follow();

  std::shared_ptr<VideoPlayerNotifier> player_;
  int stateListener_ = -1;
  CustomVideoPlayerSeeker* seeker_ = nullptr;
  CustomVideoPlayerProgressBar* bar_ = nullptr;
};

}  // namespace plovix
