// A picture flying from a card into the gallery and back, as a tap and a
// close make it: the time between the frames the flight draws. Every frame
// should come within 33 ms (30 frames a second); the longest is printed.

#include "plovix/core/services/hero_dialog_route.h"
#include "qel/animations/hero.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/photo_gallery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A photograph-like picture: gradients and noise, nothing a blit skips.
QImage photo(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, size.width(), size.height());
  g.setColorAt(0, QColor(30, 90, 160));
  g.setColorAt(1, QColor(220, 170, 60));
  p.fillRect(image.rect(), g);
  // Position and hue come from the index alone, so each run paints the same picture: circle 5 has
  // hue 185 and its centre at (485, 305) in a 2048x1536 image.
  for (int i = 0; i < 400; ++i) {
    p.setBrush(QColor::fromHsv((i * 37) % 360, 120, 200, 120));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint((i * 97) % size.width(), (i * 61) % size.height()), 18, 18);
  }
  return image;
}

class Picture : public QWidget {
 public:
  explicit Picture(const QImage& image) : image_(image) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The largest part of the image with the widget's proportions, taken from the middle, so the
    // picture fills the widget undistorted. The 560x315 card shows 2048x1152 of the 2048x1536
    // image, starting 192 pixels down.
    const QSizeF cut = QSizeF(size()).scaled(QSizeF(image_.size()), Qt::KeepAspectRatio);
    p.drawImage(
        QRectF(rect()), image_,
        QRectF(QPointF((image_.width() - cut.width()) / 2, (image_.height() - cut.height()) / 2),
               cut));
  }

 private:
  QImage image_;
};

// Collects the milliseconds between successive paint events of the watched widget. One list serves
// all flights, while the clock starts afresh with each, so n paints in a flight add n - 1 gaps.
class Frames : public QObject {
 public:
  std::vector<double> gaps;
  void watch(QWidget* shuttle) {
    shuttle->installEventFilter(this);
    // Without this, the idle time since the last flight's final paint would count as a gap.
    last_.invalidate();
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      if (last_.isValid()) gaps.push_back(static_cast<double>(last_.nsecsElapsed()) / 1e6);
      last_.start();
    }
    // The event must go on to the shuttle; returning true would keep it from painting.
    return false;
  }

 private:
  QElapsedTimer last_;
};

// Runs an event loop for the wait, since a plain sleep would hold up the timers and paints being
// measured.
void waitMs(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  // Qt reads the platform when the application is constructed, so this has to come first. A
  // platform already set by the caller is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QImage image = photo({2048, 1536});

  qel::Navigator navigator;
  navigator.resize(1280, 960);
  qel::HeroController heroes;
  navigator.addObserver(&heroes);
  // The page with the card: its picture rounded at the card's corners.
  navigator.push(new qel::FadePageRoute(
      [&image] {
        auto* page = new QWidget;
        page->setAutoFillBackground(true);
        auto* card = new Picture(image);
        card->setParent(page);
        card->setGeometry(80, 320, 560, 315);
        qel::setHeroTag(card, QStringLiteral("tweet-picture"), qel::BorderRadius::circular(12));
        return page;
      },
      1, false));
  navigator.show();
  // The first page settles and paints here, before anything is measured.
  navigator.completeTransitions();
  QApplication::processEvents();

  Frames frames;
  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    auto* route = new plovix::HeroDialogRoute([&image](qel::Navigator*) -> QWidget* {
      auto* gallery = new qel::VelkoPhotoGallery(
          [&image](QWidget*, int) -> QWidget* {
            auto* item = new Picture(image);
            qel::setGalleryItemRatio(item, 4.0 / 3.0);
            // The same tag as the card's, which pairs the two pictures for the flight.
            qel::setHeroTag(item, QStringLiteral("tweet-picture"));
            return item;
          },
          1, 0, true);
      return gallery;
    });
    navigator.push(route);
    if (auto* flight = qel::HeroController::flightOf(route)) frames.watch(flight->shuttle());
    waitMs(450);
    navigator.pop();
    if (auto* flight = qel::HeroController::flightOf(route)) frames.watch(flight->shuttle());
    waitMs(450);
  }

  // Also guards the reads below: back() and the median index need at least one gap.
  if (frames.gaps.empty()) {
    std::printf("flight: no frame drawn\n");
    return 1;
  }
  std::vector<double> sorted = frames.gaps;
  std::sort(sorted.begin(), sorted.end());
  const double longest = sorted.back();
  std::printf(
      "flight (1280x960, card to gallery and back, %d rounds): %zu frames, median %.1f ms, "
      "longest %.1f ms (goal: none over 33 ms) %s\n",
      kRounds, sorted.size(), sorted[sorted.size() / 2], longest, longest <= 33.0 ? "ok" : "OVER");
  // A longest gap over the goal changes only the printed word, not the exit status.
  return 0;
}
