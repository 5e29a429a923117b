/*
 * Draws a video's buffered part and position as two stacked layers and turns mouse input into
 * seeks. Controller changes refresh the whole bar, while position changes touch the upper layer
 * alone. A seek writes its target to the player's fluidPosition, and the bar hears of it through
 * its own listener there, so seeker and bar never call each other. When the player's controller
 * changes, the outer widget replaces bar and seeker together, as both hold the controller they
 * were made with.
 */
#include "plovix/components/widgets/video_player/progress_bar.h"

#include "plovix/components/widgets/video_player/video_player_notifier.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace plovix {

using Settings = CustomVideoPlayerProgressBarSettings;
using platform::VideoTime;

// At a width of 200, a progress of 0.25 fills 50, while 1.5 and infinity both fill 200.
double progressFillWidth(double trackWidth, double progress) {
  if (!(trackWidth > 0) || !(progress > 0)) return 0;  // NaN included
  return trackWidth * std::min(progress, 1.0);
}

namespace {
// A zero duration gives infinity (a full bar) once something has been reached, and NaN (an empty
// one) otherwise; progressFillWidth handles both.
double ratio(qint64 part, qint64 whole) {
  if (whole == 0) return part > 0 ? INFINITY : NAN;
  return static_cast<double>(part) / static_cast<double>(whole);
}
qint64 ms(VideoTime t) { return std::chrono::duration_cast<std::chrono::milliseconds>(t).count(); }
}  // namespace

// --- WidgetSize ---------------------------------------------------------------------

WidgetSize::WidgetSize(QWidget* child, std::function<void(QSize)> onChange)
    : QObject(child), onChange_(std::move(onChange)) {
  // The child is also the parent of this object, so the filter lives exactly as long as the widget
  // it watches.
  child->installEventFilter(this);
}

bool WidgetSize::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Resize) {
    const QSize now = static_cast<QWidget*>(watched)->size();
    // last_ starts as an invalid size, so the first real size is reported.
    if (now != last_) {
      last_ = now;
      if (onChange_) onChange_(now);
    }
  }
  return QObject::eventFilter(watched, e);
}

// --- CustomVideoPlayerProgressIndicator ---------------------------------------------

CustomVideoPlayerProgressIndicator::CustomVideoPlayerProgressIndicator(QColor fillColor,
                                                                       QColor trackColor,
                                                                       QWidget* parent)
    : QWidget(parent), fill_(fillColor), track_(trackColor) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  new WidgetSize(this, [this](QSize size) {
    trackWidth_ = size.width();
    update();
  });
}

// Skips the repaint when nothing changed. NaN needs its own test, or an undefined progress would
// repaint on each call.
void CustomVideoPlayerProgressIndicator::setProgress(double progress) {
  // NaN != NaN: compare the bits that matter.
  if (progress == progress_ || (std::isnan(progress) && std::isnan(progress_))) return;
  progress_ = progress;
  update();
}

void CustomVideoPlayerProgressIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track(0, (height() - Settings::barHeight) / 2.0, width(), Settings::barHeight);
  p.setPen(Qt::NoPen);
  // The position layer has a transparent track, which leaves the buffered layer beneath it
  // visible.
  if (track_.alpha() > 0) {
    p.setBrush(track_);
    p.drawRoundedRect(track, 10, 10);
  }
  const double w = fillWidth();
  if (w <= 0) return;
  p.setBrush(fill_);
  p.drawRoundedRect(QRectF(track.left(), track.top(), w, track.height()), 10, 10);
}

// --- CustomVideoPlayerProgressBar ---------------------------------------------------

