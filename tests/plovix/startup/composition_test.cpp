// The program put together by its composition root, as the module starts it,
// in both editions: the global services, the overlay, the overrides and
// every route of the table.
#include "app_under_test.h"
#include "output_capture.h"
#include "platform/downloads/download_manager.h"
#include "platform/state/container.h"
#include "plovix/components/application/application.h"
#include "plovix/components/application/message_host.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/home/widgets/home_page.h"
#include "plovix/components/home/widgets/home_tab_view.h"
#include "plovix/components/login/login.h"
#include "plovix/components/settings/provider/theme_providers.h"
#include "plovix/components/timeline/provider/home_timeline_provider.h"
#include "plovix/components/timeline/widgets/media_timeline_view.h"
#include "plovix/components/tweet/model/relative_time.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/components/tweet/widgets/tweet_delegates.h"
#include "plovix/core/services/link_launcher.h"
#include "plovix/core/services/message_service.h"
#include "plovix/db/app_records.h"
#include "plovix/db/local_database.h"
#include "plovix/db/local_user_lists.h"
#include "qel/misc/image_loader.h"
#include "qel/widgets/velko_image.h"
#include "widget_render.h"

#include <QClipboard>
#include <QDirIterator>
#include <QFileInfo>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>

using namespace plovix;
using plovix_test::AppUnderTest;
using qel::router::Params;

namespace {

struct Edition {
  const char* packageName;
  bool main;
};
const Edition kEditions[] = {{"plovix", true}, {"plovixmarks", false}};

LegacyTweetData sampleTweet(const char* id, const char* text) {
  return LegacyTweetData::fromV3(*plovix_test::readTweet(plovix_test::tweetJson(id, text)));
}

// A home timeline of two hand-made tweets, whether or not the captured
// answers are here.
std::optional<plovix_test::ScriptedReply> twoTweetHome(const plovix_test::RecordedRequest& r) {
  if (!r.path.ends_with("/HomeTimeline")) return {};
  plovix_test::ScriptedReply reply;
  reply.body = R"({"data":{"home":{"home_timeline_urt":)" +
               plovix_test::timelineOf(plovix_test::tweetEntries({"101", "102"})) + "}}}";
  reply.contentType = "application/json";
  reply.headers = plovix_fake::apiHeaders();
  return reply;
}

// The home timeline of whichever session the request's cookie holds: the
// stored one (101, 102) or the one signed in with "auth_token=second"
// (201, 202). Counts the requests.
std::function<std::optional<plovix_test::ScriptedReply>(const plovix_test::RecordedRequest&)>
homeBySession(int* requests) {
  return [requests](
             const plovix_test::RecordedRequest& r) -> std::optional<plovix_test::ScriptedReply> {
    if (!r.path.ends_with("/HomeTimeline")) return {};
    ++*requests;
    const bool second =
        r.header("cookie").value_or("").find("auth_token=second") != std::string::npos;
    plovix_test::ScriptedReply reply;
    reply.body = R"({"data":{"home":{"home_timeline_urt":)" +
                 plovix_test::timelineOf(second ? plovix_test::tweetEntries({"201", "202"})
                                                : plovix_test::tweetEntries({"101", "102"})) +
                 "}}}";
    reply.contentType = "application/json";
    reply.headers = plovix_fake::apiHeaders();
    return reply;
  };
}

QStringList homeTweetIds(const platform::state::ProviderContainer& c) {
  QStringList ids;
  for (const auto& tweet : c.read(homeTimelineProvider).tweets()) ids.append(tweet.id());
  return ids;
}

// Until the home timeline shows tweets.
void waitForHomeTweets(AppUnderTest& t) {
  platform::state::ProviderContainer& c = t.container();
  platform::waitUntil([&] {
    t.settle();
    return c.exists(homeTimelineProvider) && !homeTweetIds(c).isEmpty();
  });
}

// The signed-in page, held five seconds at most (until the server's delays
// are released).
plovix_test::ScriptedReply heldSignedInPage(const plovix_fake::FakeService& service,
                                            const plovix_test::RecordedRequest& r) {
  const plovix_fake::Reply page = service.answer({r.method, r.path, {}, r.body});
  plovix_test::ScriptedReply reply;
  reply.body = page.body;
  reply.contentType = page.contentType;
  reply.delay = std::chrono::seconds(5);
  return reply;
}

}  // namespace

