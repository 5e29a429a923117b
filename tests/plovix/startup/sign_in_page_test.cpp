// The sign-in pages as a new user meets them, in the program as the module
// starts it: the start page's one button stays within reach in a window
// shorter than its gaps, and the cookie page's help picture opens full
// screen and closes by a tap beside it or a vertical drag, by mouse or by
// touch, while a tap on the picture and a short drag leave it open.
#include "app_under_test.h"
#include "plovix/components/login/cookie_help.h"
#include "plovix/components/login/login.h"
#include "qel/animations/animations.h"
#include "qel/widgets/dismissible.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/photo_gallery.h"
#include "qel/widgets/qel_button.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointingDevice>
#include <QScrollArea>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using plovix_test::AppUnderTest;

namespace {

template <typename T>
T* ancestorOf(QWidget* w) {
  for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (auto* t = qobject_cast<T*>(p)) return t;
  return nullptr;
}

QAbstractButton* buttonLabelled(QWidget* page, const QString& text) {
  for (auto* b : page->findChildren<QAbstractButton*>())
    if (b->text() == text || b->objectName() == text) return b;
  return nullptr;
}

}  // namespace

// The window opens inside the screen's free area, so the start page's one
// button is on the screen; in the shorter windows of 1366 x 768 and
// 1280 x 800 screens (with a panel and a title bar) it stays in view.
TEST(SignInPage, TheStartPageButtonIsOnTheScreen) {
  AppUnderTest t(false);
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("desktop_login_cookie"));
  QWidget* window = t.app->window();
  const QRect area = window->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(window->frameGeometry())) << "the window runs past the screen";
  const auto button = [&] {
    QWidget* page = t.top();
    return page ? page->findChild<QWidget*>(QStringLiteral("loginButton")) : nullptr;
  };
  ASSERT_NE(button(), nullptr);
  const QRect onScreen(button()->mapToGlobal(QPoint()), button()->size());
  EXPECT_TRUE(area.contains(onScreen))
      << "the button is at " << onScreen.y() << " on a screen " << area.height() << " high";
  for (const int height : {740, 706, 640}) {
    SCOPED_TRACE(height);
    window->resize(800, height);
    t.settle();
    EXPECT_EQ(window->height(), height) << "the window cannot be that short";
    QWidget* shown = button();
    ASSERT_NE(shown, nullptr);
    if (auto* scroll = ancestorOf<QScrollArea>(shown)) scroll->ensureWidgetVisible(shown);
    t.settle();
    const QRect inWindow(shown->mapTo(window, QPoint()), shown->size());
    EXPECT_TRUE(window->rect().contains(inWindow))
        << "the button is at " << inWindow.y() << ".." << inWindow.bottom();
  }
}

// Signing out shows the start page built while the session was still
// there, its controls hidden: once shown, the button takes the room its
// text needs.
TEST(SignInPage, AfterSigningOutTheStartPageButtonShowsItsWholeText) {
  AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("home"));
  auto leaving = t.app->shell().logout().logout();
  t.waitForPage(QStringLiteral("desktop_login_cookie"));
  auto* button = t.top()->findChild<qel::QelButton*>(QStringLiteral("loginButton"));
  ASSERT_NE(button, nullptr);
  auto* scaled = qobject_cast<qel::ImmediateImplicitAnimation*>(button->parentWidget());
  ASSERT_NE(scaled, nullptr);
  platform::waitUntil([&] { return scaled->value() >= 1 && !scaled->running(); });
  t.settle();
  auto* label = qobject_cast<QLabel*>(button->labelWidget());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("Twitter Cookies Login"));
  EXPECT_GE(button->width(), button->sizeHint().width());
  EXPECT_GE(label->width(), label->sizeHint().width()) << "the text is cut";
}

class CookieHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.start(QStringLiteral("plovix")));
    t.waitForPage(QStringLiteral("desktop_login_cookie"));
    t.router().goNamed(QStringLiteral("login_cookies"));
    t.waitForPage(QStringLiteral("login_cookies"));
    page = t.top();
    ASSERT_NE(page, nullptr);
    navigator = qel::Navigator::of(page);
  }

  // Opens the help with a click on its button; the help on top, or null.
  QWidget* open() {
    QAbstractButton* help = buttonLabelled(page, QStringLiteral("howToGetCookies"));
    EXPECT_NE(help, nullptr);
    if (!help) return nullptr;
    QTest::mouseClick(help, Qt::LeftButton);
    t.settle();
    return shown();
  }
  QWidget* shown() const {
    qel::Route* top = navigator->currentRoute();
    return top && top->page() ? top->page()->findChild<QWidget*>(QStringLiteral("cookieHelp"))
                              : nullptr;
  }
  plovix::CookieHelpPictureView* picture() const {
    QWidget* help = shown();
    return help ? help->findChild<plovix::CookieHelpPictureView*>() : nullptr;
  }

  AppUnderTest t{false};
  QWidget* page = nullptr;
  qel::Navigator* navigator = nullptr;
};