CustomVideoPlayerProgressBar::CustomVideoPlayerProgressBar(
    std::shared_ptr<platform::VideoController> controller,
    std::shared_ptr<VideoPlayerNotifier> player, QWidget* parent)
    : QWidget(parent),
      controller_(std::move(controller)),
      player_(std::move(player)),
      buffered_(new CustomVideoPlayerProgressIndicator(QColor::fromRgba(Settings::bufferedColor),
                                                       QColor::fromRgba(Settings::backgroundColor),
                                                       this)),
      position_(new CustomVideoPlayerProgressIndicator(QColor::fromRgba(Settings::progressColor),
                                                       Qt::transparent, this)) {
  // Mouse events pass through to the seeker around the bar, which does all the seeking.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  if (controller_) controllerListener_ = controller_->addListener([this] { updateWidget(); });
  // Only the position layer follows the position, which moves often.
  positionListener_ = player_->fluidPosition().addListener([this] { updatePosition(); });
  sweep_ = new QVariantAnimation(this);
  sweep_->setStartValue(0.0);
  sweep_->setEndValue(1.0);
  sweep_->setDuration(1500);
  sweep_->setLoopCount(-1);
  connect(sweep_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    sweepAt_ = v.toDouble();
    update();
  });
  // Must come after sweep_ is made, since updateWidget starts or stops it.
  updateWidget();
}

// Both listeners capture `this`, so they must be gone before the bar is.
CustomVideoPlayerProgressBar::~CustomVideoPlayerProgressBar() {
  if (controller_) controller_->removeListener(controllerListener_);
  player_->fluidPosition().removeListener(positionListener_);
}

bool CustomVideoPlayerProgressBar::indeterminate() const {
  return !controller_ || !controller_->value().isInitialized;
}

QSize CustomVideoPlayerProgressBar::sizeHint() const { return {190, Settings::barHeight}; }

// Switches between the sweep and the two layers. Runs on each change the controller reports, so
// the switch happens as soon as initialisation is announced.
void CustomVideoPlayerProgressBar::updateWidget() {
  const bool moving = indeterminate();
  buffered_->setVisible(!moving);
  position_->setVisible(!moving);
  if (moving) {
    if (sweep_->state() != QAbstractAnimation::Running) sweep_->start();
    buffered_->setProgress(0);
    position_->setProgress(0);
    update();
    return;
  }
  sweep_->stop();
  const auto& v = controller_->value();
  qint64 end = 0;
  // The furthest end counts and gaps are ignored: ranges 0–10 s and 30–40 s of an 80 s video give
  // 0.5.
  for (const auto& r : v.buffered) end = std::max(end, ms(r.end));
  buffered_->setProgress(ratio(end, ms(v.duration)));
  // The duration may have changed too, and the position's share depends on it.
  updatePosition();
  update();
}

void CustomVideoPlayerProgressBar::updatePosition() {
  // The position can change before the controller is ready or without one; this also guards the
  // dereference below.
  if (indeterminate()) return;
  position_->setProgress(
      ratio(ms(player_->fluidPosition().value()), ms(controller_->value().duration)));
}

void CustomVideoPlayerProgressBar::resizeEvent(QResizeEvent*) {
  buffered_->setGeometry(rect());
  position_->setGeometry(rect());
}

void CustomVideoPlayerProgressBar::paintEvent(QPaintEvent*) {
  if (!indeterminate()) return;  // the layers draw themselves
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track(rect());
  QPainterPath clip;
  clip.addRoundedRect(track, 10, 10);
  p.setClipPath(clip);
  p.fillRect(track, QColor::fromRgba(Settings::backgroundColor));
  // A white stretch moving along the track.
  const double w = track.width() * 0.3;
  // The stretch runs from just outside the left end to just outside the right, so the loop
  // restarts unseen. With a width of 200, w is 60 and x goes from -60 through 70 at halfway to
  // 200.
  const double x = track.left() - w + (track.width() + w) * sweepAt_;
  p.fillRect(QRectF(x, track.top(), w, track.height()), Qt::white);
}

// --- CustomVideoPlayerSeeker --------------------------------------------------------