TEST(Composition, StartsEachEditionWithItsServicesOverlayAndOverrides) {
  // The editions' home pages read the captured answers through the stand-in.
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  for (const Edition& edition : kEditions) {
    SCOPED_TRACE(edition.packageName);
    // Links open in the app unless asked otherwise.
    AppUnderTest t(true, QJsonObject{{"openLinksExternally", false}});
    t.before = twoTweetHome;
    ASSERT_TRUE(t.start(QString::fromLatin1(edition.packageName))) << t.startError.toStdString();
    t.waitForPage(QStringLiteral("home"));
    const AppGlobals& globals = t.app->globals();
    EXPECT_EQ(globals.isMainEdition, edition.main);
    EXPECT_EQ(globals.dataDirectory, t.dataDir());
    // The data folder's own database, made by its first use at the latest.
    ASSERT_TRUE(globals.localDatabase);
    EXPECT_EQ(QDir::cleanPath(globals.localDatabase->database().path()),
              QDir::cleanPath(QDir(t.dataDir()).filePath("default.sqlite")));
    EXPECT_TRUE(QFileInfo(QDir(t.dataDir()).filePath("default.sqlite")).isFile());
    EXPECT_TRUE(QFileInfo(globals.downloadsPath).isDir());
    ASSERT_TRUE(globals.downloadManager);
    EXPECT_TRUE(globals.downloadManager->isInitialised());

    // The providers hand out what the root owns.
    auto& c = t.container();
    EXPECT_EQ(c.read(localDatabaseProvider), globals.localDatabase);
    EXPECT_EQ(c.read(appHttpClientProvider), globals.appHttpClient);
    EXPECT_EQ(c.read(downloadManagerProvider), globals.downloadManager);
    EXPECT_EQ(c.read(isMainEditionProvider), edition.main);
    EXPECT_EQ(c.read(downloadsPathProvider), globals.downloadsPath);
    EXPECT_EQ(c.read(routerProvider)->location(), t.router().location());
    EXPECT_EQ(c.read(applicationProvider), &t.app->shell().application());
    EXPECT_EQ(c.read(applicationStateProvider), ApplicationState::initialized);
    EXPECT_EQ(c.read(loginProvider), &t.app->shell().login());
    EXPECT_EQ(c.read(logoutProvider), &t.app->shell().logout());
    // The start-up registered the relative-time phrase sets.
    EXPECT_EQ(c.read(relativeTimeLocalesProvider)->codes(),
              QStringList({"en", "de", "ja", "th", "zh_CN", "zh", "ar"}));

    // A picture view placed in the window loads through the root's loader,
    // which keeps it on disk in the data folder.
    const std::shared_ptr<qel::ImageLoader> images = c.read(qel::imageLoaderProvider);
    ASSERT_TRUE(images);
    const QString url =
        QString::fromStdString(t.server_.baseUrl()) + QStringLiteral("/pbs/media/composition.png");
    auto* picture = new qel::VelkoImage({.imageUrl = url});
    bool loaded = false;
    QObject::connect(picture, &qel::VelkoImage::imageLoaded, picture, [&] { loaded = true; });
    picture->resize(40, 30);  // it loads once it has its size
    picture->setParent(t.app->window());
    EXPECT_EQ(qel::imageLoaderOf(picture), images.get());
    platform::waitUntil([&] { return loaded; });
    EXPECT_EQ(images->cached(
                  url, qel::VelkoImage::coverFor(QSizeF(40, 30), picture->devicePixelRatioF())),
              picture->shownImage());
    EXPECT_TRUE(QDirIterator(QDir(t.dataDir()).filePath("image_cache"), QDir::Files,
                             QDirIterator::Subdirectories)
                    .hasNext());
    delete picture;

    // Toasts, the loading overlay and snack bars reach the window.
    MessageHost& host = t.app->shell().messages();
    c.read(messageServiceProvider).showInfoToast(QStringLiteral("a toast"));
    EXPECT_EQ(host.currentToast(), QStringLiteral("a toast"));
    c.read(messageServiceProvider).showLoading(QString());
    EXPECT_TRUE(host.loadingShown());
    platform::runTask(c.read(messageServiceProvider).closeShowLoading());
    EXPECT_FALSE(host.loadingShown());
    bool pressed = false;
    c.read(messageServiceProvider)
        .showSnackbar({QStringLiteral("rate limit reached"),
                       SnackBarAction{QStringLiteral("info"), [&] { pressed = true; }}});
    EXPECT_EQ(host.currentMessage(), QStringLiteral("rate limit reached"));
    EXPECT_EQ(host.currentAction(), QStringLiteral("info"));
    host.triggerAction();
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(host.currentAction().isEmpty());

    // Share puts the text on the clipboard.
    c.read(shareTextProvider)(QStringLiteral("https://x.com/u/status/1"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("https://x.com/u/status/1"));

    // A posted tweet goes on top of the home timeline; a deleted one leaves it.
    auto home = c.read(homeTimelineProvider.notifier());
    home->loadInitial();  // the other edition shows no home timeline of its own
    platform::waitUntil([&] {
      t.settle();
      return !home->state().tweets().isEmpty();
    });
    const LegacyTweetData posted = sampleTweet("990000000000000001", "just posted");
    c.read(homeTimelineAddTweetProvider)(posted);
    ASSERT_FALSE(home->state().tweets().isEmpty());
    EXPECT_EQ(home->state().tweets().front().id(), posted.id());
    c.read(homeTimelineRemoveTweetProvider)(posted);
    EXPECT_NE(home->state().tweets().front().id(), posted.id());

    // Links: the in-app web view, or the system browser when asked for.
    c.read(launcherProvider)(QStringLiteral("https://example.com/a"));
    t.settle();
    EXPECT_EQ(t.router().state().name, QStringLiteral("webview"));
    c.read(launcherProvider)(QStringLiteral("https://example.com/b"), true);
    ASSERT_EQ(t.opened.size(), 1u);
    EXPECT_EQ(t.opened.front(), QStringLiteral("https://example.com/b"));
  }
}

TEST(Composition, StoredTweetsSurviveARestartAndCardHeightsDoNot) {
  AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  auto database = t.container().read(localDatabaseProvider);
  ASSERT_TRUE(database);
  StoredTweet kept;
  kept.tid = QStringLiteral("77");
  kept.content = QStringLiteral("kept across starts");
  database->writeTxn([&] { database->bookMarks().put(kept); });
  database->setCardHeight(QStringLiteral("77"), 320);
  database.reset();
  t.stop();

  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  database = t.container().read(localDatabaseProvider);
  EXPECT_EQ(database->bookMarks().count(), 1);
  EXPECT_FALSE(database->cardHeight(QStringLiteral("77")));
}

// A first start shows its first page without making the database: nothing
// can be hidden yet. An author blocked before it is made makes it and keeps
// the block: their tweets leave the next page, and the first page of the
// next start.
TEST(Composition, AFirstStartMakesTheDatabaseAtItsFirstUse) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  AppUnderTest t;
  t.before = twoTweetHome;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("home"));
  waitForHomeTweets(t);
  platform::state::ProviderContainer& c = t.container();
  EXPECT_EQ(homeTweetIds(c), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
  const QString file = QDir(t.dataDir()).filePath(QStringLiteral("default.sqlite"));
  EXPECT_FALSE(QFileInfo::exists(file));
  auto database = c.read(localDatabaseProvider);
  ASSERT_TRUE(database);
  EXPECT_FALSE(database->mayHoldRecords());

  // Blocked from the tweet's menu.
  const LegacyTweetData first = c.read(homeTimelineProvider).tweets().front();
  ASSERT_EQ(first.id(), QStringLiteral("101"));
  defaultTweetDelegates(first, nullptr).onBlock(t.top());
  EXPECT_TRUE(QFileInfo(file).isFile());
  EXPECT_TRUE(isInLocalUserList(*database, LocalUserList::blocked, first.user().id()));
  c.read(homeTimelineProvider.notifier())->load({.clearPrevious = true});
  platform::waitUntil([&] {
    t.settle();
    return homeTweetIds(c) == QStringList{QStringLiteral("102")};
  });
  EXPECT_EQ(homeTweetIds(c), QStringList{QStringLiteral("102")});
  database.reset();
  t.stop();

  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  waitForHomeTweets(t);
  EXPECT_EQ(homeTweetIds(t.container()), QStringList{QStringLiteral("102")});
}

