// The standard delegates, the more-actions sheet, the stored card height
// and the share picture.

#include "platform/async/run_task.h"
#include "platform/logging/logger.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/components/tweet/widgets/share_image.h"
#include "plovix/components/tweet/widgets/tweet_card.h"
#include "plovix/components/widgets/twitter_text.h"
#include "plovix/core/services/link_launcher.h"
#include "plovix/db/app_records.h"
#include "plovix/db/local_user_lists.h"
#include "plovix/global.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/popup_menu.h"
#include "tweet_fixture.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

using namespace plovix;
using namespace plovix_test;

namespace {

// Stands in for the app's router by recording each push instead of changing the page. A push
// leaves the location as it was, so a test that needs to be "already there" sets the location
// itself. The last argument of a push is dropped and cannot be checked.
class FakeRouter : public AppRouter {
 public:
  QString location() const override { return where; }
  void pushNamed(const QString& name, const QMap<QString, QString>& path,
                 const QMap<QString, QString>& query, std::any) override {
    pushes.push_back({name, path, query});
  }
  struct Push {
    QString name;
    QMap<QString, QString> path, query;
  };
  QString where = "/home";
  std::vector<Push> pushes;
};

// Gives the delegates a widget from which they find their providers, with the outward effects
// replaced by records: pushes in the router, shared texts and opened links in two lists, messages
// in the navigator's snack bars. The tests call a delegate and then read these records.
struct DelegatesFixture : TweetFixture {
  std::shared_ptr<FakeRouter> router = std::make_shared<FakeRouter>();
  // As a member of the derived fixture it is destroyed before the inherited members, so the widget
  // tree goes while the container and the navigator still exist.
  std::unique_ptr<QWidget> root;
  QWidget* ref = nullptr;
  std::vector<QString> shared;
  std::vector<QString> opened;

  void SetUp() override {
    // The container has to exist first, since the scope below is built over it.
    make();
    root = std::make_unique<QWidget>();
    new platform::state::ProviderScope(
        root.get(), *container,
        {{routerProvider.overrideWithValue(router),
          shareTextProvider.overrideWithValue([this](const QString& t) { shared.push_back(t); }),
          launcherContextProvider.overrideWithValue(
              LauncherContext{.openLinksExternally = [] { return true; },
                              .openExternally =
                                  [this](const QUrl& url) {
                                    // The link is noted and success reported, so no browser starts
                                    // during a test.
                                    opened.push_back(url.toString());
                                    return true;
                                  }}),
          // Built in this scope, so it sees the context above.
          launcherProvider.overrideWith([](const platform::state::Ref& r) {
            return Launcher(r.watch(launcherContextProvider));
          })},
         {},
         nullptr});
    // A child of the root, so that a delegate handed this widget sees the overrides of the root's
    // scope. The root owns it.
    ref = new QWidget(root.get());
    // The tests count on a database that starts empty: one expects exactly one queued download,
    // another no stored height for its card.
    QDir().mkpath(dir.filePath("db"));
    database = LocalDatabase::open(dir.filePath("db"));
  }
  void TearDown() override { database.reset(); }

  // Returns the snack bar texts in the order they were shown. The list keeps growing during a
  // test, so later steps remember its size and index from there.
  std::vector<QString> texts() const {
    std::vector<QString> out;
    for (const auto& s : navigator->snackBars) out.push_back(s.text);
    return out;
  }
};

// Builds a video with a single variant. The address is passed on unchecked, which lets a test
// offer one that the download must refuse.
MediaData video(const QString& url, std::chrono::milliseconds duration) {
  return MediaData(VideoMediaData({.duration = duration, .variants = {url}}));
}

}  // namespace

