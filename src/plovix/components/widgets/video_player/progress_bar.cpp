#include "plovix/components/widgets/video_player/progress_bar.h"

#include "plovix/components/widgets/video_player/video_player_notifier.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace plovix {

using Settings = CustomVideoPlayerProgressBarSettings;
using platform::VideoTime;

double progressFillWidth(double trackWidth, double progress) {
  if (!(trackWidth > 0) || !(progress > 0)) return 0;  // NaN included
  return trackWidth * std::min(progress, 1.0);
}

namespace {
double ratio(qint64 part, qint64 whole) {
  if (whole == 0) return part > 0 ? INFINITY : NAN;
  return static_cast<double>(part) / static_cast<double>(whole);
}
qint64 ms(VideoTime t) { return std::chrono::duration_cast<std::chrono::milliseconds>(t).count(); }
}  // namespace

VideoPlayerProgressIndicator::VideoPlayerProgressIndicator(
    std::shared_ptr<VideoPlayerNotifier> player, QWidget* parent)
    : QWidget(parent), player_(std::move(player)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  stateListener_ = player_->addListener([this](const VideoPlayerState&) { follow(); });
  positionListener_ = player_->fluidPosition().addListener([this] { update(); });
  indeterminate_ = new QVariantAnimation(this);
  indeterminate_->setStartValue(0.0);
  indeterminate_->setEndValue(1.0);
  indeterminate_->setDuration(1500);
  indeterminate_->setLoopCount(-1);
  connect(indeterminate_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    sweep_ = v.toDouble();
    update();
  });
  follow();
}

VideoPlayerProgressIndicator::~VideoPlayerProgressIndicator() {
  if (bound_) bound_->removeListener(controllerListener_);
  player_->removeListener(stateListener_);
  player_->fluidPosition().removeListener(positionListener_);
}

const std::shared_ptr<platform::VideoController>& VideoPlayerProgressIndicator::controller() const {
  return player_->controller();
}

void VideoPlayerProgressIndicator::follow() {
  if (bound_ != controller()) {
    if (bound_) bound_->removeListener(controllerListener_);
    bound_ = controller();
    controllerListener_ = bound_ ? bound_->addListener([this] { follow(); }) : -1;
  }
  const bool moving = indeterminate();
  if (moving && indeterminate_->state() != QAbstractAnimation::Running) indeterminate_->start();
  if (!moving) indeterminate_->stop();
  update();
}

bool VideoPlayerProgressIndicator::indeterminate() const {
  return !bound_ || !bound_->value().isInitialized;
}

double VideoPlayerProgressIndicator::bufferedProgress() const {
  if (indeterminate()) return 0;
  const auto& v = bound_->value();
  qint64 end = 0;
  for (const auto& r : v.buffered) end = std::max(end, ms(r.end));
  return ratio(end, ms(v.duration));
}

double VideoPlayerProgressIndicator::positionProgress() const {
  if (indeterminate()) return 0;
  return ratio(ms(player_->fluidPosition().value()), ms(bound_->value().duration));
}

QSize VideoPlayerProgressIndicator::sizeHint() const {
  return {200, Settings::barHeight + 2 * Settings::reachableProgressBarPadding};
}

void VideoPlayerProgressIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int pad = Settings::reachableProgressBarPadding;
  const QRectF track(pad, (height() - Settings::barHeight) / 2.0, width() - 2 * pad,
                     Settings::barHeight);
  QPainterPath clip;
  clip.addRoundedRect(track, 10, 10);
  p.setClipPath(clip);
  p.fillRect(track, QColor::fromRgba(Settings::backgroundColor));
  auto fill = [&](double progress, QRgb color) {
    const double w = progressFillWidth(track.width(), progress);
    if (w <= 0) return;
    QPainterPath path;
    path.addRoundedRect(QRectF(track.left(), track.top(), w, track.height()), 10, 10);
    p.fillPath(path, QColor::fromRgba(color));
  };
  if (indeterminate()) {
    // A white stretch moving along the track.
    const double w = track.width() * 0.3;
    const double x = track.left() - w + (track.width() + w) * sweep_;
    p.fillRect(QRectF(x, track.top(), w, track.height()), Qt::white);
    return;
  }
  fill(bufferedProgress(), Settings::bufferedColor);
  fill(positionProgress(), Settings::progressColor);
}

void VideoPlayerProgressIndicator::seekTo(double x) {
  if (indeterminate() || width() <= 0) return;
  const double fraction = x / width();
  const auto duration = bound_->value().duration;
  const auto target = VideoTime(std::llround(static_cast<double>(duration.count()) * fraction));
  [](std::shared_ptr<platform::VideoController> c, VideoTime t) -> QCoro::Task<void> {
    co_await c->seekTo(t);
  }(bound_, target);
  // The bar follows the pointer at once, even past the ends.
  player_->fluidPosition().set(target);
}

void VideoPlayerProgressIndicator::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (indeterminate()) return;
  seekTo(e->position().x());
}

void VideoPlayerProgressIndicator::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  if (indeterminate() || !(e->buttons() & Qt::LeftButton)) return;
  if (!dragging_) {
    dragging_ = true;
    wasPlaying_ = bound_->value().isPlaying;
    if (wasPlaying_) player_->pause();
  }
  seekTo(e->position().x());
}

void VideoPlayerProgressIndicator::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (!dragging_) return;
  dragging_ = false;
  if (wasPlaying_ && bound_) {
    [](std::shared_ptr<platform::VideoController> c) -> QCoro::Task<void> {
      co_await c->play();
    }(bound_);
  }
  wasPlaying_ = false;
}

}  // namespace plovix