// Every route name of the table, opened with sample values, in both
// editions. Routes of the subsystems built so far open their real pages;
// the rest, listed in one table, the not-built-yet page.
TEST(Composition, EveryRouteOpensItsPage) {
  const Params user{{QStringLiteral("userId"), QStringLiteral("7")}};
  const Params list{{QStringLiteral("listId"), QStringLiteral("5")}};
  const Params status{{QStringLiteral("userId"), QStringLiteral("7")},
                      {QStringLiteral("id"), QStringLiteral("2")}};
  const std::map<QString, Params> pathValues{
      {"user", {{QStringLiteral("screenName"), QStringLiteral("example_user")}}},
      {"following", user},
      {"followers", user},
      {"mytweets_list", user},
      {"bookmark", user},
      {"list_show", user},
      {"black_list_show", user},
      {"mutes_list_show", user},
      {"user_timeline_filter", user},
      {"home_timeline_filter", user},
      {"timeline_filter_creation", user},
      {"detail", status},
      {"share_card", status},
      {"list_timeline", list},
      {"list_members", list},
      {"list_timeline_filter", list}};
  for (const Edition& edition : kEditions) {
    SCOPED_TRACE(edition.packageName);
    AppUnderTest t;
    ASSERT_TRUE(t.start(QString::fromLatin1(edition.packageName)));
    t.waitForPage(QStringLiteral("home"));
    const QStringList names = routeNames(edition.main);
    EXPECT_EQ(names.contains(QStringLiteral("compose")), edition.main);
    for (const QString& name : names) {
      Params query;
      if (name == QStringLiteral("webview"))
        query.insert(QStringLiteral("initialUrl"), QStringLiteral("https://example.com/"));
      if (name.startsWith(QStringLiteral("list_")))
        query.insert(QStringLiteral("name"), QStringLiteral("A list"));
      std::any extra;
      if (name == QStringLiteral("share_card") || name == QStringLiteral("detail"))
        extra = sampleTweet("2", "a tweet");
      const auto it = pathValues.find(name);
      t.router().pushNamed(name, it == pathValues.end() ? Params{} : it->second, query, extra);
      t.settle();
      ASSERT_NE(t.top(), nullptr) << name.toStdString();
      const QString shown = t.pageName();
      std::printf("%-12s %-26s -> %s\n", edition.packageName, qPrintable(name), qPrintable(shown));
      EXPECT_EQ(t.router().state().name, name);
      EXPECT_NE(shown, QStringLiteral("RouterErrorPage")) << name.toStdString();
    }
    // The settings page leads to the tab editor; the bookmark-manager
    // edition's tabs are fixed, and its settings page offers none.
    t.router().pushNamed(QStringLiteral("settings"));
    t.settle();
    auto* tabs = t.top()->findChild<QWidget*>(QStringLiteral("custom_home_tab_settings"));
    if (edition.main) {
      ASSERT_NE(tabs, nullptr);
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), tabs->mapToGlobal(QPointF(4, 4)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4, 4),
                          tabs->mapToGlobal(QPointF(4, 4)), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
      QApplication::sendEvent(tabs, &press);
      QApplication::sendEvent(tabs, &release);
      t.settle();
      EXPECT_EQ(t.pageName(), QStringLiteral("HomeTabCustomizationPage"));
    } else {
      EXPECT_EQ(tabs, nullptr);
    }
    // A name the table lacks shows the router's error page.
    t.router().pushNamed(QStringLiteral("no_such_page"));
    t.settle();
    EXPECT_EQ(t.pageName(), QStringLiteral("RouterErrorPage"));
  }
}

