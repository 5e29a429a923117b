#pragma once
// Draws the frames of a player's current controller, fitted and centred on
// black; follows the player to a new controller after a quality change.

#include <QWidget>

#include <memory>

namespace platform {
class VideoController;
}

namespace plovix {

class VideoPlayerNotifier;

class VideoSurface : public QWidget {
  Q_OBJECT
 public:
  explicit VideoSurface(std::shared_ptr<VideoPlayerNotifier> player, QWidget* parent = nullptr);
  ~VideoSurface() override;
  // Binds to the player's controller when it changed.
  void follow();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void unbind();

  std::shared_ptr<VideoPlayerNotifier> player_;
  std::shared_ptr<platform::VideoController> controller_;
  int frameListener_ = -1;
  int stateListener_ = -1;
};

}  // namespace plovix
