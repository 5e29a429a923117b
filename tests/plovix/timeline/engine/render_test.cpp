// Renders of the home timeline's bodies: loaded from a captured page,
// loading, empty and failed. The PNGs land in the build tree.

#include "../../ketrion/client_fixture.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/home/widgets/home_app_bar.h"
#include "plovix/components/timeline/provider/home_timeline_provider.h"
#include "plovix/components/timeline/widgets/home_timeline_view.h"
#include "qel/misc/image_loader.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/placeholders.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/segments.h"
#include "timeline_fixture.h"

#include <QDir>
#include <QImage>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace plovix_test {

// Declared outside the unnamed namespace so that it links to the definition in the other test
// source; inside it, the name would be local to this one.
std::string capturedHomeBody();  // in timelines_test.cpp

namespace {

using plovix::Timeline;
using plovix::TimelineOptions;

// The path is relative, so the pictures go under the directory the test runs in. mkpath() succeeds
// when the directory is already there, so each call may repeat it.
QString renderPath(const QString& name) {
  QDir().mkpath(QStringLiteral("renders"));
  return QStringLiteral("renders/") + name + QStringLiteral(".png");
}

struct Render : TimelineFixture {
  QWidget window;
  platform::state::ProviderScope* scope = nullptr;

  // Runs before fakeView(), which adds its view to the layout made here. Tests read providers from
  // the container returned, which is the scope's and not the fixture's own `container`.
  platform::state::ProviderContainer& scoped(std::vector<platform::state::Override> extra = {}) {
    auto overrides = baseOverrides();
    for (auto& o : extra) overrides.push_back(std::move(o));
    // The scope gets the fixture's virtual clock, so clock.advance() moves what the timelines wait
    // for.
    scope = new platform::state::ProviderScope(
        &window, platform::state::ContainerOptions{std::move(overrides), {}, &clock});
    window.resize(480, 760);
    new QVBoxLayout(&window);
    window.layout()->setContentsMargins(0, 0, 0, 0);
    return scope->container();
  }
  QImage shoot(const QString& name) {
    window.show();
    // Several rounds, because handling one event can post another, such as a layout after a show.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    // Fades end and the shimmer's band stands in the middle.
    for (auto* shimmer : window.findChildren<qel::SliverLoadingShimmer*>()) shimmer->setPhase(0.5);
    // Qt animations run on real time, so a half-done fade would differ from run to run. Setting a
    // 200 ms fade to 200 puts it at its end; looping ones are left out by the loop count, as one
    // pass is not their end.
    for (auto* a : window.findChildren<QVariantAnimation*>())
      if (a->loopCount() == 1 && a->state() == QAbstractAnimation::Running)
        a->setCurrentTime(a->duration());
    // Comes after the jumps above, so the rows are placed for the values the picture shows.
    for (auto* list : window.findChildren<qel::LazyList*>()) list->layoutNow();
    QCoreApplication::processEvents();
    QImage image = window.grab().toImage();
    image.save(renderPath(name));
    return image;
  }
  // A view of the fake timeline with the home rows around it.
  Timeline* fakeView(platform::state::ProviderContainer& c) {
    TimelineOptions o;
    o.listKey = "home_timeline";
    o.leadingItems = [] { return QList<QWidget*>{new plovix::HomeTopSliverPadding(true)}; };
    o.trailingItems = [] { return QList<QWidget*>{new plovix::HomeBottomSliverPadding(true)}; };
    // Given although it does nothing: the empty body must still have no change-filter button, so
    // that check does not pass merely for want of a callback.
    o.onChangeFilter = [] {};
    auto* view = plovix::Timeline::of(c, fakeTimelineProvider, o);
    window.layout()->addWidget(view);
    return view;
  }
};

TEST_F(Render, LoadedHomeTimelineFromACapturedPage) {
  std::string body = capturedHomeBody();
  if (body.empty()) GTEST_SKIP() << "no captured answers";
  FakeServer server;
  // Pictures of the page are asked of the fake server, never of their hosts.
  for (const std::string host : {"https://pbs.twimg.com", "https://video.twimg.com"})
    for (size_t at; (at = body.find(host)) != std::string::npos;)
      body.replace(at, host.size(), server.baseUrl());
  ketrion_test::scriptRoot(server, {"gt=1"});
  // Pictures get a 404 here, as their rewritten addresses have no "/graphql/" in them. The body is
  // captured by reference and declared before the server, so it outlives it.
  server.setFallback([&](const ketrion_test::RecordedRequest& r) {
    if (r.path.find("/graphql/") == std::string::npos)
      return ketrion_test::ScriptedReply{404, {}, {}, "", "text/plain"};
    return ketrion_test::jsonReply(body);
  });
  auto& c = scoped(
      {plovix::twitterApiV3ProviderSync.overrideWithValue(ketrion_test::buildClient(server))});
  auto* view = plovix::homeTimeline(c, {});
  window.layout()->addWidget(view);
  window.show();
  auto home = c.read(plovix::homeTimelineProvider.notifier());
  // The test never asks for a page itself; this wait ends only if building or showing the view
  // starts the load.
  waitFor([&] { return home->state().is(Kind::data); });
  view->list()->layoutNow();
  const QImage image = shoot("home_loaded");
  ASSERT_GT(view->list()->builtCount(), 1);
  // The first card sits below the top row and fills the width.
  const QRect first = view->list()->itemRect(0);
  EXPECT_GT(first.top(), 30);
  EXPECT_GT(first.width(), 400);
  EXPECT_EQ(image.width(), 480);

  // The tweet being read is reported a second after the layout.
  clock.advance(std::chrono::seconds(1));
  ASSERT_TRUE(home->state().asData()->visibleTweetIds);
  EXPECT_EQ(home->state().asData()->visibleTweetIds->first(), home->state().tweets().first().id());
  // The window is a fixture member and would keep the view beyond this body, past the end of the
  // local server.
  delete view;
}

// One timeline is taken through its states in turn, so each step starts from the body the step
// before left on screen.
TEST_F(Render, LoadingEmptyAndErrorBodies) {
  auto& c = scoped();
  auto* view = fakeView(c);
  auto t = c.read(fakeTimelineProvider.notifier());
  t->loadInitial();
  shoot("home_loading");
  bool placeholders = false;
  for (auto& w : view->list()->beginSegments())
    if (qobject_cast<qel::TweetListLoadingSliver*>(w)) placeholders = true;
  EXPECT_TRUE(placeholders);

  last().answer(page({}, "", ""));
  waitFor([&] { return t->state().is(Kind::noData); });
  shoot("home_empty");
  // The leading padding comes before the body, so the body is the last of these segments.
  auto* empty = qobject_cast<qel::SliverFillLoadingError*>(view->list()->beginSegments().last());
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->error()->retryButton());
  EXPECT_FALSE(empty->error()->changeFilterButton());  // no filter in force