TEST_F(DelegatesFixture, NavigationGoesThroughTheRouterAndSkipsWhatIsAbsent) {
  const auto tweet = makeTweet("1");
  const auto d = defaultTweetDelegates(tweet, notifier("1"));
  d.onShowTweet(ref);
  d.onShowRetweeter(ref);  // no retweeter: nothing
  d.onShowUser(ref);
  router->where = "/user/ann";
  d.onShowUser(ref);  // already there
  // Four calls leave two pushes. The check has to stop the test on another count because the next
  // lines index the list.
  ASSERT_EQ(router->pushes.size(), 2u);
  EXPECT_EQ(router->pushes[0].name, "detail");
  // The tweet's page is addressed by the author's id and the tweet's id, while the user's page
  // below goes by screen name.
  EXPECT_EQ(router->pushes[0].path, (QMap<QString, QString>{{"userId", "10"}, {"id", "1"}}));
  EXPECT_EQ(router->pushes[1].name, "user");
  EXPECT_EQ(router->pushes[1].path["screenName"], "ann");
}

TEST_F(DelegatesFixture, MessagesClipboardAndShareUseOnlyTheTweetsIdAndAuthor) {
  const auto tweet = makeTweet("42", "copy me");
  const auto d = defaultTweetDelegates(tweet, notifier("42"));
  d.onCopyText(ref);
  EXPECT_EQ(QApplication::clipboard()->text(), "copy me");
  d.onBlock(ref);
  d.onMute(ref);
  d.onReport(ref);
  // Block and mute put the author on this app's own lists; a report opens
  // the tweet's page on the service and says nothing of its own.
  EXPECT_EQ(texts(), (std::vector<QString>{"copied tweet text", "blocked @ann", "muted @ann"}));
  // The lists are keyed by the author's id, "10", although the messages name the handle.
  EXPECT_TRUE(isInLocalUserList(*database, LocalUserList::blocked, "10"));
  EXPECT_TRUE(isInLocalUserList(*database, LocalUserList::muted, "10"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].startsWith("https://"));
  // Only the scheme and the end of the address are compared, which leaves the host open.
  EXPECT_TRUE(opened[0].endsWith("/ann/status/42"));
  d.onShareTweet(ref);
  ASSERT_EQ(shared.size(), 1u);
  // The shared text ends in the same path as the report's page, built from the handle and the id.
  EXPECT_TRUE(shared[0].endsWith("/ann/status/42"));
}

TEST_F(DelegatesFixture, DownloadsAreQueuedUnderASafeNameOnce) {
  const auto d = defaultTweetDelegates(makeTweet("1"), notifier("1"));
  // The encoded slashes matter: decoded, the last segment reads "../../clip.mp4", which as a file
  // name would climb out of the download folder.
  const auto media =
      video("https://video.example/v/..%2F..%2Fclip.mp4?tag=12", std::chrono::seconds(200));
  d.onDownloadMedia(ref, media);
  d.onDownloadMedia(ref, media);
  d.onDownloadMedia(ref, video("file:///etc/passwd", std::chrono::seconds(1)));
  const auto all = database->downloads().where().findAll();
  // Of the three requests the second repeats the first and the third has a file address, so a
  // single record remains.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_FALSE(all[0].id.contains('/'));
  // The duration is held in milliseconds and stored in seconds: 200000 becomes 200.
  EXPECT_EQ(all[0].durationSecond, 200);
  EXPECT_EQ(texts(),
            (std::vector<QString>{
                "Loaded into the download center queue", "Loaded into the download center queue",
                "Already in the download Manager", "Only http and https links are downloaded"}));
}

