// The home timeline of the program as its composition root puts it
// together, moved the ways a user moves it: a left-button drag, a finger,
// touchpad gestures with and without phases, and a mouse wheel. A pull at
// the top refreshes with the indicator spinning until the load ends; a
// finger or touchpad flings; a list that changes under a fling or drag
// stops it unless "List Scroll Speed" says otherwise.

#include "app_under_test.h"
#include "platform/async/clock.h"
#include "plovix/components/settings/widgets/settings_frame.h"
#include "plovix/components/timeline/provider/home_timeline_provider.h"
#include "plovix/components/timeline/widgets/timeline_view.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/components/widgets/twitter_text.h"
#include "plovix/core/preferences/general_preferences.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/list_gestures.h"
#include "qel/widgets/refresh_indicator.h"
#include "qel/widgets/tab_view.h"
#include "qel/widgets/velko_image.h"

#include <QAbstractButton>
#include <QPointingDevice>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

namespace {

using namespace std::chrono_literals;
using plovix_test::AppUnderTest;

std::vector<std::string> ids(int from, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(std::to_string(from - i));
  return out;
}

plovix_test::ScriptedReply homeReply(const std::vector<std::string>& tweets,
                                     std::chrono::milliseconds delay) {
  plovix_test::ScriptedReply reply;
  // No bottom cursor: no older page is asked for while the list moves.
  reply.body = R"({"data":{"home":{"home_timeline_urt":)" +
               plovix_test::timelineOf(plovix_test::tweetEntries(tweets)) + "}}}";
  reply.contentType = "application/json";
  reply.headers = plovix_fake::apiHeaders();
  reply.delay = delay;
  return reply;
}

struct HomeGestures : ::testing::Test {
  platform::VirtualClock clock;
  std::unique_ptr<AppUnderTest> t;
  std::atomic<int> homeRequests{0};
  // Every answer after the first is held until released, so the refresh
  // can be seen running.
  std::vector<std::string> nextPage = ids(2000, 40);
  plovix::Timeline* home = nullptr;

