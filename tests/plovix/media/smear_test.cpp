// A video that has played and ended, in a list scrolled past it and back:
// what is on the screen is what a fresh render of the window draws.
#include "media_fixture.h"
#include "plovix/components/tweet/widgets/media/tweet_card_media.h"
#include "plovix/components/tweet/widgets/media/tweet_video_views.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/scaffold.h"

#include <QLabel>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

namespace {

using namespace plovix;
using namespace std::chrono_literals;

struct SmearTest : plovix_test::MediaFixture {};

// The share of pixels that differ between two pictures of one size.
double differing(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  if (x.size() != y.size()) return 1;
  qint64 n = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col)
      if (std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
              std::abs(qBlue(p[col]) - qBlue(q[col])) >
          24)
        ++n;
  }
  return static_cast<double>(n) / (x.width() * x.height());
}

TEST_F(SmearTest, AListScrolledPastAPlayedVideoShowsWhatItDraws) {
  auto w = host({800, 900});
  // An upright video: its surface runs past the card's rounded box.
  const auto media = video(20000ms, {}, 9.0 / 16.0);
  const auto t = tweet({media});
  // As a timeline stands: on the page's background, which it paints itself,
  // under a floating bar.
  auto* list = new qel::LazyList;
  auto* background = new qel::VelkoBackground(list, w.get());
  background->setGeometry(w->rect());
  list->setOnPageBackground(true);
  list->setItemSpacing(8);
  list->setBuilder([&](int i) -> QWidget* {
    if (i == 2) {
      auto* card = new TweetCardMedia(*container, t, {}, i);
      card->setScreenHeight(1024);
      return card;
    }
    auto* label = new QLabel(QStringLiteral("Row %1 ").arg(i).repeated(30));
    label->setWordWrap(true);
    label->setMargin(12);
    return label;
  });
  list->setItemCount(40);
  auto* bar = new QLabel(QStringLiteral("a floating bar"), background);
  bar->setAutoFillBackground(true);
  bar->setGeometry(0, 0, 800, 60);
  w->show();
  list->layoutNow();
  settle(w.get());

  // The video plays to its end.
  auto* card = list->findChild<TweetCardMedia*>();
  ASSERT_NE(card, nullptr);
  auto* view = qobject_cast<TweetMediaPlayerView*>(card->view());
  ASSERT_NE(view, nullptr);
  platform::runTask(view->player()->initialize());
  auto* controller =
      static_cast<plovix_test::FakeVideoController*>(view->player()->controller().get());
  controller->setFrame(plovix_test::testFrame());
  controller->moveTo(19s);
  controller->reachEnd();
  clock.advance(1s);
  settle(w.get());

  // Twelve notches down and back, as the wheel sends them.
  auto notch = [&](int dy) {
    const QPointF at(400, 450);
    QWheelEvent e(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &e);
    settle(w.get());
  };
  for (int i = 0; i < 12; ++i) notch(-120);
  for (int i = 0; i < 12; ++i) notch(120);
  settle(w.get());

  const QImage shown = w->screen()->grabWindow(w->winId()).toImage();
  const QImage fresh = w->grab().toImage();
  shown.save(renderPath(QStringLiteral("smear_shown.png")));
  fresh.save(renderPath(QStringLiteral("smear_fresh.png")));
  EXPECT_LT(differing(shown, fresh), 0.002);
  // In the video's own box, not one pixel differs.
  auto* shownCard = list->findChild<TweetCardMedia*>();
  ASSERT_NE(shownCard, nullptr);
  const QRect box(shownCard->mapTo(w.get(), QPoint()), shownCard->size());
  EXPECT_EQ(differing(shown.copy(box), fresh.copy(box)), 0.0);
}

}  // namespace