// The home tab view's "media" entry in the program's window: the grid over
// the home timeline of the root's container, its pictures loaded through
// the root's loader. No stored tab configuration holds this entry, so the
// program offers it nowhere; the render shows the grid as it would look.
TEST(Composition, TheHomeMediaEntryShowsTheHomeTimelinesMedia) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  AppUnderTest t;
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("home"));
  // A window of its own in the root's scope and theme.
  auto window = plovix_test::themedWindow(t.container(), t.container().read(velkoThemeProvider));
  window->resize(800, 980);
  const HomeTabItem entry{QStringLiteral("media"), HomeTabEntryType::defaultType, {}, QString()};
  QWidget* view = homeTabEntryView(t.container(), entry, HomeTimelineOffsets{});
  auto* media = qobject_cast<HomeMediaTimeline*>(view);
  ASSERT_NE(media, nullptr);
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
  window->show();
  platform::waitUntil([&] {
    t.settle();
    return media->grid() && !media->grid()->tiles().isEmpty();
  });
  platform::waitUntil([&] {
    t.settle();
    for (auto* picture : view->findChildren<qel::VelkoImage*>())
      if (picture->draggable() && !picture->shownImage()) return false;
    return true;
  });
  EXPECT_GT(t.container().read(qel::imageLoaderProvider)->requestsSent(), 0);
  plovix_test::saveRender(*window, QStringLiteral(PLOVIX_RENDER_DIR),
                          QStringLiteral("home_media_entry"));
}