  void start(const QJsonObject& preferences = {}) {
    t = std::make_unique<AppUnderTest>(true, preferences);
    t->clock = &clock;
    t->before =
        [this](const plovix_test::RecordedRequest& r) -> std::optional<plovix_test::ScriptedReply> {
      if (!r.path.ends_with("/HomeTimeline")) return {};
      const int n = ++homeRequests;
      return homeReply(n == 1 ? ids(1000, 40) : nextPage, n == 1 ? 0ms : 5000ms);
    };
    ASSERT_TRUE(t->start(QStringLiteral("plovix"))) << t->startError.toStdString();
    QWidget* window = t->app->window();
    window->resize(480, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    platform::waitUntil([&] {
      t->settle();
      home = window->findChild<plovix::Timeline*>(QStringLiteral("HomeTimeline"));
      return home && home->isVisible() && home->list()->itemCount() == 40;
    });
    home->list()->layoutNow();
    t->settle();
  }
  void TearDown() override {
    if (t) t->server_.releaseDelays();
  }

  QWidget* window() const { return t->app->window(); }
  QWindow* handle() const { return window()->windowHandle(); }
  qel::LazyList* list() const { return home->list(); }
  int offset() const { return list()->verticalScrollBar()->value(); }
  // A point on the list, `down` pixels below the top of what it shows, in
  // the window.
  QPoint onList(int down, int x = 200) const {
    return list()->viewport()->mapTo(window(), QPoint(x, down));
  }
  // In the gap between the first two cards, on the list itself.
  QPoint betweenCards() const {
    const QRect first = list()->itemRect(0);
    return onList(first.bottom() + 4 - list()->offset(), list()->viewport()->width() / 2);
  }
  // A point on the first card's own surface: not on its text (a drag there
  // selects it), a picture (dragged out) or a button.
  QPoint onFirstCard() const { return plainSpotOn(list()->itemWidget(0)); }
  // The same on a card in the lower half of what the list shows.
  QPoint onLowerCard() const {
    const int vh = list()->viewport()->height();
    for (int i = 0; i < list()->itemCount(); ++i) {
      QWidget* card = list()->itemWidget(i);
      if (!card || !card->isVisible()) continue;
      const int top = card->y();
      if (top > vh / 3 && top < vh - 300) return plainSpotOn(card);
    }
    return {};
  }
  QPoint plainSpotOn(QWidget* card) const {
    if (!card) return {};
    for (int y = 4; y < card->height(); y += 4)
      for (int x = 4; x < card->width(); x += 8) {
        const QPoint at = card->mapTo(window(), QPoint(x, y));
        QWidget* hit = window()->childAt(at);
        bool plain = hit && (hit == card || card->isAncestorOf(hit));
        for (QWidget* w = hit; plain && w != card; w = w->parentWidget())
          plain = !qobject_cast<QAbstractButton*>(w) && !qobject_cast<qel::VelkoImage*>(w) &&
                  !dynamic_cast<qel::DragOwner*>(w);
        if (plain && hit != card) return at;
      }
    return {};
  }

  void mouseDrag(QPoint from, QPoint by, bool release = true) {
    QTest::mousePress(handle(), Qt::LeftButton, {}, from);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
      clock.advance(10ms);
      QTest::mouseMove(handle(), from + by * i / steps);
    }
    if (release) QTest::mouseRelease(handle(), Qt::LeftButton, {}, from + by);
    t->settle();
  }
  static QPointingDevice* touchScreen() {
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
  }
  // A finger from `from` moved by `by` in ten steps of `step`, then lifted.
  void fingerDrag(QPoint from, QPoint by, std::chrono::milliseconds step = 10ms) {
    QTest::touchEvent(window(), touchScreen()).press(0, from);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
      clock.advance(step);
      QTest::touchEvent(window(), touchScreen()).move(0, from + by * i / steps);
    }
    QTest::touchEvent(window(), touchScreen()).release(0, from + by);
    t->settle();
  }
  // A wheel event as the platform hands it to the window.
  void wheel(QPoint at, QPoint pixels, QPoint angle, Qt::ScrollPhase phase,
             const QPointingDevice* device = QPointingDevice::primaryPointingDevice()) {
    QWheelEvent e(QPointF(at), window()->mapToGlobal(QPointF(at)), pixels, angle, Qt::NoButton,
                  Qt::NoModifier, phase, false, Qt::MouseEventNotSynthesized, device);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::sendEvent(handle(), &e);
  }
  void touchpadSwipe(QPoint at, QPoint step, int steps) {
    wheel(at, {}, {}, Qt::ScrollBegin);
    for (int i = 0; i < steps; ++i) {
      clock.advance(10ms);
      wheel(at, step, step, Qt::ScrollUpdate);
    }
    wheel(at, {}, {}, Qt::ScrollEnd);
    t->settle();
  }
  static const QPointingDevice* touchpad() {
    static QPointingDevice device(
        QStringLiteral("touchpad"), 4242, QInputDevice::DeviceType::TouchPad,
        QPointingDevice::PointerType::Finger,
        QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 2, 3);
    return &device;
  }
  // The tweet text of a card, shown.
  plovix::TwitterText* textOf(QWidget* card) const {
    for (auto* text : card->findChildren<plovix::TwitterText*>())
      if (text->isVisible()) return text;
    return nullptr;
  }
  // A point on the first line of `text`, in the window.
  QPoint onFirstLine(plovix::TwitterText* text) const {
    return text->mapTo(window(), QPoint(std::min(40, text->width() / 2), 6));
  }
  qel::VelkoTabView* pages() const { return window()->findChild<qel::VelkoTabView*>(); }
  // Waits (on the event loop) until the held refresh answer has been read.
  void finishRefresh() {
    t->server_.releaseDelays();
    platform::waitUntil([&] {
      t->settle();
      return !home->refreshing();
    });
  }
};

struct Gesture {
  const char* name;
  std::function<void(HomeGestures&)> act;
  bool refreshes;
  // Left to the views around the list or below the pointer, whatever they
  // make of it (a pager turns, a text is selected).
  bool leftToOthers = false;
};

