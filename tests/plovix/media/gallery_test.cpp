// The fullscreen gallery: opened on the tapped picture, paged by keys, the
// zoom cycle, Esc closes; a video page pauses on page change.
#include "media_fixture.h"
#include "plovix/components/tweet/provider/tweet_provider.h"
#include "plovix/components/tweet/widgets/media/media_gallery.h"
#include "plovix/components/tweet/widgets/media/media_glyphs.h"
#include "plovix/components/tweet/widgets/media/tweet_card_media.h"
#include "plovix/components/tweet/widgets/media/tweet_video_views.h"
#include "plovix/components/tweet/widgets/tweet_action_buttons.h"
#include "plovix/core/router/route_observer.h"
#include "plovix/core/services/hero_dialog_route.h"
#include "qel/animations/hero.h"
#include "qel/l10n/l10n.h"
#include "qel/widgets/dismissible.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/photo_gallery.h"
#include "qel/widgets/velko_image.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

using namespace plovix;
using namespace std::chrono_literals;

struct GalleryTest : plovix_test::MediaFixture {
  void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  }
  // A gallery of four pictures named PREFIX0..3 opened on `index`, filling
  // `w`; `closed` counts its closes.
  MediaGallery* openGallery(QWidget* w, const QString& prefix, int index, int* closed) {
    QList<MediaData> media;
    for (int i = 0; i < 4; ++i) media.append(image(prefix + QString::number(i)));
    auto* gallery =
        dynamic_cast<MediaGallery*>(buildMediaGalleryFor(*container, tweet(media), {}, index));
    if (!gallery) return nullptr;
    gallery->setParent(w);
    gallery->setGeometry(w->rect());
    gallery->setOnClose([closed] { ++*closed; });
    settle(w);
    barsIn(gallery);
    return gallery;
  }
  // Ends the bars' slide in.
  static void barsIn(MediaGalleryOverlay* gallery) {
    gallery->barsAnimation()->setCurrentTime(gallery->barsAnimation()->duration());
  }
};

TEST_F(GalleryTest, OpensOnItemThreeOfFourPagesByKeysZoomsAndClosesWithEsc) {
  auto w = host({800, 600});
  int closed = 0;
  auto* gallery = openGallery(w.get(), QStringLiteral("g"), 2, &closed);
  ASSERT_NE(gallery, nullptr);

  EXPECT_EQ(gallery->index(), 2);
  EXPECT_EQ(gallery->gallery()->currentIndex(), 2);
  EXPECT_EQ(gallery->gallery()->itemCount(), 4);
  key(gallery, Qt::Key_Right);
  EXPECT_EQ(gallery->index(), 3);
  key(gallery, Qt::Key_Right);  // the last page stays
  EXPECT_EQ(gallery->index(), 3);
  key(gallery, Qt::Key_Left);
  key(gallery, Qt::Key_Left);
  EXPECT_EQ(gallery->index(), 1);

  // The zoom cycle on a picture page: in, then back.
  auto* page = gallery->gallery()->page(1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->scaleState(), qel::ScaleState::initial);
  page->doubleTap();
  EXPECT_NE(page->scaleState(), qel::ScaleState::initial);
  EXPECT_GT(page->scale(), 1.0);
  page->doubleTap();
  EXPECT_EQ(page->scaleState(), qel::ScaleState::initial);

  // The bars lie over the pictures.
  EXPECT_EQ(gallery->topBar()->geometry().top(), 0);
  EXPECT_EQ(gallery->actionBar()->geometry().bottom(), gallery->height() - 1);
  EXPECT_EQ(gallery->gallery()->geometry(), gallery->rect());
  platform::waitUntil([&] {
    for (auto* img : gallery->gallery()->page(1)->findChildren<qel::VelkoImage*>())
      if (img->shownImage()) return true;
    return false;
  });
  QApplication::processEvents();
  ASSERT_TRUE(gallery->grab().toImage().save(renderPath(QStringLiteral("gallery_pictures.png"))));
  // The picture keeps to its ratio (1.5) in the middle of the page.
  auto* picture = page->findChild<qel::VelkoImage*>();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->size(), QSize(800, 533));
  EXPECT_EQ(picture->mapTo(page, QPoint(0, 0)).y(), (600 - 533) / 2);

  // A page change pauses every registered video.
  auto argsProvider = videoPlayerProvider(videoArguments(video(20000ms)));
  auto hold = container->listen(*argsProvider, [](const VideoPlayerState&) {});
  auto playing = container->read(argsProvider->notifier());
  platform::runTask(playing->initialize());
  ASSERT_TRUE(playing->state().dataOrNull()->isPlaying);
  key(gallery, Qt::Key_Right);
  EXPECT_FALSE(playing->state().dataOrNull()->isPlaying);

  key(gallery, Qt::Key_Escape);
  EXPECT_EQ(closed, 1);
}

