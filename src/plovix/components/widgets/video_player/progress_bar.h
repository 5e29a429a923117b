#pragma once
// The progress bar of a video: the buffered part and the position over a
// track, seeking by a tap or a drag along it (the padding counts).

#include <QWidget>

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

class VideoPlayerProgressIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit VideoPlayerProgressIndicator(std::shared_ptr<VideoPlayerNotifier> player,
                                        QWidget* parent = nullptr);
  ~VideoPlayerProgressIndicator() override;

  // What the two layers show now (0 to 1 and beyond), for views and tests.
  double bufferedProgress() const;
  double positionProgress() const;
  bool indeterminate() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void follow();
  void seekTo(double x);
  const std::shared_ptr<platform::VideoController>& controller() const;

  std::shared_ptr<VideoPlayerNotifier> player_;
  std::shared_ptr<platform::VideoController> bound_;
  int controllerListener_ = -1;
  int stateListener_ = -1;
  int positionListener_ = -1;
  bool dragging_ = false;
  bool wasPlaying_ = false;
  QVariantAnimation* indeterminate_ = nullptr;
  double sweep_ = 0;
};

}  // namespace plovix