// Sign-out ends the session's state: after signing in with another cookie
// the home page asks the service again and shows the new session's
// timeline, never the cached one; and nothing asks the service without a
// session in between.
TEST(Composition, SigningInAgainStartsTheHomeTimelineAfresh) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  plovix_test::OutputCapture capture;
  AppUnderTest t;
  int requests = 0;
  t.before = homeBySession(&requests);
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("home"));
  platform::state::ProviderContainer& c = t.container();
  waitForHomeTweets(t);
  EXPECT_EQ(homeTweetIds(c), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
  const int firstSession = requests;
  EXPECT_GT(firstSession, 0);

  // The sign-out path: the start page, then the session's end.
  t.router().goNamed(QStringLiteral("desktop_login_cookie"));
  t.settle();
  platform::runTask(c.read(authenticationProvider).onLogout());
  t.settle();
  EXPECT_FALSE(c.exists(homeTimelineProvider));
  EXPECT_FALSE(c.exists(twitterApiV3ProviderSync));
  EXPECT_EQ(requests, firstSession);

  EXPECT_TRUE(platform::runTask(
      t.app->shell().login().loginByCookies(QStringLiteral("ct0=csrf2; auth_token=second"))));
  t.router().goNamed(QStringLiteral("home"));
  t.waitForPage(QStringLiteral("home"));
  waitForHomeTweets(t);
  EXPECT_GT(requests, firstSession);
  EXPECT_EQ(homeTweetIds(c), (QStringList{QStringLiteral("201"), QStringLiteral("202")}));
  EXPECT_FALSE(capture.text().contains("async error"));
}