TEST_F(DelegatesFixture, SheetEntriesFollowOwnershipAndText) {
  auto d = defaultTweetDelegates(makeTweet("1"), notifier("1"));
  // Disabled entries get the suffix " (off)", so one comparison of lists covers presence, order
  // and state.
  auto titles = [](const QList<SheetEntry>& entries) {
    QStringList out;
    for (const auto& e : entries) out << e.title + (e.enabled ? "" : " (off)");
    return out;
  };
  EXPECT_EQ(titles(tweetActionsSheetEntries(ref, d, makeTweet("1"), nullptr, true)),
            (QStringList{"delete", "Open in Browser", "Copy", "Share", "Share by Image",
                         "Mute @ann", "Block @ann", "Report Tweet"}));
  // With an empty text the copy entry stays in its place but is disabled, whereas delete is left
  // out altogether when the last argument is false.
  EXPECT_EQ(titles(tweetActionsSheetEntries(ref, d, makeTweet("1", ""), nullptr, false)),
            (QStringList{"Open in Browser", "Copy (off)", "Share", "Share by Image", "Mute @ann",
                         "Block @ann", "Report Tweet"}));
  // The flag alone is not enough: without a delete handler the entry disappears even when the last
  // argument is true.
  d.onDelete = {};
  EXPECT_FALSE(
      titles(tweetActionsSheetEntries(ref, d, makeTweet("1"), nullptr, true)).contains("delete"));
}

// The delete entry's title is drawn as its icon: in the theme's error
// colour, and bold; the other titles are not.
TEST_F(DelegatesFixture, TheDeleteTitleIsInTheErrorColourAndBold) {
  auto d = defaultTweetDelegates(makeTweet("1"), notifier("1"));
  auto* sheet = new QWidget(root.get());
  auto* column = new QVBoxLayout(sheet);
  for (QWidget* w : tweetActionsSheetChildren(ref, d, makeTweet("1"), nullptr, true))
    column->addWidget(w);
  root->show();
  QApplication::processEvents();
  const auto tiles = sheet->findChildren<qel::QelListTile*>();
  // Eight tiles match the eight entries of the sheet with delete, which comes first. The count is
  // asserted because tiles are taken by index below.
  ASSERT_EQ(tiles.size(), 8);
  const auto& theme = qel::themeOf(sheet);
  const qel::TextStyle deleteTitle = tiles[0]->titleText()->textStyle();
  EXPECT_EQ(tiles[0]->titleText()->text(), "delete");
  EXPECT_EQ(deleteTitle.color, theme.colorScheme.error);
  EXPECT_EQ(deleteTitle.fontWeight, 700);
  const qel::TextStyle other = tiles[1]->titleText()->textStyle();
  EXPECT_NE(other.color, theme.colorScheme.error);
  EXPECT_NE(other.fontWeight, 700);
  // It stays so under another theme.
  qel::ThemeData dark = theme;
  // The change is made on a copy of the theme in use, with an error colour chosen to be easy to
  // tell apart.
  dark.colorScheme.error = 0xFFFF00FF;
  // Set on the root, above the sheet, so the tile has to follow a change made at an ancestor after
  // it was built.
  qel::setTheme(root.get(), std::make_shared<const qel::ThemeData>(dark));
  QApplication::processEvents();
  // The style is read again from the tile, since deleteTitle is a copy taken under the earlier
  // theme.
  EXPECT_EQ(tiles[0]->titleText()->textStyle().color, qel::Argb(0xFFFF00FF));
  EXPECT_EQ(tiles[0]->titleText()->textStyle().fontWeight, 700);
}

TEST_F(DelegatesFixture, TheCardStoresItsHeightAfterItsFirstFrame) {
  auto* card = new TweetCard(makeTweet("77"), ref);
  card->resize(500, card->sizeHint().height());
  root->show();
  // Showing the card is not enough to store a height; that happens once the event loop, run by the
  // wait below, has brought the first frame.
  EXPECT_FALSE(database->cardHeight("77").has_value());
  platform::waitUntil([&] { return card->firstFrameDone(); });
  ASSERT_TRUE(database->cardHeight("77").has_value());
  // The stored value is the height the card really has, filed under the tweet's id.
  EXPECT_EQ(*database->cardHeight("77"), card->height());
  EXPECT_TRUE(state("77").has_value()) << "seeded after the first frame";
}