// A left-button drag from `from` by `by`, in steps, as the mouse makes it:
// the mouse stays where it is on the screen while the dragged view moves.
void drag(QWidget* w, QPoint from, QPoint by) {
  const QPoint origin = w->mapToGlobal(QPoint());
  auto send = [w, origin](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    const QPoint global = origin + at;
    QMouseEvent e(type, w->mapFromGlobal(global), global,
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int i = 1; i <= 10; ++i) send(QEvent::MouseMove, from + by * i / 10, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
}

struct MoveCounter : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseMove) ++count;
    return false;
  }
};

TEST_F(GalleryTest, DraggedUpOrDownThePageCloses) {
  const auto t = tweet({image("d0"), image("d1")});
  // Drags as fractions of the dragged area's height.
  struct Case {
    const char* name;
    QPointF by;
    bool zoomed;
    int closed;
  } cases[] = {
      {"down by a tenth", {0, 0.1}, false, 1},
      {"up by a tenth", {0, -0.1}, false, 1},
      {"down by 4% springs back", {0, 0.04}, false, 0},
      {"a sideways swipe that drifts", {-0.5, 0.07}, false, 0},
      {"a zoomed picture pans", {0, 0.1}, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = host({800, 600});
    auto* gallery = dynamic_cast<MediaGallery*>(buildMediaGalleryFor(*container, t, {}, 0));
    ASSERT_NE(gallery, nullptr);
    gallery->setParent(w.get());
    gallery->setGeometry(w->rect());
    int closed = 0;
    gallery->setOnClose([&] { ++closed; });
    settle(w.get());
    auto* page = gallery->gallery()->page(0);
    ASSERT_NE(page, nullptr);
    if (c.zoomed) page->doubleTap();
    const int h = gallery->dismissible()->height();
    // The moves the picture itself gets (it would drag itself out on them).
    MoveCounter moves;
    page->item()->installEventFilter(&moves);
    drag(page->item(), page->item()->rect().center(),
         QPoint(qRound(c.by.x() * h), qRound(c.by.y() * h)));
    page->item()->removeEventFilter(&moves);
    EXPECT_EQ(closed, c.closed);
    if (c.closed) {
      EXPECT_EQ(moves.count, 0) << "a closing drag is the gallery's alone";
    }
  }
}

// What the card's tap and the video's fullscreen button push: the page fills
// the window, whatever size it would ask for on its own.
TEST_F(GalleryTest, TheRouteAPictureOrVideoOpensOnFillsTheWindow) {
  auto w = host({800, 600});
  auto* nav = new qel::Navigator(w.get());
  nav->setGeometry(w->rect());
  TweetCardMedia* card = nullptr;
  const auto t = tweet({image("a"), image("b")});
  nav->push(qel::QelPage{
      QStringLiteral("home"), [&] {
        auto* page = new QWidget;
        card = new TweetCardMedia(*container, t, {}, std::nullopt);
        card->setScreenHeight(600);
        (new QVBoxLayout(page))->addWidget(card);
        return page;
      }}.createRoute(250));
  nav->completeTransitions();
  settle(w.get());
  ASSERT_NE(card, nullptr);
  plovix_test::click(card->view(), QPoint(card->view()->width() * 3 / 4, 10));
  nav->completeTransitions();
  QApplication::processEvents();
  ASSERT_EQ(nav->routes().size(), 2);
  auto* gallery = nav->currentRoute()->page()->findChild<MediaGallery*>();
  ASSERT_NE(gallery, nullptr);
  EXPECT_EQ(gallery->index(), 1);
  EXPECT_EQ(gallery->geometry(), nav->rect());
  EXPECT_TRUE(gallery->isVisible());
  // Once opened the page has no fade effect left around its media.
  EXPECT_EQ(gallery->graphicsEffect(), nullptr);
  auto* picture = gallery->gallery()->page(1)->findChild<qel::VelkoImage*>();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 800);
  nav->pop();
  nav->completeTransitions();

  nav->push(new HeroDialogRoute([this](qel::Navigator*) {
    return buildFullscreenVideoPage(*container, tweet({video(20000ms)}), [] {});
  }));
  nav->completeTransitions();
  QApplication::processEvents();
  auto* page = nav->currentRoute()->page()->findChild<TweetMediaPlayerView*>()->parentWidget();
  EXPECT_EQ(page->geometry(), nav->rect());
  // The fullscreen video page fills the screen while it is open, and the
  // window is as it was once it closed.
  QApplication::processEvents();
  EXPECT_TRUE(w->windowState() & Qt::WindowFullScreen);
  nav->pop();
  nav->completeTransitions();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w->windowState() & Qt::WindowFullScreen);
}