// At start the home timeline's first page is asked as soon as the session's
// client is built, while the signed-in page is still on its way (held here
// until that request comes, five seconds at most), with the session's
// cookies and token; the home page then shows that page without asking
// again.
TEST(Composition, TheFirstHomePageIsAskedWhileTheSignedInPageIsRead) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  plovix_test::OutputCapture capture;
  AppUnderTest t;
  const plovix_fake::FakeService service(QStringLiteral(PLOVIX_FIXTURES_DIR), t.server_.baseUrl());
  std::mutex lock;
  std::optional<std::chrono::steady_clock::time_point> homeAsked;
  std::vector<std::chrono::milliseconds> askedAfterHome;
  std::string cookie, csrf;
  t.before =
      [&](const plovix_test::RecordedRequest& r) -> std::optional<plovix_test::ScriptedReply> {
    std::lock_guard<std::mutex> held(lock);
    if (r.path == "/home") {
      homeAsked = std::chrono::steady_clock::now();
      return heldSignedInPage(service, r);
    }
    auto reply = twoTweetHome(r);
    if (!reply) return reply;
    askedAfterHome.push_back(homeAsked ? std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - *homeAsked)
                                       : std::chrono::milliseconds(-1));
    cookie = r.header("cookie").value_or("");
    csrf = r.header("x-csrf-token").value_or("");
    t.server_.releaseDelays();
    return reply;
  };
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("home"));
  platform::state::ProviderContainer& c = t.container();
  waitForHomeTweets(t);
  EXPECT_EQ(homeTweetIds(c), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
  std::lock_guard<std::mutex> held(lock);
  ASSERT_EQ(askedAfterHome.size(), 1u);
  // Asked while the signed-in page was held, not once it came.
  EXPECT_LT(askedAfterHome[0], std::chrono::seconds(4));
  EXPECT_NE(cookie.find("auth_token=madeup"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("ct0=madeupcsrf"), std::string::npos) << cookie;
  EXPECT_EQ(csrf, "madeupcsrf");
  EXPECT_FALSE(capture.text().contains("async error"));
}

// The first screen's author pictures are asked as soon as the head start's
// page is read, while the signed-in page is still held (so before any card
// exists), at the size a list card draws them; a card then finds its
// author's picture in memory.
TEST(Composition, TheFirstScreensAuthorPicturesAreAskedWithTheFirstHomePage) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  plovix_test::OutputCapture capture;
  AppUnderTest t;
  const plovix_fake::FakeService service(QStringLiteral(PLOVIX_FIXTURES_DIR), t.server_.baseUrl());
  const QString base = QString::fromStdString(t.server_.baseUrl());
  const auto avatarOf = [&](const QString& id) {
    return base + QStringLiteral("/pbs/profile_images/") + id + QStringLiteral("_normal.png");
  };
  std::mutex lock;
  bool homeHeld = false;
  QStringList askedWhileHeld, askedLater;
  t.before =
      [&](const plovix_test::RecordedRequest& r) -> std::optional<plovix_test::ScriptedReply> {
    std::lock_guard<std::mutex> held(lock);
    if (r.path == "/home") {
      homeHeld = true;
      return heldSignedInPage(service, r);
    }
    if (r.path.rfind("/pbs/profile_images/", 0) == 0) {
      (homeHeld ? askedWhileHeld : askedLater).append(QString::fromStdString(r.path));
      homeHeld = false;
      t.server_.releaseDelays();
      return {};
    }
    if (!r.path.ends_with("/HomeTimeline")) return {};
    std::vector<std::string> entries;
    for (const char* id : {"101", "102"}) {
      QJsonObject author =
          plovix_test::userJson(QStringLiteral("u") + id, QStringLiteral("a") + id);
      QJsonObject legacy = author[QStringLiteral("legacy")].toObject();
      legacy[QStringLiteral("profile_image_url_https")] = avatarOf(QStringLiteral("u") + id);
      author[QStringLiteral("legacy")] = legacy;
      const QJsonObject tweet = plovix_test::tweetJson(id, QStringLiteral("text"), author);
      entries.push_back(ketrion_test::entry(
          std::string("tweet-") + id,
          ketrion_test::itemContent(ketrion_test::timelineTweet(ketrion_test::result(
              QJsonDocument(tweet).toJson(QJsonDocument::Compact).toStdString())))));
    }
    plovix_test::ScriptedReply reply;
    reply.body = R"({"data":{"home":{"home_timeline_urt":)" +
                 plovix_test::timelineOf(ketrion_test::join(entries)) + "}}}";
    reply.contentType = "application/json";
    reply.headers = plovix_fake::apiHeaders();
    return reply;
  };
  ASSERT_TRUE(t.start(QStringLiteral("plovix")));
  t.waitForPage(QStringLiteral("home"));
  platform::state::ProviderContainer& c = t.container();
  waitForHomeTweets(t);
  {
    std::lock_guard<std::mutex> held(lock);
    ASSERT_FALSE(askedWhileHeld.isEmpty()) << askedLater.join(' ').toStdString();
    EXPECT_TRUE(askedWhileHeld.first().contains(QStringLiteral("_bigger")))
        << askedWhileHeld.first().toStdString();
  }
  const auto images = c.read(qel::imageLoaderProvider);
  const QSize cover = qel::VelkoImage::coverFor(QSizeF(40, 40), qGuiApp->devicePixelRatio());
  platform::waitUntil([&] {
    t.settle();
    return images->cached(avatarOf(QStringLiteral("u101")).replace("_normal", "_bigger"), cover) !=
           nullptr;
  });
  EXPECT_TRUE(
      images->cached(avatarOf(QStringLiteral("u101")).replace("_normal", "_bigger"), cover));
  EXPECT_FALSE(capture.text().contains("async error"));
}