// At the default level a card's life prints nothing per card, and never its
// author's name or its text.
TEST_F(DelegatesFixture, ACardPrintsNoPerCardLineAtTheDefaultLevel) {
  // The promise holds for this level only, so the test stops if another one is set.
  ASSERT_EQ(platform::Logger::level(), platform::LogLevel::info);
  QStringList records;
  // The listener writes to records by reference; being declared first, records outlives the
  // subscription.
  auto subscription = platform::Logger::root().onRecord(
      [&](const platform::LogRecord& r) { records << r.loggerName + ": " + r.message; });
  // The text and the author's name are unusual on purpose, so that finding either in a log line
  // points to this card.
  LegacyTweetFields f = makeTweet("78", "a very particular text").fields();
  f.user = UserData(UserData::Fields{.id = "5", .name = "Particular Name", .screenName = "pn"});
  auto* card = new TweetCard(LegacyTweetData(f), ref);
  card->resize(500, card->sizeHint().height());
  root->show();
  platform::waitUntil([&] { return card->firstFrameDone(); });
  for (const QString& line : records) {
    EXPECT_FALSE(line.contains("Particular Name")) << line.toStdString();
    EXPECT_FALSE(line.contains("particular text")) << line.toStdString();
    EXPECT_FALSE(line.contains("[tweet_card]")) << line.toStdString();
  }
}

TEST(ShareImage, TheCardSitsRoundedOnALargerGradientWithNothingCut) {
  // The card's corner pixels hold content (its menu button, its first count).
  QImage card(300, 200, QImage::Format_ARGB32);
  card.fill(QColor(20, 20, 20));
  const QPoint corners[] = {{0, 0}, {299, 0}, {0, 199}, {299, 199}};
  for (const QPoint& c : corners) card.setPixelColor(c, QColor(250, 0, 0));
  const auto bytes = shareImageOf(card, QColor(20, 20, 20));
  ASSERT_TRUE(bytes.has_value());
  QImage out;
  ASSERT_TRUE(out.loadFromData(*bytes));
  // The card with a 24-pixel margin of its colour, on 800 x 600 more gradient.
  EXPECT_EQ(out.size(), QSize(348 + 800, 248 + 600));
  // The extra 800 x 600 is split evenly, so the block starts at (400, 300) and the card 24 further
  // in. Its middle, (150, 100), therefore lands on (574, 424).
  EXPECT_EQ(out.pixelColor(400 + 24 + 150, 300 + 24 + 100), QColor(20, 20, 20));
  // Each corner is shifted by the same offset, so (299, 199) is looked up at (723, 523). Finding
  // it red shows that the rounding took nothing from the card itself.
  for (const QPoint& c : corners)
    EXPECT_EQ(out.pixelColor(QPoint(400 + 24, 300 + 24) + c), QColor(250, 0, 0)) << c.x() << c.y();
  // The rounded block's own corner is cut away: the gradient shows through.
  EXPECT_GT(out.pixelColor(401, 301).lightness(), 150);
  // The footer line lies whole inside the picture, its last rows clear.
  const auto inkIn = [&](int top, int bottom) {
    int ink = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = out.width() - 400; x < out.width(); ++x)
        if (out.pixelColor(x, y).lightness() < 160) ++ink;
    return ink;
  };
  // The picture is 848 high, so the footer must show in rows 788 to 842 while rows 843 to 847 stay
  // free of ink. Text cut off at the lower edge would leave ink in that last band.
  EXPECT_GT(inkIn(out.height() - 60, out.height() - 5), 50);
  EXPECT_EQ(inkIn(out.height() - 5, out.height()), 0);
  // Bytes that cannot be read as an image give no result.
  EXPECT_FALSE(addRoundedCorners("not a png", Qt::black).has_value());
}