CustomVideoPlayerSeeker::CustomVideoPlayerSeeker(
    QWidget* child, std::shared_ptr<platform::VideoController> controller,
    std::shared_ptr<VideoPlayerNotifier> player, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)), player_(std::move(player)) {
  auto* layout = new QVBoxLayout(this);
  const int pad = Settings::reachableProgressBarPadding;
  layout->setContentsMargins(pad, pad, pad, pad);
  layout->addWidget(child);
}

bool CustomVideoPlayerSeeker::initialized() const {
  return controller_ && controller_->value().isInitialized;
}

// Needs an initialised controller, which callers check first. The fraction is of the whole seeker,
// padding included: x = 50 of 200 in a 60 s video seeks to 15 s.
void CustomVideoPlayerSeeker::changeCurrentVideoPosition(double x) {
  if (width() <= 0) return;
  const double fraction = x / width();
  const auto duration = controller_->value().duration;
  const auto target = VideoTime(std::llround(static_cast<double>(duration.count()) * fraction));
  // The controller is passed as an argument, not captured: coroutine parameters live in its frame,
  // so the controller outlasts the await even if the seeker is deleted, whereas captures would die
  // with the temporary lambda.
  [](std::shared_ptr<platform::VideoController> c, VideoTime t) -> QCoro::Task<void> {
    co_await c->seekTo(t);
  }(controller_, target);
  // The bar follows the pointer at once, even past the ends.
  player_->fluidPosition().set(target);
}

// The seek happens on the press itself, so a tap needs nothing from the release.
void CustomVideoPlayerSeeker::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (!initialized()) return;
  changeCurrentVideoPosition(e->position().x());
}

void CustomVideoPlayerSeeker::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  if (!initialized() || !(e->buttons() & Qt::LeftButton)) return;
  if (!dragging_) {
    dragging_ = true;
    // Read before pausing, as the release uses it to decide whether to play again.
    wasPlaying_ = controller_->value().isPlaying;
    if (wasPlaying_) player_->pause();
  }
  changeCurrentVideoPosition(e->position().x());
}

void CustomVideoPlayerSeeker::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  // A tap without movement never set dragging_ and so never paused anything.
  if (!dragging_) return;
  dragging_ = false;
  if (wasPlaying_ && controller_) {
    [](std::shared_ptr<platform::VideoController> c) -> QCoro::Task<void> {
      co_await c->play();
    }(controller_);
  }
  wasPlaying_ = false;
}

// --- VideoPlayerProgressIndicator ---------------------------------------------------

VideoPlayerProgressIndicator::VideoPlayerProgressIndicator(
    std::shared_ptr<VideoPlayerNotifier> player, QWidget* parent)
    : QWidget(parent), player_(std::move(player)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  stateListener_ = player_->addListener([this](const VideoPlayerState&) { follow(); });
  // Builds the first bar at once, as the accessors use bar_ without a null check.
  follow();
}

VideoPlayerProgressIndicator::~VideoPlayerProgressIndicator() {
  player_->removeListener(stateListener_);
}

void VideoPlayerProgressIndicator::follow() {
  // bar_ is tested first so that a bar is built even while the player has no controller.
  if (bar_ && bar_->controller() == player_->controller()) return;
  if (seeker_) {
    // Hidden now, so the old bar vanishes at once, but deleted later from the event loop, so a
    // call still running in the old seeker returns to a living object. The old bar is its child
    // and goes with it.
    seeker_->hide();
    seeker_->deleteLater();
  }
  // Made without a parent; the seeker's layout takes it over.
  bar_ = new CustomVideoPlayerProgressBar(player_->controller(), player_);
  seeker_ = new CustomVideoPlayerSeeker(bar_, player_->controller(), player_, this);
  layout()->addWidget(seeker_);
}

QSize VideoPlayerProgressIndicator::sizeHint() const {
  // Matches the bar's own hint plus padding: 190 + 2 × 5 wide and 10 + 2 × 5 high.
  return {200, Settings::barHeight + 2 * Settings::reachableProgressBarPadding};
}

}  // namespace plovix