TEST_F(HomeGestures, APullAtTheTopRefreshesAndAnythingLessDoesNot) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  const std::vector<Gesture> gestures{
      // Pressed on the first card: the drag pulls, and its release opens
      // no tweet.
      {"left-button drag",
       [](HomeGestures& h) {
         h.mouseDrag(h.onFirstCard(), {0, 220});
       },
       true},
      {"finger",
       [](HomeGestures& h) {
         h.fingerDrag(h.onList(60), {0, 220});
       },
       true},
      {"touchpad with phases",
       [](HomeGestures& h) {
         h.touchpadSwipe(h.onList(60), {0, 24}, 10);
       },
       true},
      {"touchpad without phases",
       [](HomeGestures& h) {
         for (int i = 0; i < 10; ++i) {
           h.clock.advance(10ms);
           h.wheel(h.onList(60), {0, 24}, {0, 24}, Qt::NoScrollPhase, touchpad());
         }
         h.clock.advance(200ms);  // quiet: the fingers are off
         h.t->settle();
       },
       true},
      {"short drag",
       [](HomeGestures& h) {
         h.mouseDrag(h.onFirstCard(), {0, 80});
       },
       false},
      {"wheel notches",
       [](HomeGestures& h) {
         for (int i = 0; i < 3; ++i) h.wheel(h.onList(60), {}, {0, 120}, Qt::NoScrollPhase);
         h.t->settle();
       },
       false},
      {"sideways touchpad",
       [](HomeGestures& h) {
         h.touchpadSwipe(h.onList(60), {24, 2}, 10);
       },
       false, true},
      {"sideways drag",
       [](HomeGestures& h) {
         h.mouseDrag(h.onFirstCard(), {-200, 40});
       },
       false, true},
      // Tweet text selects under a drag: the list leaves it alone, and the
      // release opens no tweet.
      {"drag on the text",
       [](HomeGestures& h) {
         QWidget* text = h.textOf(h.list()->itemWidget(0));
         ASSERT_NE(text, nullptr);
         h.mouseDrag(text->mapTo(h.window(), text->rect().center()), {0, 220});
       },
       false},
  };
  start();
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.name);
    ASSERT_EQ(offset(), 0);
    const int before = homeRequests;
    ASSERT_FALSE(onFirstCard().isNull());
    g.act(*this);
    EXPECT_EQ(offset(), 0) << "the list stays at its start";
    if (!g.leftToOthers) {
      EXPECT_EQ(t->router().state().name, QStringLiteral("home")) << "a pull is not a tap";
    }
    if (!g.refreshes) {
      EXPECT_FALSE(home->refreshing());
      EXPECT_EQ(homeRequests, before);
      // A tap the card took at the end (its own doing): back to the list.
      while (t->router().state().name != QStringLiteral("home") && t->router().back()) t->settle();
      continue;
    }
    ASSERT_TRUE(home->refreshing());
    platform::waitUntil([&] { return homeRequests == before + 1; });
    auto* indicator = home->pullToRefresh()->indicator();
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_TRUE(indicator->spinning());
    EXPECT_DOUBLE_EQ(indicator->strokeWidth(), 2.5);
    // A second pull while it runs asks for nothing more.
    mouseDrag(betweenCards(), {0, 220});
    EXPECT_EQ(homeRequests, before + 1);
    finishRefresh();
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_FALSE(indicator->spinning());
    t->settle();
    list()->layoutNow();
  }
}

// The loading and error bodies pull as the list does: a failed refresh
// is refreshed again by a pull on its error.
TEST_F(HomeGestures, TheErrorBodyPullsToo) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  start();
  auto fail =
      [](const plovix_test::RecordedRequest& r) -> std::optional<plovix_test::ScriptedReply> {
    if (!r.path.ends_with("/HomeTimeline")) return {};
    plovix_test::ScriptedReply reply;
    reply.status = 500;
    return reply;
  };
  auto counted = t->before;
  t->before = [&, fail](const plovix_test::RecordedRequest& r) {
    ++homeRequests;
    return fail(r);
  };
  home->refresh();
  // The client's retries wait on the clock.
  platform::waitUntil([&] {
    clock.advance(1s);
    t->settle();
    return !home->refreshing();
  });
  auto state = t->container().read(plovix::homeTimelineProvider);
  ASSERT_TRUE(state.is(plovix::TimelineState::Kind::error));
  t->before = counted;
  const int before = homeRequests;
  fingerDrag(onList(200), {0, 240});
  ASSERT_TRUE(home->refreshing());
  platform::waitUntil([&] { return homeRequests == before + 1; });
  finishRefresh();
  EXPECT_EQ(list()->itemCount(), 40);
}

// With "keep the position" on, a refresh shows the newer tweets alone for
// two seconds; the indicator spins until the whole page is in.
TEST_F(HomeGestures, TheIndicatorSpinsThroughThePositionRestore) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  start({{"homeTimelineRefreshBehavior", true}});
  // Five newer tweets above the ones shown.
  nextPage = ids(1005, 45);
  mouseDrag(betweenCards(), {0, 220});
  ASSERT_TRUE(home->refreshing());
  t->server_.releaseDelays();
  platform::waitUntil([&] {
    t->settle();
    return t->container()
        .read(plovix::homeTimelineProvider)
        .is(plovix::TimelineState::Kind::loadingMore);
  });
  EXPECT_TRUE(home->refreshing());
  EXPECT_TRUE(home->pullToRefresh()->indicator()->spinning());
  clock.advance(2s);
  platform::waitUntil([&] {
    t->settle();
    return !home->refreshing();
  });
  EXPECT_EQ(list()->itemCount(), 45);
}