TEST_F(DelegatesFixture, TheRetweetMenuOffersUnretweetAndQuoteAndActsOnTheChoice) {
  auto* nav = new qel::Navigator(root.get());
  nav->resize(600, 800);
  QWidget* button = nullptr;
  nav->push(qel::QelPage{
      "home", [&button] {
        auto* page = new QWidget;
        button = new QWidget(page);
        button->setGeometry(10, 10, 40, 20);
        return page;
      }}.createRoute(250));
  // The page builder sets button as a side effect, so the pointer is checked after the transition
  // and before it is used as the menu's anchor.
  nav->completeTransitions();
  ASSERT_NE(button, nullptr);
  root->resize(600, 800);
  root->show();
  int unretweets = 0, retweets = 0, quotes = 0;
  TweetDelegates d;
  d.onRetweet = [&](QWidget*) { ++retweets; };
  d.onUnretweet = [&](QWidget*) { ++unretweets; };
  LegacyTweetFields f = makeTweet("1").fields();
  // This flag decides whether the first entry reads "unretweet" or "retweet".
  f.retweeted = true;
  const LegacyTweetData retweeted(f);

  auto titles = [&] {
    QStringList out;
    // If no popup menu is on top the list comes back empty, so a menu that failed to open shows up
    // as a mismatch instead of a crash.
    auto* route = qobject_cast<qel::PopupMenuRoute*>(nav->currentRoute());
    if (!route) return out;
    for (auto* item : route->items())
      if (auto* tile = qobject_cast<qel::QelListTile*>(item)) out << tile->titleText()->text();
    return out;
  };
  showRetweetMenu(button, retweeted, d);
  nav->completeTransitions();
  EXPECT_EQ(titles(), QStringList{"unretweet"}) << "no quote entry without onComposeQuote";
  // The value handed to pop is the index of the chosen entry: 0 picks "unretweet" here, and 1
  // picks "quote tweet" in the second menu.
  nav->pop(0);
  nav->completeTransitions();
  // The choice is acted on through the event loop, so the counter is awaited.
  platform::waitUntil([&] { return unretweets == 1; });
  EXPECT_EQ(retweets, 0);

  // Setting this handler is what adds the second entry.
  d.onComposeQuote = [&](QWidget*) { ++quotes; };
  showRetweetMenu(button, makeTweet("1"), d);
  nav->completeTransitions();
  EXPECT_EQ(titles(), (QStringList{"retweet", "quote tweet"}));
  nav->pop(1);
  nav->completeTransitions();
  platform::waitUntil([&] { return quotes == 1; });
}

TEST_F(DelegatesFixture, EntityTapsSearchShowUsersAndOpenOnlyWebLinks) {
  defaultOnHashtagTap(ref, TagData({"Qt"}));
  router->where = "/user/Bob";
  defaultOnUserMentionTap(ref, UserMentionData({"Bob"}));  // already there
  defaultOnUserMentionTap(ref, UserMentionData({"bob"}));  // the comparison keeps case
  ASSERT_EQ(router->pushes.size(), 2u);
  EXPECT_EQ(router->pushes[0].name, "all_search");
  // The tag is given without its sign, and the search puts "#" in front of it.
  EXPECT_EQ(router->pushes[0].query["query"], "#Qt");
  EXPECT_EQ(router->pushes[1].path["screenName"], "bob");

  defaultOnUrlTap(ref, UrlData({"qt.io", "https://qt.io/", "https://t.co/a"}));
  defaultOnUrlTap(ref, UrlData({"x", "javascript:alert(1)", "https://t.co/b"}));
  defaultOnUrlTap(ref, UrlData({"x", "file:///etc/passwd", "https://t.co/c"}));
  // The middle address of each link is the one that counts. The two refused links also carry an
  // https address in third place, and it is not used as a fallback.
  EXPECT_EQ(opened, std::vector<QString>{"https://qt.io/"});
}