TEST_F(GalleryTest, VideoPageKeepsTheBarsOffTheVideo) {
  auto w = host({800, 600});
  MediaGalleryOverlay* gallery = buildMediaGalleryFor(*container, tweet({video(20000ms)}), {}, 0);
  EXPECT_EQ(dynamic_cast<MediaGallery*>(gallery), nullptr);  // one page, no paging
  gallery->setParent(w.get());
  gallery->setGeometry(w->rect());
  settle(w.get());
  barsIn(gallery);
  EXPECT_TRUE(gallery->isVideoPage());
  EXPECT_EQ(gallery->child()->geometry().top(), gallery->topBar()->geometry().bottom() + 1);
  EXPECT_EQ(gallery->child()->geometry().bottom() + 1, gallery->actionBar()->geometry().top());
  // Its page is the shared player; started, it shows the dynamic overlay.
  auto* view = gallery->child()->findChild<TweetMediaPlayerView*>();
  ASSERT_NE(view, nullptr);
  platform::runTask(view->player()->initialize());
  auto* controller =
      static_cast<plovix_test::FakeVideoController*>(view->player()->controller().get());
  controller->setFrame(plovix_test::testFrame());
  controller->moveTo(7s);
  clock.advance(100ms);
  platform::runTask(view->player()->togglePlayback());  // paused: controls shown
  controller->setBuffering(true);
  clock.advance(500ms);
  auto* overlay = qobject_cast<VideoPlayerOverlay*>(view->content());
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(overlay->bufferingIcon(), nullptr);
  overlay->bufferingIcon()->finish();
  overlay->centreIcon()->finish();
  overlay->finishControlsAnimation();
  QApplication::processEvents();
  ASSERT_TRUE(
      gallery->grab().toImage().save(renderPath(QStringLiteral("gallery_video_buffering.png"))));

  // A tap on the black beside the video closes the page; one on the video
  // does not.
  int closed = 0;
  gallery->setOnClose([&] { ++closed; });
  const QRect video(view->mapTo(gallery, QPoint(0, 0)), view->size());
  const QRect area = gallery->child()->geometry();
  ASSERT_GT(area.height() - video.height() + area.width() - video.width(), 4);
  const QPoint beside = video.left() > area.left() + 1 ? QPoint(area.left() + 1, area.center().y())
                                                       : QPoint(area.center().x(), area.top() + 1);
  plovix_test::click(gallery->childAt(beside), gallery->childAt(beside)->mapFrom(gallery, beside));
  EXPECT_EQ(closed, 1);
}

TEST_F(GalleryTest, TheBarFollowsTheTweetsLiveState) {
  const auto t = tweet({image("a")}, false, "42");
  auto w = host({800, 600});
  MediaGalleryOverlay* gallery = buildMediaGalleryFor(*container, t, {}, 0);
  gallery->setParent(w.get());
  ASSERT_NE(gallery->favoriteButton(), nullptr);
  EXPECT_FALSE(gallery->favoriteButton()->active());
  // A favourite done elsewhere reaches the tweet's state, and the bar.
  auto notifier = container->read(tweetProvider(QStringLiteral("42"))->notifier());
  notifier->initialize(t.copyWith({.favorited = true}));
  EXPECT_TRUE(gallery->favoriteButton()->active());
  EXPECT_TRUE(gallery->currentTweet().favorited());
}