// A finger let go fast flings the list on; a new tweet arriving stops the
// fling where it is. With the scroll speed set to 10 on the settings page,
// the fling goes on through the change.
TEST_F(HomeGestures, AListChangeStopsAFlingUnlessTheScrollSpeedSaysOtherwise) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  start();
  auto addTweet = [&](const char* id) {
    t->container().read(plovix::homeTimelineAddTweetProvider)(
        plovix::LegacyTweetData::fromV3(*plovix_test::readTweet(
            plovix_test::tweetJson(QString::fromLatin1(id), QStringLiteral("posted")))));
    t->settle();
  };
  const int low = list()->viewport()->height() - 200;
  auto fling = [&] {
    fingerDrag(onList(low), {0, -300});
    const int released = offset();
    EXPECT_GT(released, 0);
    ASSERT_TRUE(home->gestures()->flinging());
    clock.advance(48ms);
    t->settle();
    EXPECT_GT(offset(), released) << "the list goes on after the finger";
  };

  fling();
  addTweet("5000");
  EXPECT_FALSE(home->gestures()->flinging());
  const int stoppedAt = offset();
  clock.advance(500ms);
  t->settle();
  EXPECT_EQ(offset(), stoppedAt);

  // A slow finger does not fling at all.
  fingerDrag(onList(low), {0, -100}, 300ms);
  EXPECT_FALSE(home->gestures()->flinging());

  // Fingers lifted fast off a touchpad fling it too; a wheel's notch ends
  // that.
  touchpadSwipe(onList(low), {0, -30}, 10);
  ASSERT_TRUE(home->gestures()->flinging());
  const int lifted = offset();
  clock.advance(32ms);
  t->settle();
  EXPECT_GT(offset(), lifted);
  wheel(onList(low), {}, {0, -120}, Qt::NoScrollPhase);
  EXPECT_FALSE(home->gestures()->flinging());

  // The same change during a drag: the rest of the drag moves nothing, and
  // its release is no tap on a tweet.
  // Further down, where the tweets at the top of the list are new.
  list()->verticalScrollBar()->setValue(2000);
  t->settle();
  const int before = offset();
  const QPoint from = onLowerCard();
  ASSERT_FALSE(from.isNull());
  mouseDrag(from, {0, -350}, false);
  EXPECT_GT(offset(), before);
  // The tweet being read is noted a second after the layout: the state
  // changes, the list does not, and the drag goes on.
  ASSERT_TRUE(home->gestures()->userScrolling());
  int changes = 0;
  auto watch = t->container().listen(plovix::homeTimelineProvider,
                                     [&](const plovix::TimelineState&) { ++changes; });
  clock.advance(1s);
  t->settle();
  EXPECT_GT(changes, 0);
  EXPECT_TRUE(home->gestures()->userScrolling());
  watch.close();
  addTweet("5001");
  const int held = offset();
  for (int i = 1; i <= 5; ++i) QTest::mouseMove(handle(), from - QPoint(0, 350 + 20 * i));
  QTest::mouseRelease(handle(), Qt::LeftButton, {}, from - QPoint(0, 450));
  t->settle();
  EXPECT_EQ(offset(), held);
  EXPECT_EQ(t->router().state().name, QStringLiteral("home"));

  // "List Scroll Speed" one step up, by keyboard.
  t->router().goNamed(QStringLiteral("general_settings"));
  t->waitForPage(QStringLiteral("general_settings"));
  auto* speed = t->top()->findChild<plovix::StepSlider*>(QStringLiteral("scroll_speed"));
  ASSERT_NE(speed, nullptr);
  speed->slider()->setFocus();
  QTest::keyClick(speed->slider(), Qt::Key_Right);
  EXPECT_EQ(t->container().read(*plovix::preferencesProvider(QString())).getInt("scroll_speed", 0),
            10);
  // Back to the timeline, as the app bar's back button goes.
  for (int i = 0; i < 3 && t->router().state().name != QStringLiteral("home"); ++i) {
    t->router().back();
    t->settle();
  }
  ASSERT_EQ(t->router().state().name, QStringLiteral("home"));
  platform::waitUntil([&] {
    t->settle();
    home = window()->findChild<plovix::Timeline*>(QStringLiteral("HomeTimeline"));
    return home && home->isVisible();
  });
  list()->layoutNow();
  fling();
  addTweet("5002");
  EXPECT_TRUE(home->gestures()->flinging());
  const int goingOn = offset();
  clock.advance(48ms);
  t->settle();
  EXPECT_GT(offset(), goingOn);
  ASSERT_TRUE(home->gestures()->flinging());

  // A finger put down on the moving list stops it; that is no tap on the
  // tweet under it.
  const QPoint card = onLowerCard();
  ASSERT_FALSE(card.isNull());
  QTest::touchEvent(window(), touchScreen()).press(0, card);
  QTest::touchEvent(window(), touchScreen()).release(0, card);
  t->settle();
  EXPECT_FALSE(home->gestures()->flinging());
  EXPECT_EQ(t->router().state().name, QStringLiteral("home"));
  // The next tap is one.
  QTest::touchEvent(window(), touchScreen()).press(0, card);
  QTest::touchEvent(window(), touchScreen()).release(0, card);
  t->settle();
  EXPECT_EQ(t->router().state().name, QStringLiteral("detail"));
}

}  // namespace

