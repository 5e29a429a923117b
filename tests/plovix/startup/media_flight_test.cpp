// Media in the program as the module starts it: a tapped picture of a
// search result flies into the gallery, whose pages turn by a sideways drag
// and which a click on the black around the picture closes, the picture
// flying back.
#include "app_under_test.h"
#include "plovix/components/desktop/navigation_scaffold.h"
#include "plovix/components/tweet/widgets/media/media_gallery.h"
#include "plovix/components/tweet/widgets/media/tweet_card_media.h"
#include "plovix/components/tweet/widgets/media/tweet_video_views.h"
#include "plovix/core/services/hero_dialog_route.h"
#include "qel/animations/hero.h"
#include "qel/widgets/photo_gallery.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <filesystem>

using plovix_test::AppUnderTest;

namespace {

// Pressed at `from`, moved by `by` in steps, let go: the pointer stays put
// on the screen while the widget under it moves.
void drag(QWidget* w, QPoint from, QPoint by) {
  const QPoint origin = w->mapToGlobal(QPoint());
  auto send = [&](QEvent::Type type, QPoint at) {
    const QPoint global = origin + at;
    QMouseEvent e(type, w->mapFromGlobal(global), global,
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  send(QEvent::MouseButtonPress, from);
  for (int i = 1; i <= 10; ++i) send(QEvent::MouseMove, from + by * i / 10);
  send(QEvent::MouseButtonRelease, from + by);
}

}  // namespace

TEST(MediaFlight, APictureFliesIntoTheGalleryWhichTurnsByDragAndClosesByAClickAround) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("home"));
  t.app->shell().scaffold()->destinations()[1]->click();
  t.settle();
  auto* field = t.top()->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  field->setText(QStringLiteral("cats"));
  emit field->returnPressed();
  // A result with more than one picture.
  plovix::TweetCardMedia* card = nullptr;
  platform::waitUntil([&] {
    t.settle();
    for (auto* c : t.top()->findChildren<plovix::TweetCardMedia*>())
      if (c->isVisible() && c->view() && qobject_cast<plovix::TweetImages*>(c->view()) &&
          c->view()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size() > 1) {
        card = c;
        return true;
      }
    return false;
  });
  ASSERT_NE(card, nullptr);
  qel::Navigator* nav = t.router().navigatorOf(t.router().currentBranch());
  const int routes = static_cast<int>(nav->routes().size());

  const QPoint first(card->view()->width() / 4, card->view()->height() / 4);
  QMouseEvent press(QEvent::MouseButtonPress, first, card->view()->mapToGlobal(first),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, first, card->view()->mapToGlobal(first),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(card->view(), &press);
  QApplication::sendEvent(card->view(), &release);
  ASSERT_EQ(nav->routes().size(), routes + 1);
  qel::Route* route = nav->currentRoute();
  auto* flight = qel::HeroController::flightOf(route);
  ASSERT_NE(flight, nullptr) << "the tapped picture does not fly";
  EXPECT_TRUE(flight->shuttle()->isVisible());
  t.settle();
  EXPECT_EQ(qel::HeroController::flightOf(route), nullptr);

  auto* gallery = route->page()->findChild<plovix::MediaGallery*>();
  ASSERT_NE(gallery, nullptr);
  EXPECT_EQ(gallery->index(), 0);
  auto* item = gallery->gallery()->page(0)->item();
  drag(item, item->rect().center(), QPoint(-gallery->width() / 2, 6));
  EXPECT_EQ(gallery->index(), 1);
  platform::waitUntil([&] {
    t.settle();
    return !gallery->gallery()->settling();
  });

  // A click on the black above the picture closes the page; the picture
  // flies back to its card.
  auto* page = gallery->gallery()->page(1);
  const QRect picture = page->itemRect();
  ASSERT_GT(picture.top(), 8);
  const QPoint above(page->width() / 2, picture.top() / 2);
  QMouseEvent down(QEvent::MouseButtonPress, above, page->mapToGlobal(above), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
  QMouseEvent up(QEvent::MouseButtonRelease, above, page->mapToGlobal(above), Qt::LeftButton,
                 Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(page, &down);
  QApplication::sendEvent(page, &up);
  EXPECT_NE(qel::HeroController::flightOf(route), nullptr) << "the picture does not fly back";
  t.settle();
  EXPECT_EQ(nav->routes().size(), routes);
}

// The fullscreen video page has the whole window while it is open: the
// window fills the screen and the rail steps aside; Esc brings both back.
TEST(MediaFlight, TheFullscreenVideoPageHasTheWholeWindowUntilEscClosesIt) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("home"));
  auto* scaffold = t.app->shell().scaffold();
  QWidget* window = t.app->window();
  ASSERT_TRUE(scaffold->railShown());
  ASSERT_FALSE(window->windowState() & Qt::WindowFullScreen);

  plovix::LegacyTweetFields f;
  f.id = f.originalId = QStringLiteral("77");
  f.text = QStringLiteral("a video");
  f.media = {plovix::VideoMediaData(
      {16.0 / 9.0,
       std::chrono::milliseconds(20000),
       {QString::fromStdString(t.server_.url("/vid/640x360/a.mp4"))},
       plovix::ImageMediaData({QString::fromStdString(t.server_.url("/thumb")), 16.0 / 9.0}),
       plovix::MediaType::video})};
  const plovix::LegacyTweetData tweet(f);
  qel::Navigator* nav = t.router().navigatorOf(t.router().currentBranch());
  const auto routes = nav->routes().size();
  // What the video's fullscreen button pushes.
  nav->push(new plovix::HeroDialogRoute([&](qel::Navigator* n) {
    return plovix::buildFullscreenVideoPage(t.container(), tweet, [n] {
      if (n->canPop()) n->pop();
    });
  }));
  t.settle();
  QWidget* page = nav->currentRoute()->page();
  EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
  EXPECT_FALSE(scaffold->railShown());
  EXPECT_TRUE(scaffold->windowGiven());
  EXPECT_EQ(QRect(page->mapTo(window, QPoint()), page->size()), window->rect());
  // A resize while it is open (the window reaching full screen) keeps it so.
  window->resize(window->width() + 40, window->height());
  t.settle();
  EXPECT_FALSE(scaffold->railShown());
  EXPECT_EQ(QRect(page->mapTo(window, QPoint()), page->size()), window->rect());

  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : window, &esc);
  t.settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  t.settle();
  EXPECT_EQ(nav->routes().size(), routes);
  EXPECT_TRUE(scaffold->railShown());
  EXPECT_FALSE(scaffold->windowGiven());
  EXPECT_FALSE(window->windowState() & Qt::WindowFullScreen);
}