TEST_F(GalleryTest, EachPagesEntryIsBuiltOnceThroughPageTurns) {
  QList<MediaData> media;
  for (int i = 0; i < 4; ++i) media.append(image(QStringLiteral("e%1").arg(i)));
  const auto t = tweet(media);
  QList<int> built(media.size(), 0);
  auto w = host({800, 600});
  auto* gallery = new MediaGallery(
      *container, static_cast<int>(media.size()), 0, cardGalleryActions(),
      [&](int i) -> MediaGalleryEntry {
        ++built[i];
        const MediaData item = media.value(i);
        return {t, {}, item, [item] { return galleryImagePage(item, {}); }};
      },
      w.get());
  gallery->setGeometry(w->rect());
  settle(w.get());
  for (int i = 0; i < 3; ++i) key(gallery, Qt::Key_Right);
  for (int i = 0; i < 3; ++i) key(gallery, Qt::Key_Left);
  EXPECT_EQ(gallery->index(), 0);
  EXPECT_EQ(built, QList<int>({1, 1, 1, 1}));
}

TEST_F(GalleryTest, MediaActionsSheetRunsOnlyTheGivenDelegates) {
  int downloads = 0, closes = 0;
  TweetDelegates delegates;
  delegates.onDownloadMedia = [&](QWidget*, const MediaData&) { ++downloads; };
  const auto rows = mediaActionsSheetChildren(nullptr, delegates, image("x"), [&] { ++closes; });
  ASSERT_EQ(rows.size(), 3);
  for (auto* row : rows) {
    row->resize(300, 48);
    plovix_test::click(row, QPoint(150, 24));
  }
  EXPECT_EQ(downloads, 1);
  EXPECT_EQ(closes, 3);
  qDeleteAll(rows);

  // The titles come from the catalogue, in the language loaded.
  for (const auto& [language, titles] :
       {std::pair{"en", QStringList{"Open Browser", "Download", "Share"}},
        std::pair{"de",
                  QStringList{QString::fromUtf8("Browser öffnen"), "Herunterladen", "Teilen"}}}) {
    qel::S::load(qel::Locale{QString::fromLatin1(language), std::nullopt, std::nullopt});
    const auto again = mediaActionsSheetChildren(nullptr, delegates, image("x"), {});
    QStringList shown;
    for (auto* row : again) shown << static_cast<qel::QelListTile*>(row)->titleText()->text();
    EXPECT_EQ(shown, titles) << language;
    qDeleteAll(again);
  }
  qel::resetLocalisationForTesting();
}

}  // namespace