// A drag that starts on tweet text is the text's: sideways it selects and
// turns no page, and one that leaves the text is no tap on release. Off
// the text, the same drag turns the page.
TEST_F(HomeGestures, TextKeepsItsDragAndADragIsNoTap) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  start();
  qel::VelkoTabView* view = pages();
  ASSERT_NE(view, nullptr);
  const int page = view->controller()->index();
  plovix::TwitterText* text = textOf(list()->itemWidget(0));
  ASSERT_NE(text, nullptr);

  mouseDrag(onFirstLine(text), {160, 0});
  EXPECT_EQ(view->controller()->index(), page) << "the pages turned";
  EXPECT_FALSE(text->selectedText().isEmpty());
  EXPECT_EQ(offset(), 0);

  // Straight up off the line: no new place in the text, still a drag.
  mouseDrag(onFirstLine(text), {0, -120});
  EXPECT_EQ(t->router().state().name, QStringLiteral("home")) << "the drag opened the tweet";

  mouseDrag(onFirstCard(), {-300, 0});
  EXPECT_NE(view->controller()->index(), page);
}

// Whether a drag on the text selects follows the setting as it is at the
// press: off, the list moves; turned on, the text keeps it.
TEST_F(HomeGestures, TheSelectTextSettingDecidesAtThePress) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  start({{"listCopyMode", false}});
  plovix::TwitterText* text = textOf(list()->itemWidget(0));
  ASSERT_NE(text, nullptr);
  const QPoint on = text->mapTo(window(), text->rect().center());
  mouseDrag(on, {0, -200});
  EXPECT_GT(offset(), 0) << "the list left the drag to the text";
  EXPECT_EQ(t->router().state().name, QStringLiteral("home"));

  list()->verticalScrollBar()->setValue(0);
  t->container().read(plovix::generalPreferencesProvider.notifier())->setListCopyMode(true);
  t->settle();
  mouseDrag(text->mapTo(window(), text->rect().center()), {0, -200});
  EXPECT_EQ(offset(), 0) << "the list took the text's drag";
  EXPECT_EQ(t->router().state().name, QStringLiteral("home"));
}

// A plain wheel's notches up and down are the list's alone: no timer is
// set for them. A touchpad without phases holds the pages until it has
// been quiet a while, on one timer however many events it sends.
TEST_F(HomeGestures, WheelsSetTimersOnlyForTouchpadsThatTellNoPhases) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  start();
  qel::VelkoTabView* view = pages();
  ASSERT_NE(view, nullptr);
  const int page = view->controller()->index();
  const size_t timers = clock.pendingTimers();
  for (int i = 0; i < 3; ++i) wheel(onList(60), {}, {0, -120}, Qt::NoScrollPhase);
  EXPECT_EQ(clock.pendingTimers(), timers);

  const size_t before = clock.pendingTimers();
  for (int i = 0; i < 8; ++i) {
    clock.advance(10ms);
    wheel(onList(60), {-60, 0}, {-60, 0}, Qt::NoScrollPhase, touchpad());
  }
  EXPECT_TRUE(view->swiping());
  // The pages' timer and the list's.
  EXPECT_LE(clock.pendingTimers(), before + 2);
  clock.advance(100ms);
  EXPECT_TRUE(view->swiping()) << "ended early: the last move was 100 ms ago";
  clock.advance(60ms);
  EXPECT_FALSE(view->swiping());
  EXPECT_NE(view->controller()->index(), page);
}
