// The home timeline's first page asked at a session's start: what hears of
// it when it comes, and what it holds while on its way.

#include "../../ketrion/client_fixture.h"
#include "data/timeline_entries.h"
#include "plovix/components/timeline/provider/home_timeline_provider.h"
#include "qel/misc/image_loader.h"
#include "timeline_fixture.h"

#include <QJsonDocument>

namespace plovix_test {
namespace {

// A home page of one tweet whose author's picture is on the fake server.
std::string homePage(const FakeServer& server) {
  QJsonObject author = userJson(QStringLiteral("7"), QStringLiteral("ann"));
  QJsonObject legacy = author[QStringLiteral("legacy")].toObject();
  legacy[QStringLiteral("profile_image_url_https")] =
      QString::fromStdString(server.url("/pbs/7_normal.png"));
  author[QStringLiteral("legacy")] = legacy;
  const QJsonObject tweet = tweetJson(QStringLiteral("1"), QStringLiteral("text"), author);
  const std::string entry = ketrion_test::entry(
      "tweet-1", ketrion_test::itemContent(ketrion_test::timelineTweet(ketrion_test::result(
                     QJsonDocument(tweet).toJson(QJsonDocument::Compact).toStdString()))));
  return R"({"data":{"home":{"home_timeline_urt":)" + timelineOf(entry) + "}}}";
}

// The session's client, handed to the head start by a provider as the
// session's start does.
const platform::state::Provider<std::shared_ptr<ketrion::KetrionClient>> sessionClient(
    [](const platform::state::Ref&) { return std::shared_ptr<ketrion::KetrionClient>(); });
const platform::state::Provider<bool> startedEarly([](const platform::state::Ref& ref) {
  plovix::startHomeTimelineEarly(ref, *ref.read(sessionClient));
  return true;
});

struct HeadStart : TimelineFixture {
  FakeServer server;
  std::shared_ptr<ketrion::KetrionClient> client;

  void SetUp() override {
    TimelineFixture::SetUp();
    server.setFallback([this](const RecordedRequest& r) {
      return r.path.ends_with("/HomeTimeline") ? ketrion_test::jsonReply(homePage(server))
                                               : ScriptedReply{404};
    });
    client = std::make_shared<ketrion::KetrionClient>(
        platform::runTask(ketrion_test::factoryFor(server).getClientFromCookies(
            ketrion_test::tableText(), "tok", "csrf")));
  }
};

// The page's hook hears of it while the session lasts; a session that ended
// while the page was on its way (its head start gone) hears nothing.
TEST_F(HeadStart, ThePagesHookRunsOnlyWhileItsSessionLasts) {
  for (const bool sessionEnds : {false, true}) {
    SCOPED_TRACE(sessionEnds ? "session ended" : "session lasts");
    auto headStart = std::make_shared<plovix::HomeTimelineHeadStart>();
    bool heard = false;
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> requestRuns = held;
    headStart->start(*client, [&heard, held](const auto&) { heard = true; });
    held.reset();
    if (sessionEnds) {
      headStart.reset();
      // The request ends on its own; its hook goes with it.
      waitFor([&] { return requestRuns.expired(); });
    } else {
      waitFor([&] { return heard; });
    }
    EXPECT_EQ(heard, !sessionEnds);
  }
}

// The hook holds no part of the app: a window closed while the page is on
// its way lets its image loader go, and the page still comes.
TEST_F(HeadStart, APageOnItsWayHoldsNoImageLoader) {
  auto& c = make({sessionClient.overrideWithValue(client)});
  const std::weak_ptr<qel::ImageLoader> images = c.read(qel::imageLoaderProvider);
  const auto headStart = c.read(plovix::homeTimelineHeadStartProvider);
  ASSERT_TRUE(c.read(startedEarly));
  ASSERT_TRUE(headStart->holdsPage());
  container.reset();
  EXPECT_TRUE(images.expired());
  auto page = headStart->take();
  ASSERT_TRUE(page.has_value());
  EXPECT_TRUE(platform::runTask(std::move(*page)));
}

}  // namespace
}  // namespace plovix_test