TEST_F(CookieHelpTest, ATapBesideThePictureClosesItATapOnItDoesNot) {
  ASSERT_NE(open(), nullptr);
  plovix::CookieHelpPictureView* view = picture();
  ASSERT_NE(view, nullptr);
  const QRect drawn = view->pictureRect();
  ASSERT_FALSE(drawn.isEmpty());
  // The whole picture is shown, with room beside it.
  ASSERT_TRUE(view->rect().contains(drawn));
  ASSERT_GT(drawn.left(), 10);

  QTest::mouseClick(view, Qt::LeftButton, {}, drawn.center());
  t.settle();
  EXPECT_NE(shown(), nullptr) << "a tap on the picture closed it";

  // A double click zooms the picture; another brings it back.
  auto* gallery = shown()->findChild<qel::VelkoPhotoGallery*>();
  ASSERT_NE(gallery, nullptr);
  EXPECT_EQ(gallery->itemCount(), 1);
  QTest::mouseDClick(view, Qt::LeftButton, {}, drawn.center());
  EXPECT_EQ(gallery->page(0)->scaleState(), qel::ScaleState::firstZoomStep);
  QTest::mouseDClick(view, Qt::LeftButton, {}, drawn.center());
  EXPECT_EQ(gallery->page(0)->scaleState(), qel::ScaleState::initial);
  t.settle();
  ASSERT_NE(shown(), nullptr);

  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(drawn.left() / 2, drawn.center().y()));
  t.settle();
  EXPECT_EQ(shown(), nullptr) << "a tap beside the picture left it open";
  EXPECT_EQ(t.top(), page);
}

TEST_F(CookieHelpTest, AVerticalDragDismissesItAShortOneSpringsBack) {
  struct Case {
    const char* what;
    double part;  // of the height
    bool closes;
  } cases[] = {{"down 4%", 0.04, false}, {"down 20%", 0.2, true}, {"up 20%", -0.2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget* help = open();
    ASSERT_NE(help, nullptr);
    plovix::CookieHelpPictureView* view = picture();
    // As the window system sends them: the pressed view gets the moves.
    QWindow* window = t.app->window()->windowHandle();
    const QPoint from = view->mapTo(t.app->window(), view->pictureRect().center());
    const int by = static_cast<int>(view->height() * c.part);
    auto* dismissible = qobject_cast<qel::VelkoDismissible*>(help);
    ASSERT_NE(dismissible, nullptr);
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 8; ++i) QTest::mouseMove(window, from + QPoint(0, by * i / 8));
    // The picture follows the pointer.
    EXPECT_EQ(dismissible->child()->y(), by);
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, by));
    t.settle();
    EXPECT_EQ(shown() == nullptr, c.closes);
    if (!c.closes) {
      platform::waitUntil([&] { return dismissible->child()->y() == 0; });
      navigator->pop();
      t.settle();
    }
    ASSERT_EQ(t.top(), page);
  }
}

TEST_F(CookieHelpTest, AFingerSwipingDownDismissesIt) {
  ASSERT_NE(open(), nullptr);
  QWidget* window = t.app->window();
  QPointingDevice* finger = QTest::createTouchDevice();
  plovix::CookieHelpPictureView* view = picture();
  const QPoint from = view->mapTo(window, view->pictureRect().center());
  const int by = window->height() / 4;
  QTest::touchEvent(window, finger).press(0, from, window);
  for (int i = 1; i <= 8; ++i)
    QTest::touchEvent(window, finger).move(0, from + QPoint(0, by * i / 8), window);
  QTest::touchEvent(window, finger).release(0, from + QPoint(0, by), window);
  t.settle();
  EXPECT_EQ(shown(), nullptr);
  EXPECT_EQ(t.top(), page);
}

TEST(CookieHelpPicture, IsDrawnFromTheStepsWithTheServiceAddress) {
  const QString origin = QStringLiteral("https://example.test");
  const QStringList steps = plovix::cookieLoginHelpSteps(origin);
  ASSERT_EQ(steps.size(), 7);
  EXPECT_TRUE(steps[1].contains(origin));
  const QImage picture = plovix::cookieLoginHelpPicture(origin);
  ASSERT_FALSE(picture.isNull());
  EXPECT_GT(picture.height(), picture.width()) << "seven cards one under another";
  // Something is drawn on the paper: more than one colour in the middle row.
  QSet<QRgb> colours;
  for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, picture.height() / 2));
  EXPECT_GT(colours.size(), 2);
}