// The first home page is asked early only when the home page opens on the
// home timeline: the other edition's page has none, and a user whose first
// tab is another may open the home tab much later or never, so a page asked
// then would be held for the session and shown stale.
TEST(Composition, TheFirstHomePageIsAskedEarlyOnlyWhenTheHomePageOpensOnIt) {
  if (!std::filesystem::exists(PLOVIX_FIXTURES_DIR)) GTEST_SKIP() << "no captured answers";
  const QString tabsKey = QString::fromLatin1(plovix_fake::FakeService::kUserId) +
                          QStringLiteral(".homeTabConfiguration");
  struct Case {
    const char* packageName;
    const char* tabs;  // stored home tabs; none: the defaults
    bool askedEarly;
  };
  const Case cases[] = {
      {"plovix", nullptr, true},
      {"plovixmarks", nullptr, false},
      {"plovix",
       R"({"entries":[{"id":"following","type":"defaultType"},)"
       R"({"id":"home","type":"defaultType"}]})",
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.packageName) + " " + (k.tabs ? k.tabs : "default tabs"));
    QJsonObject preferences;
    if (k.tabs) preferences.insert(tabsKey, QString::fromLatin1(k.tabs));
    AppUnderTest t(true, preferences);
    int requests = 0;
    t.before = homeBySession(&requests);
    ASSERT_TRUE(t.start(QString::fromLatin1(k.packageName))) << t.startError.toStdString();
    t.waitForPage(QStringLiteral("home"));
    platform::state::ProviderContainer& c = t.container();
    if (k.askedEarly) {
      waitForHomeTweets(t);
      EXPECT_EQ(requests, 1);  // the first load took the page asked early
      continue;
    }
    // Nothing held for a later first load, and nothing asked.
    EXPECT_FALSE(c.read(homeTimelineHeadStartProvider)->take().has_value());
    t.settle();
    EXPECT_EQ(requests, 0);
  }
}
