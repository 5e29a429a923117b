// A playing video keeps the display awake and gives the lock back when it
// pauses, ends or goes; it pauses while the windows are away and plays
// again on their return when it was playing.
#include "platform/video/display_wake_lock.h"
#include "platform/video/video_controller.h"

#include <QApplication>
#include <QExposeEvent>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using platform::VideoTime;

// Counts what is held; every handle it gave must come back.
struct FakeInhibitor : platform::ScreenSaverInhibitor {
  std::set<int> held;
  int requests = 0;
  int inhibit(const QString&) override {
    held.insert(++requests);
    return requests;
  }
  void uninhibit(int handle) override { held.erase(handle); }
};

class Controller : public platform::VideoController {
 public:
  using VideoController::setValue;
  using VideoController::VideoController;
  QCoro::Task<void> initialize() override { co_return; }
  QCoro::Task<void> play() override {
    auto v = value();
    v.isPlaying = true;
    setValue(v);
    co_return;
  }
  QCoro::Task<void> pause() override {
    auto v = value();
    v.isPlaying = false;
    setValue(v);
    co_return;
  }
  QCoro::Task<void> seekTo(VideoTime) override { co_return; }
  QCoro::Task<void> setVolume(double) override { co_return; }
  QCoro::Task<void> setLooping(bool) override { co_return; }
  QCoro::Task<std::optional<VideoTime>> position() override { co_return std::nullopt; }
  void dispose() override { markDisposed(); }
  void end() {
    auto v = value();
    v.position = v.duration;
    v.isPlaying = false;
    setValue(v);
  }
  void play_() {
    auto v = value();
    v.isPlaying = true;
    setValue(v);
  }
};

struct WakeLockTest : ::testing::Test {
  std::shared_ptr<FakeInhibitor> inhibitor = std::make_shared<FakeInhibitor>();
  std::shared_ptr<platform::VideoEnvironment> env = [this] {
    auto e = std::make_shared<platform::VideoEnvironment>();
    e->inhibitor = inhibitor;
    e->presence = std::make_shared<platform::WindowPresence>();
    return e;
  }();
  std::unique_ptr<Controller> make() {
    auto c = std::make_unique<Controller>(QStringLiteral("http://127.0.0.1:9/v.mp4"),
                                          platform::VideoHeaders{});
    c->attach(env);
    return c;
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
};

TEST_F(WakeLockTest, HeldWhilePlayingAndGivenBackOnPauseEndDisposeAndDestruction) {
  struct Case {
    const char* name;
    std::function<void(std::unique_ptr<Controller>&)> stop;
  };
  const Case cases[] = {
      {"pause", [](auto& c) { c->pause(); }},
      {"end", [](auto& c) { c->end(); }},
      {"dispose", [](auto& c) { c->dispose(); }},
      {"destroy", [](auto& c) { c.reset(); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = make();
    EXPECT_TRUE(inhibitor->held.empty());
    c->play_();
    EXPECT_EQ(inhibitor->held.size(), 1u);
    EXPECT_TRUE(c->holdsWakeLock());
    // More changes while playing (position, buffering) ask nothing more.
    auto v = c->value();
    v.position = VideoTime(5000);
    v.isBuffering = true;
    c->setValue(v);
    EXPECT_EQ(inhibitor->held.size(), 1u);
    k.stop(c);
    EXPECT_TRUE(inhibitor->held.empty());
    if (c) {
      EXPECT_FALSE(c->holdsWakeLock());
    }
  }
  // Two videos hold two requests; each gives back its own.
  auto a = make();
  auto b = make();
  a->play_();
  b->play_();
  EXPECT_EQ(inhibitor->held.size(), 2u);
  a->pause();
  EXPECT_EQ(inhibitor->held.size(), 1u);
  b.reset();
  EXPECT_TRUE(inhibitor->held.empty());
}

TEST_F(WakeLockTest, PausesWhileTheWindowIsAwayAndPlaysAgainOnItsReturn) {
  QWidget window;
  window.resize(200, 150);
  window.show();
  settle();
  ASSERT_TRUE(env->presence->present());
  auto playing = make();
  auto stopped = make();
  playing->play_();

  struct Step {
    const char* name;
    std::function<void()> away;
    std::function<void()> back;
  };
  const Step steps[] = {
      {"minimised", [&] { window.showMinimized(); }, [&] { window.showNormal(); }},
      {"hidden", [&] { window.hide(); }, [&] { window.show(); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    s.away();
    settle();
    EXPECT_FALSE(env->presence->present());
    EXPECT_FALSE(playing->value().isPlaying);
    EXPECT_TRUE(inhibitor->held.empty());
    s.back();
    settle();
    EXPECT_TRUE(env->presence->present());
    EXPECT_TRUE(playing->value().isPlaying);
    // A video the user had paused stays paused.
    EXPECT_FALSE(stopped->value().isPlaying);
    EXPECT_EQ(inhibitor->held.size(), 1u);
  }
}

// A window the desktop takes off the screen without minimising it (unmapped,
// or on another workspace) is no longer exposed; the offscreen platform
// cannot unexpose one, so this presence is told which windows are covered.
struct CoverablePresence : platform::WindowPresence {
  QSet<const QWindow*> covered;

 protected:
  bool onScreen(const QWindow& w) const override {
    return WindowPresence::onScreen(w) && !covered.contains(&w);
  }
};

TEST_F(WakeLockTest, PausesWhileTheWindowIsNotExposedThoughNotMinimised) {
  auto presence = std::make_shared<CoverablePresence>();
  env->presence = presence;
  QWidget window;
  window.resize(200, 150);
  window.show();
  settle();
  ASSERT_TRUE(presence->present());
  auto playing = make();
  playing->play_();
  ASSERT_EQ(inhibitor->held.size(), 1u);

  // The desktop hides the window: it says so by an expose event.
  QWindow* handle = window.windowHandle();
  ASSERT_NE(handle, nullptr);
  presence->covered.insert(handle);
  QExposeEvent gone{QRegion()};
  QApplication::sendEvent(handle, &gone);
  settle();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());
  EXPECT_FALSE(presence->present());
  EXPECT_FALSE(playing->value().isPlaying);
  EXPECT_TRUE(inhibitor->held.empty());

  // Back on the screen: it plays on.
  presence->covered.clear();
  QExposeEvent back{QRegion(0, 0, 200, 150)};
  QApplication::sendEvent(handle, &back);
  settle();
  EXPECT_TRUE(presence->present());
  EXPECT_TRUE(playing->value().isPlaying);
  EXPECT_EQ(inhibitor->held.size(), 1u);
}

}  // namespace