namespace {

void sendWheel(QWidget* w, QPoint angle, QPoint pixels, Qt::ScrollPhase phase) {
  const QPointF at = QPointF(w->rect().center());
  QWheelEvent e(at, w->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
  QApplication::sendEvent(w, &e);
}

// `at` in the coordinates `w` had at the press (`origin`, global): the
// pointer stays put on the screen while the pages move under it. `ms`: the
// event's time, as the window system stamps it.
void sendMouse(QWidget* w, QPoint origin, QEvent::Type type, QPoint at, quint64 ms = 0) {
  const QPoint global = origin + at;
  QMouseEvent e(type, w->mapFromGlobal(global), global,
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  e.setTimestamp(ms);
  QApplication::sendEvent(w, &e);
}

}  // namespace

// The pages follow a sideways drag, touch or touchpad swipe and a
// sideways wheel; up and down stays the dismiss's; the black around a
// picture closes the gallery.
TEST_F(GalleryTest, PagesTurnByDragTouchAndTouchpadAndATapAroundThePictureCloses) {
  auto w = host({800, 600});
  int closed = 0;
  auto* gallery = openGallery(w.get(), QStringLiteral("s"), 0, &closed);
  ASSERT_NE(gallery, nullptr);
  auto* pages = gallery->gallery();

  // A mouse drag to the left by 40% of the width: the next page; the
  // picture never saw a move (it would have dragged itself out).
  auto* item = pages->page(0)->item();
  MoveCounter moves;
  item->installEventFilter(&moves);
  drag(item, item->rect().center(), QPoint(-320, 12));
  item->removeEventFilter(&moves);
  EXPECT_EQ(gallery->index(), 1);
  EXPECT_EQ(moves.count, 0);
  QTRY_VERIFY(!pages->settling());

  // The pages follow the pointer; let go short of half way without a
  // flick, they come back.
  item = pages->page(1)->item();
  const QPoint c = item->rect().center();
  const QPoint origin = item->mapToGlobal(QPoint());
  sendMouse(item, origin, QEvent::MouseButtonPress, c, 1000);
  sendMouse(item, origin, QEvent::MouseMove, c + QPoint(-200, 0), 1010);
  EXPECT_LE(pages->page(1)->x(), -150);
  EXPECT_LE(pages->page(2)->x(), 800 - 150);
  sendMouse(item, origin, QEvent::MouseMove, c + QPoint(-100, 0), 1020);
  // The pointer rests before it lets go: no flick.
  sendMouse(item, origin, QEvent::MouseButtonRelease, c + QPoint(-100, 0), 1140);
  EXPECT_EQ(gallery->index(), 1);
  QTRY_COMPARE(pages->page(1)->x(), 0);

  // A short quick flick turns the page, timed by the events themselves:
  // however late they are handled, it is no rest.
  sendMouse(item, origin, QEvent::MouseButtonPress, c, 2000);
  for (int i = 1; i <= 4; ++i)
    sendMouse(item, origin, QEvent::MouseMove, c + QPoint(-25 * i, 0), 2000 + 10 * i);
  QTest::qWait(100);
  sendMouse(item, origin, QEvent::MouseButtonRelease, c + QPoint(-100, 0), 2050);
  EXPECT_EQ(gallery->index(), 2);
  QTRY_VERIFY(!pages->settling());
  pages->setCurrentIndex(1);
  QTRY_VERIFY(!pages->settling());

  // A touchpad swipe with its phases: the pages follow, then settle.
  auto* page = pages->page(1);
  sendWheel(page, {}, {}, Qt::ScrollBegin);
  sendWheel(page, {0, 0}, {-150, 4}, Qt::ScrollUpdate);
  EXPECT_LE(pages->page(1)->x(), -140);
  sendWheel(page, {0, 0}, {-300, 0}, Qt::ScrollUpdate);
  sendWheel(page, {}, {}, Qt::ScrollEnd);
  EXPECT_EQ(gallery->index(), 2);
  // Momentum after the fingers left moves nothing more.
  sendWheel(pages->page(2), {0, 0}, {-80, 0}, Qt::ScrollMomentum);
  EXPECT_EQ(gallery->index(), 2);
  // An upright swipe is not a page turn.
  page = pages->page(2);
  sendWheel(page, {}, {}, Qt::ScrollBegin);
  sendWheel(page, {0, 0}, {10, -300}, Qt::ScrollUpdate);
  sendWheel(page, {}, {}, Qt::ScrollEnd);
  EXPECT_EQ(gallery->index(), 2);
  // A plain sideways wheel notch: the content moves right, to the page before.
  sendWheel(page, {120, 0}, {}, Qt::NoScrollPhase);
  EXPECT_EQ(gallery->index(), 1);

  // By touch: a finger swiping left.
  QTRY_VERIFY(!pages->settling());
  auto* screen = QTest::createTouchDevice();
  const QPoint at = pages->mapTo(w.get(), pages->rect().center());
  QTest::touchEvent(w.get(), screen).press(0, at);
  for (int i = 1; i <= 8; ++i) QTest::touchEvent(w.get(), screen).move(0, at - QPoint(40 * i, 0));
  QTest::touchEvent(w.get(), screen).release(0, at - QPoint(320, 0));
  QApplication::processEvents();
  EXPECT_EQ(gallery->index(), 2);
  QTRY_VERIFY(!pages->settling());

  // The picture's item is the picture: a tap on it keeps the gallery, one
  // on the black around it closes it.
  page = pages->page(2);
  const QRect picture = page->itemRect();
  EXPECT_EQ(picture.width(), 800);
  EXPECT_NEAR(picture.height(), 533, 1);
  plovix_test::click(page->item(), page->item()->rect().center());
  EXPECT_EQ(closed, 0);
  plovix_test::click(page, QPoint(400, picture.top() / 2));
  EXPECT_EQ(closed, 1);

  // Right to left, the next page lies to the left: a drag to the right.
  pages->setLayoutDirection(Qt::RightToLeft);
  pages->setCurrentIndex(1);
  item = pages->page(1)->item();
  drag(item, item->rect().center(), QPoint(320, 0));
  EXPECT_EQ(gallery->index(), 2);
}

// A tapped picture flies from its card into the gallery, its card corners
// squaring as it grows, and back when the gallery closes.
TEST_F(GalleryTest, ATappedPictureFliesFromItsCardIntoTheGalleryAndBack) {
  auto w = host({800, 600});
  auto* nav = new qel::Navigator(w.get());
  nav->setGeometry(w->rect());
  qel::HeroController heroes;
  nav->addObserver(&heroes);
  TweetCardMedia* card = nullptr;
  const auto t = tweet({image("f0"), image("f1")});
  nav->push(qel::QelPage{
      QStringLiteral("home"), [&] {
        auto* page = new QWidget;
        card = new TweetCardMedia(*container, t, {}, 3);
        card->setScreenHeight(600);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(60, 200, 60, 0);
        column->addWidget(card);
        column->addStretch(1);
        return page;
      }}.createRoute(250));
  nav->completeTransitions();
  settle(w.get());
  ASSERT_NE(card, nullptr);
  auto* cell = card->view()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(1);
  ASSERT_NE(cell, nullptr);
  const QRect from(cell->mapTo(nav, QPoint()), cell->size());

  plovix_test::click(card->view(), QPoint(card->view()->width() * 3 / 4, 10));
  ASSERT_EQ(nav->routes().size(), 2);
  qel::Route* route = nav->currentRoute();
  auto* flight = qel::HeroController::flightOf(route);
  ASSERT_NE(flight, nullptr) << "the tapped picture does not fly";
  QApplication::processEvents();
  auto* gallery = route->page()->findChild<MediaGallery*>();
  ASSERT_NE(gallery, nullptr);
  QWidget* landing = gallery->gallery()->page(1)->findChild<qel::VelkoImage*>();
  ASSERT_NE(landing, nullptr);
  // Both ends are hidden while the shuttle flies in their stead.
  EXPECT_FALSE(cell->isVisible());
  EXPECT_FALSE(landing->isVisible());
  EXPECT_TRUE(flight->shuttle()->isVisible());
  flight->moveTo(0);
  EXPECT_EQ(flight->shuttle()->geometry(), from);
  const QRect to(landing->mapTo(nav, QPoint()), landing->size());
  flight->moveTo(1);
  EXPECT_EQ(flight->shuttle()->geometry(), to);
  flight->moveTo(0.5);
  const QRect half = flight->shuttle()->geometry();
  EXPECT_GT(half.width(), from.width());
  EXPECT_LT(half.width(), to.width());
  // The card's corners (right ones, for the second of two) square on the way.
  const double r = qel::shapeOf(card).radius();
  ASSERT_GT(r, 0);
  flight->moveTo(0);
  EXPECT_EQ(flight->shuttle()->radius(), (qel::BorderRadius{0, r, 0, r}));
  flight->moveTo(0.5);
  EXPECT_EQ(flight->shuttle()->radius(), (qel::BorderRadius{0, r / 2, 0, r / 2}));
  flight->moveTo(1);
  EXPECT_EQ(flight->shuttle()->radius(), qel::BorderRadius{});
  flight->moveTo(0.5);
  ASSERT_TRUE(nav->grab().toImage().save(renderPath(QStringLiteral("flight_half_way.png"))));

  nav->completeTransitions();
  QApplication::processEvents();
  EXPECT_EQ(qel::HeroController::flightOf(route), nullptr);
  EXPECT_TRUE(landing->isVisible());
  EXPECT_TRUE(cell->isVisibleTo(card));

  // Closing flies it back to the card.
  gallery->close();
  auto* back = qel::HeroController::flightOf(route);
  ASSERT_NE(back, nullptr) << "the picture does not fly back";
  back->moveTo(0);
  EXPECT_EQ(back->shuttle()->geometry(), from);
  nav->completeTransitions();
  QApplication::processEvents();
  EXPECT_TRUE(cell->isVisible());
  nav->removeObserver(&heroes);
}

// The bars of the action bar, placed and shown where the user sees them.
bool barShowsItsButtons(MediaGalleryOverlay* gallery) {
  QWidget* bar = gallery->actionBar();
  if (!bar->isVisible() || bar->geometry().bottom() != gallery->height() - 1) return false;
  for (const char* name : {"retweet", "favorite", "download", "actionsButton"}) {
    auto* button = bar->findChild<QWidget*>(QLatin1String(name));
    if (!button || !button->isVisible() || button->height() < 20 ||
        !bar->rect().contains(button->geometry()))
      return false;
  }
  return true;
}

// A page turned by a wheel notch, a drag or a key keeps the action bar with
// its buttons, also on the way back.
TEST_F(GalleryTest, TheActionBarStaysWithItsButtonsThroughPageTurns) {
  auto w = host({800, 600});
  int closed = 0;
  auto* gallery = openGallery(w.get(), QStringLiteral("t"), 0, &closed);
  ASSERT_NE(gallery, nullptr);
  QApplication::processEvents();
  ASSERT_TRUE(barShowsItsButtons(gallery));
  const int barHeight = gallery->actionBar()->height();
  auto* pages = gallery->gallery();

  struct Turn {
    const char* name;
    int to;
    std::function<void()> turn;
  } turns[] = {
      {"a sideways wheel notch", 1,
       [&] {
         sendWheel(pages->page(0)->item(), {-120, 0}, {}, Qt::NoScrollPhase);
       }},
      {"a drag", 2,
       [&] {
         auto* item = pages->page(1)->item();
         drag(item, item->rect().center(), QPoint(-320, 6));
       }},
      {"a drag back", 1,
       [&] {
         auto* item = pages->page(2)->item();
         drag(item, item->rect().center(), QPoint(320, 6));
       }},
      {"a wheel notch back", 0,
       [&] {
         sendWheel(pages->page(1)->item(), {120, 0}, {}, Qt::NoScrollPhase);
       }},
      {"a key", 1, [&] { key(gallery, Qt::Key_Right); }},
  };
  for (const auto& t : turns) {
    SCOPED_TRACE(t.name);
    t.turn();
    EXPECT_EQ(gallery->index(), t.to);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(barShowsItsButtons(gallery));
    EXPECT_EQ(gallery->actionBar()->height(), barHeight);
    QTRY_VERIFY(!pages->settling());
  }
  EXPECT_EQ(closed, 0);
}

// The bars slide in from outside the page as it opens (ease-in-out, the
// short duration) and back out when its route is popped.
TEST_F(GalleryTest, TheBarsSlideInAsThePageOpensAndOutAsItsRouteIsPopped) {
  auto w = host({800, 600});
  auto* nav = new qel::Navigator(w.get());
  nav->setGeometry(w->rect());
  auto observer = container->read(routeObserver);
  nav->addObserver(observer.get());
  nav->push(qel::QelPage{QStringLiteral("home"), [] { return new QWidget; }}.createRoute(250));
  nav->completeTransitions();
  settle(w.get());
  const auto t = tweet({image("b0"), image("b1")});
  nav->push(new HeroDialogRoute(
      [&](qel::Navigator*) { return buildMediaGalleryFor(*container, t, {}, 0); }));
  QApplication::processEvents();
  auto* gallery = nav->currentRoute()->page()->findChild<MediaGallery*>();
  ASSERT_NE(gallery, nullptr);
  QVariantAnimation* bars = gallery->barsAnimation();
  EXPECT_EQ(bars->state(), QAbstractAnimation::Running);
  EXPECT_EQ(bars->duration(), 250);
  const int topH = gallery->topBar()->height();
  const int bottomH = gallery->actionBar()->height();
  ASSERT_GT(topH, 0);
  ASSERT_GT(bottomH, 0);
  // Where the bars are at a time of the slide.
  auto at = [&](int ms) {
    bars->setCurrentTime(ms);
    return std::pair{gallery->topBar()->y(), gallery->actionBar()->y()};
  };
  EXPECT_EQ(at(0), (std::pair{-topH, 600}));
  const auto half = at(125);  // ease-in-out: half way at half the time
  EXPECT_NEAR(half.first, -topH / 2, 1);
  EXPECT_NEAR(half.second, 600 - bottomH / 2, 1);
  const auto early = at(40);  // slow at first
  EXPECT_LT(early.first, -topH * 3 / 4);
  EXPECT_EQ(at(250), (std::pair{0, 600 - bottomH}));
  nav->completeTransitions();
  QApplication::processEvents();
  EXPECT_EQ(gallery->graphicsEffect(), nullptr);

  // Popped: they go the way they came.
  QPointer<MediaGallery> alive(gallery);
  nav->pop();
  ASSERT_TRUE(alive);
  EXPECT_EQ(bars->state(), QAbstractAnimation::Running);
  EXPECT_EQ(bars->direction(), QAbstractAnimation::Backward);
  const auto leaving = at(125);
  EXPECT_NEAR(leaving.first, -topH / 2, 1);
  EXPECT_EQ(at(0), (std::pair{-topH, 600}));
  nav->completeTransitions();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(alive);
  nav->removeObserver(observer.get());
}