// A picture is fetched and saved where the user says; a failure on the way
// is told, not swallowed.
TEST_F(DelegatesFixture, APictureIsSavedWhereTheUserSaysAndFailuresAreTold) {
  server.reply("/pic/cat.jpg", {200, {}, {}, "picture bytes", "image/jpeg"});
  server.reply("/pic/gone.jpg", {404, {}, {}, "", "text/plain"});
  const QString chosen = dir.filePath("saved.jpg");
  auto* scoped = new QWidget(root.get());
  // This inner scope adds only the answer of the save dialog; the router and the other
  // replacements still come from the scope above it.
  new platform::state::ProviderScope(
      scoped, *container,
      {{saveFilePathProvider.overrideWithValue(
           SaveFilePath([chosen](QWidget*, const QString& title, const QString& name) {
             EXPECT_EQ(title, "Save File");
             // The suggested name is the last part of the picture's address.
             EXPECT_EQ(name, "cat.jpg");
             return chosen;
           }))},
       {},
       nullptr});
  // It must lie below the inner scope, since ref is outside it and would not see the replaced
  // dialog.
  auto* inner = new QWidget(scoped);
  const auto d = defaultTweetDelegates(makeTweet("1"), notifier("1"));
  d.onDownloadMedia(
      inner,
      MediaData(ImageMediaData({.baseUrl = QString::fromStdString(server.url("/pic/cat.jpg"))})));
  platform::waitUntil([&] { return QFile::exists(chosen); });
  QFile saved(chosen);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The served bytes are no real picture, so equality shows that they are written as received.
  EXPECT_EQ(saved.readAll(), "picture bytes");
  const auto referer = server.requests().front().header("referer").value_or("");
  // The referer ends in the router's current location, which this test leaves at "/home".
  EXPECT_TRUE(QString::fromStdString(referer).endsWith("/home")) << referer;

  // Messages from the first download are already in the list, so the failed one is judged by what
  // comes after this point: a start and a failure.
  const size_t before = texts().size();
  d.onDownloadMedia(
      ref,
      MediaData(ImageMediaData({.baseUrl = QString::fromStdString(server.url("/pic/gone.jpg"))})));
  platform::waitUntil([&] { return texts().size() == before + 2; });
  EXPECT_EQ(texts()[before], "Start downloading");
  EXPECT_TRUE(texts()[before + 1].startsWith("Download failed: "))
      << texts()[before + 1].toStdString();
}

// The picture is made on a worker while the card may be rebuilt (a like or a
// translation landing): the result still reaches the save dialog. A card
// that cannot be captured says so.
TEST_F(DelegatesFixture, ShareByImageReachesTheUserWhateverHappensToTheCard) {
  const QString chosen = dir.filePath("shared.png");
  int asked = 0;
  auto* scoped = new QWidget(root.get());
  new platform::state::ProviderScope(scoped, *container,
                                     {{saveFilePathProvider.overrideWithValue(SaveFilePath(
                                          [&](QWidget*, const QString& title, const QString& name) {
                                            ++asked;
                                            EXPECT_EQ(title, "Save File");
                                            // The name is made from the tweet's id, 7.
                                            EXPECT_EQ(name, "7_screenshot.png");
                                            return chosen;
                                          }))},
                                      {},
                                      nullptr});
  auto* content = new QLabel(QStringLiteral("a card"), scoped);
  content->resize(300, 120);
  auto* button = new QWidget(scoped);
  const auto d = defaultTweetDelegates(makeTweet("7"), notifier("7"));
  d.onShareTweetToImage(button, makeTweet("7"), content);
  // The card is rebuilt before the worker is done: its button goes.
  delete button;
  // Both widgets go before the event loop runs again, so whatever finishes later can rely on
  // neither the button nor the content. The picture has to be taken from the content during the
  // call itself.
  delete content;
  platform::waitUntil([&] { return QFile::exists(chosen); });
  EXPECT_EQ(asked, 1);
  QImage saved(chosen);
  // The content was 300 wide; the saved picture is wider because of the margin and gradient around
  // it.
  EXPECT_GT(saved.width(), 300);
  EXPECT_EQ(texts().front(), "start makeing image");

  const size_t before = texts().size();
  d.onShareTweetToImage(new QWidget(scoped), makeTweet("7"), nullptr);
  // Nothing is awaited here: with no content to capture, both the start message and the failure
  // are shown before the call returns.
  ASSERT_EQ(texts().size(), before + 2);
  EXPECT_EQ(texts()[before + 1], "the image could not be made");
}
