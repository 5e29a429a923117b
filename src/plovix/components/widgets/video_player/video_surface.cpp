#include "plovix/components/widgets/video_player/video_surface.h"

#include "plovix/components/widgets/video_player/video_player_notifier.h"

#include <QPainter>

namespace plovix {

VideoSurface::VideoSurface(std::shared_ptr<VideoPlayerNotifier> player, QWidget* parent)
    : QWidget(parent), player_(std::move(player)) {
  // Not marked as painting all of itself: it may be larger than the rounded,
  // masked box that shows it, and with the mark a list that copies what it
  // scrolls left copies of the rows that scrolled by in the video's box.
  stateListener_ = player_->addListener([this](const VideoPlayerState&) { follow(); });
  follow();
}

VideoSurface::~VideoSurface() {
  unbind();
  player_->removeListener(stateListener_);
}

void VideoSurface::unbind() {
  if (controller_ && frameListener_ >= 0) controller_->removeFrameListener(frameListener_);
  frameListener_ = -1;
  controller_.reset();
}

void VideoSurface::follow() {
  if (controller_ == player_->controller()) return;
  unbind();
  controller_ = player_->controller();
  if (controller_) frameListener_ = controller_->addFrameListener([this] { update(); });
  update();
}

void VideoSurface::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (!controller_) return;
  const QImage frame = controller_->frame();
  if (frame.isNull()) return;
  QSize fitted = frame.size().scaled(size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                     fitted);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(target, frame);
}

}  // namespace plovix