  t->load();
  last().fail(std::make_exception_ptr(std::runtime_error("offline")));
  waitFor([&] { return t->state().is(Kind::error); });
  const QImage errorShot = shoot("home_error");
  auto* error = qobject_cast<qel::SliverFillLoadingError*>(view->list()->beginSegments().last());
  ASSERT_TRUE(error);
  // Only the error shows: the bodies it replaced are hidden at once.
  for (auto* w : window.findChildren<qel::TweetListLoadingSliver*>()) EXPECT_FALSE(w->isVisible());
  // geometry() is relative to the parent widget, so the parent's place in the window is added: a
  // column at x 90 in a parent at x 20 starts at x 110.
  const QRect message = error->error()->column()->geometry().translated(
      error->error()->column()->parentWidget()->mapTo(&window, QPoint()));
  EXPECT_NEAR(message.center().x(), window.width() / 2, 12);
  // Two distant points of the background must match, so nothing of another colour lies behind the
  // message or in the corner.
  EXPECT_EQ(errorShot.pixelColor(10, 10), errorShot.pixelColor(window.width() / 2, 100));
  ASSERT_TRUE(error->error()->retryButton());
  // click() runs its handlers before it returns, so the loading state can be checked without a
  // wait.
  error->error()->retryButton()->click();
  EXPECT_TRUE(t->state().is(Kind::loading));

  last().answer(page({"2", "1"}, "", ""));
  waitFor([&] { return t->state().is(Kind::data); });
  // No cursors: the list ends with the end-of-timeline line.
  auto ends = view->list()->endSegments();
  ASSERT_FALSE(ends.isEmpty());
  EXPECT_TRUE(qobject_cast<qel::SliverFillInfoMessage*>(ends.first()));
}

}  // namespace
}  // namespace plovix_test
