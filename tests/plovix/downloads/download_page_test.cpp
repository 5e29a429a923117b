/*
 * Checks the download page, from the plain mapping of progress to text and action up to the
 * running app fetching from a scripted server. The fixture starts the app and answers the media
 * requests; a test puts Download rows into the database and opens the page, whose items then start
 * their transfers by themselves. Transfers, database changes and animations finish in their own
 * time, so tests wait for a text or a state before they check what follows from it. The swipe
 * tests send window-level mouse and touch events, and the last test saves a picture of the page.
 */
#include "plovix/components/download/widgets/download_page.h"

#include "manual_peer.h"
#include "platform/async/run_task.h"
#include "platform/state/container.h"
#include "plovix/db/local_database.h"
#include "plovix/global.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/qel_button.h"
#include "startup/app_under_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointingDevice>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>

using namespace plovix;
using platform::downloads::DownloadProgress;
using platform::downloads::DownloadState;
using plovix_test::AppUnderTest;
using plovix_test::RecordedRequest;
using plovix_test::ScriptedReply;

namespace {

TEST(DownloadView, StatesTextsAndActions) {
  struct Case {
    DownloadState state;
    qint64 received, total;
    const char* text;
    DownloadAction action;
  };
  // A total of -1 means the size is unknown: a running download then shows no percentage, while a
  // paused one shows 0%. Otherwise the share is rounded, so 456 of 1000 is 45.6 and reads 46%.
  const Case cases[] = {
      {DownloadState::queued, 0, -1, "Queued", DownloadAction::none},
      {DownloadState::running, 10, -1, "Downloading", DownloadAction::pause},
      {DownloadState::running, 456, 1000, "Downloading 46%", DownloadAction::pause},
      {DownloadState::paused, 120, 1000, "Paused 12%", DownloadAction::resume},
      {DownloadState::paused, 5, -1, "Paused 0%", DownloadAction::resume},
      {DownloadState::failed, 0, -1, "Failed to download", DownloadAction::retry},
      {DownloadState::completed, 9, 9, "Downloaded", DownloadAction::open},
      {DownloadState::cancelled, 0, -1, "Not started", DownloadAction::download},
  };
  for (const Case& c : cases) {
    DownloadProgress p;
    p.state = c.state;
    p.received = c.received;
    p.total = c.total;
    const DownloadView view = DownloadView::of(p);
    EXPECT_EQ(view.text(), c.text);
    EXPECT_EQ(view.action(), c.action) << c.text;
  }
  // The argument is a fraction, where 1 is the whole file.
  EXPECT_EQ(formatProgress(0.456), "46%");
  EXPECT_EQ(formatProgress(1), "100%");
}

TEST(DownloadView, OnlyPicturesAndVideosOpenWithTheSystem) {
  // The ending is compared without regard to case, as "b.JPG" shows.
  for (const char* name : {"a.mp4", "b.JPG", "c.png", "d.gif", "e.webm"})
    EXPECT_TRUE(opensWithSystemHandler(name)) << name;
  // Only the last ending counts, so "f.mp4.lnk" is refused despite its ".mp4", and so is a name
  // without any ending.
  for (const char* name : {"a.exe", "b.sh", "c.desktop", "d", "e.html", "f.mp4.lnk"})
    EXPECT_FALSE(opensWithSystemHandler(name)) << name;
}

Download row(const QString& name, const QString& url) {
  Download d;
  d.id = name;
  d.url = url;
  d.title = name;
  return d;
}

class DownloadPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three workers mean that three slow transfers occupy them all; the rendering test relies on
    // this to get queued items.
    t.downloadWorkers = 3;
    t.before = [this](const RecordedRequest& r) -> std::optional<ScriptedReply> {
      // An empty result means this hook does not answer, which leaves requests outside /media/ to
      // the rest of the test server.
      if (r.path.rfind("/media/", 0) != 0) return std::nullopt;
      if (r.path == "/media/slow.mp4") {
        ScriptedReply slow{200, {}, {}, "slow", "video/mp4"};
        // Long enough for the download to stay running, with nothing received, for as long as a
        // test looks at it.
        slow.delay = std::chrono::seconds(60);
        return slow;
      }
      // Only the first request for this file fails. The counter is touched only when the path
      // matches, because && stops early, so other requests cannot use up the failure.
      if (r.path == "/media/broken.mp4" && brokenAnswers++ == 0)
        return ScriptedReply{404, {}, {}, "gone", "text/plain"};
      return ScriptedReply{200, {}, {}, "video of " + r.path, "video/mp4"};
    };
    ASSERT_TRUE(t.start(QStringLiteral("plovix")));
    t.waitForPage(QStringLiteral("home"));
    folder = t.container().read(downloadsPathProvider);
  }
  // Slow answers may still be held back at this point; they are let go before the fixture's app
  // and server are destroyed.
  void TearDown() override { t.server_.releaseDelays(); }

  QString media(const char* path) const {
    return QString::fromStdString(t.server_.url(std::string("/media/") + path));
  }
  void put(const std::vector<Download>& rows) {
    auto db = t.container().read(localDatabaseProvider);
    // One transaction, so the rows become visible together.
    db->writeTxn([&] {
      for (const Download& d : rows) db->downloads().put(d);
    });
  }
  // Returns null if the page on top is not a download page, so callers assert on it before use.
  DownloadPage* open() {
    t.router().pushNamed(QStringLiteral("download_page"));
    t.settle();
    return qobject_cast<DownloadPage*>(t.top());
  }
  size_t requestsFor(const std::string& path) const {
    size_t n = 0;
    // The path is compared without its query: slow.mp4?2 counts as slow.mp4.
    for (const auto& r : t.server_.requests()) n += r.path == path;
    return n;
  }
  QString text(DownloadPage* page, const QString& id) const {
    auto* item = page->item(id);
    // A missing item gives a marker text, so a comparison fails with a readable message instead of
    // following a null pointer.
    return item ? item->progress()->text() : QStringLiteral("<no item>");
  }
  void waitForText(DownloadPage* page, const QString& id, const QString& wanted) {
    platform::waitUntil([&] { return text(page, id) == wanted; });
  }

  AppUnderTest t;
  std::atomic<int> brokenAnswers{0};
  QString folder;
};

TEST_F(DownloadPageTest, ItemsShowTheirStatesAndAskForEachFileOnce) {
  // The file has to be in the folder before the page opens, since the page then takes it as
  // already downloaded.
  QFile done(QDir(folder).filePath("done.mp4"));
  ASSERT_TRUE(done.open(QIODevice::WriteOnly));
  done.write("complete");
  done.close();
  Download unsafe = row(QStringLiteral("../evil.mp4"), media("evil.mp4"));
  put({row("done.mp4", media("done.mp4")), row("ok.mp4", media("ok.mp4")),
       row("broken.mp4", media("broken.mp4")), row("slow.mp4", media("slow.mp4")),
       row("ftp.mp4", QStringLiteral("ftp://127.0.0.1/ftp.mp4")), unsafe});
  DownloadPage* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->items().size(), 6);

  // A complete file is shown as such and not fetched again.
  EXPECT_EQ(text(page, "done.mp4"), "Downloaded");
  // The button's object name is that of its icon, which tells the possible actions apart.
  EXPECT_EQ(page->item("done.mp4")->actionButton()->objectName(), "insert_drive_file");
  waitForText(page, "ok.mp4", "Downloaded");
  EXPECT_EQ(requestsFor("/media/done.mp4"), 0u);
  // Only http(s) is fetched; the failure reaches the user.
  EXPECT_EQ(text(page, "ftp.mp4"), "Failed to download");
  // A failed one shows the banner and its retry.
  waitForText(page, "broken.mp4", "Failed to download");
  EXPECT_TRUE(page->banners().contains("HTTP 404"));
  EXPECT_EQ(page->item("broken.mp4")->actionButton()->objectName(), "replay");
  page->item("broken.mp4")->actionButton()->click();
  waitForText(page, "broken.mp4", "Downloaded");
  // The first request got the 404 and the retry the video; no further request may happen on its
  // own.
  EXPECT_EQ(requestsFor("/media/broken.mp4"), 2u);
  // An unsafe name is saved under its safe form inside the folder.
  waitForText(page, "../evil.mp4", "Downloaded");
  // "../evil.mp4" becomes "_evil.mp4"; the next check makes sure that nothing was written to the
  // parent folder.
  EXPECT_TRUE(QFileInfo(QDir(folder).filePath("_evil.mp4")).isFile());
  EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("../evil.mp4")));

  // A running one shown again keeps its one request.
  platform::waitUntil([&] { return requestsFor("/media/slow.mp4") == 1; });
  waitForText(page, "slow.mp4", "Downloading");
  // Leaving the page does not end the transfer, so the page opened next must pick up the running
  // download instead of asking again.
  t.router().pop();
  t.settle();
  page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(text(page, "slow.mp4"), "Downloading");
  EXPECT_EQ(text(page, "ok.mp4"), "Downloaded");
  // Pause and resume.
  page->item("slow.mp4")->actionButton()->click();
  // No answer has come yet, so the size is unknown and the share reads 0%.
  waitForText(page, "slow.mp4", "Paused 0%");
  EXPECT_EQ(page->item("slow.mp4")->actionButton()->objectName(), "play_arrow");
  // Gives a wrongly repeated request the chance to go out before the requests are counted.
  QApplication::processEvents();
  EXPECT_EQ(requestsFor("/media/slow.mp4"), 1u);
  EXPECT_EQ(requestsFor("/media/ok.mp4"), 1u);

  page->clearBanners();
  EXPECT_TRUE(page->banners().isEmpty());
}

TEST_F(DownloadPageTest, DeletingRemovesTheRowAndItsFile) {
  put({row("ok.mp4", media("ok.mp4")), row("other.mp4", media("other.mp4"))});
  DownloadPage* page = open();
  ASSERT_NE(page, nullptr);
  waitForText(page, "ok.mp4", "Downloaded");
  const QString file = QDir(folder).filePath("ok.mp4");
  ASSERT_TRUE(QFileInfo(file).isFile());
  // Deletes without asking, so no dialog has to be answered here.
  page->item("ok.mp4")->deleteNow();
  t.settle();
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(page->items().size(), 1);
  EXPECT_EQ(page->item("ok.mp4"), nullptr);
  EXPECT_FALSE(t.container().read(localDatabaseProvider)->downloads().get("ok.mp4"));
}

// A left-button drag from `from` (in `w`) by `by`, in steps, as the window
// system sends it to the window; `during` runs before the release.
void drag(QWidget* w, QPoint from, QPoint by, const std::function<void()>& during = {}) {
  QWindow* window = w->window()->windowHandle();
  // The events go to the window, so the start point is converted from the widget's coordinates to
  // the window's.
  from = w->mapTo(w->window(), from);
  QTest::mousePress(window, Qt::LeftButton, {}, from);
  // Eight equal steps: a drag by -480 passes -60, -120 and so on to -480, so the item sees a
  // gradual movement and not one jump.
  for (int i = 1; i <= 8; ++i) QTest::mouseMove(window, from + by * i / 8);
  // The button is still held at the full distance here, so a check sees the item while it is
  // swiped.
  if (during) during();
  QTest::mouseRelease(window, Qt::LeftButton, {}, from + by);
}

QWidget* dialogNamed(AppUnderTest& t, const char* name) {
  // Hidden widgets are passed over, so null means that no such dialog is on screen, even if a
  // closed one still exists.
  for (auto* w : t.app->window()->findChildren<QWidget*>(QString::fromLatin1(name)))
    if (w->isVisible()) return w;
  return nullptr;
}

// The item is swiped from its end towards its start to delete it: the
// primary colour and the delete icon show under it, the question is asked,
// and only "Delete" removes it; a swipe the other way does nothing.
TEST_F(DownloadPageTest, ASwipeTowardsTheStartAsksBeforeDeleting) {
  put({row("ok.mp4", media("ok.mp4")), row("other.mp4", media("other.mp4"))});
  // Each pass ends with "Cancel", so the row and its file are still there for the next direction
  // and for the touch part.
  for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    t.app->shell().setLayoutDirection(direction);
    DownloadPage* page = open();
    ASSERT_NE(page, nullptr);
    waitForText(page, "ok.mp4", "Downloaded");
    DownloadItem* item = page->item("ok.mp4");
    auto* title = item->findChild<QLabel*>("title");
    ASSERT_NE(title, nullptr);
    // The start is on the left in a left-to-right layout, so towards it is negative x;
    // right-to-left mirrors this.
    const int towardsStart = direction == Qt::RightToLeft ? 1 : -1;
    // The drag begins on the title, a child widget, so the swipe must work although the press does
    // not land on the item itself.
    const QPoint at = title->rect().center();
    const int width = item->width();

    // Towards the end: nothing moves, nothing is asked.
    drag(title, at, QPoint(-towardsStart * width / 2, 0),
         [&] { EXPECT_EQ(item->swipeOffset(), 0); });
    t.settle();
    EXPECT_EQ(dialogNamed(t, "DeleteDialog"), nullptr);

    // A short swipe springs back without asking.
    drag(title, at, QPoint(towardsStart * width / 5, 0),
         [&] { EXPECT_GT(item->swipeOffset(), width / 10); });
    // The card moves back over some time, hence the wait. The swipe covered only 20% of the width,
    // below the 40% at which the question comes.
    platform::waitUntil([&] { return item->swipeOffset() == 0; });
    t.settle();
    EXPECT_EQ(dialogNamed(t, "DeleteDialog"), nullptr);

    // Past 40% it asks; half-way the primary colour and the icon show at
    // the end, under the card.
    drag(title, at, QPoint(towardsStart * width * 6 / 10, 0), [&] {
      // The offset is positive in both layouts, as it measures the way towards the start. The
      // pointer has moved 60% of the width, which leaves room for a part of the drag not counted:
      // at a width of 500 it moved 300 and the offset must pass 250.
      EXPECT_GT(item->swipeOffset(), width / 2);
      const QImage shot = item->grab().toImage();
      const QColor primary = qel::toQColor(qel::themeOf(item).colorScheme.primary);
      // The sample is taken four pixels inside the end edge, the strip that the card has
      // uncovered: on the right in a left-to-right layout, on the left otherwise.
      const int endX = direction == Qt::RightToLeft ? 4 : shot.width() - 4;
      EXPECT_EQ(shot.pixelColor(endX, shot.height() / 2).rgb(), primary.rgb());
    });
    platform::waitUntil([&] { return dialogNamed(t, "DeleteDialog") != nullptr; });
    // "Cancel" leaves everything as it was: the card comes back.
    QTest::mouseClick(dialogNamed(t, "DeleteDialog")->findChild<QWidget*>("Cancel"),
                      Qt::LeftButton);
    platform::waitUntil([&] { return item->swipeOffset() == 0; });
    // The same item object must still be there: cancelling does not rebuild it.
    EXPECT_EQ(page->item("ok.mp4"), item);
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("ok.mp4")).isFile());

    // From the action button, put in after the item was made: a swipe too.
    QWidget* action = item->actionButton();
    ASSERT_NE(action, nullptr);
    drag(action, action->rect().center(), QPoint(towardsStart * width * 6 / 10, 0),
         [&] { EXPECT_GT(item->swipeOffset(), width / 2); });
    platform::waitUntil([&] { return dialogNamed(t, "DeleteDialog") != nullptr; });
    QTest::mouseClick(dialogNamed(t, "DeleteDialog")->findChild<QWidget*>("Cancel"),
                      Qt::LeftButton);
    platform::waitUntil([&] { return item->swipeOffset() == 0; });
    t.router().pop();
    t.settle();
  }
  // The touch swipe below goes to the left, which is towards the start only in this layout.
  t.app->shell().setLayoutDirection(Qt::LeftToRight);

  // By touch, as a finger swipes; "Delete" removes the row and the file.
  DownloadPage* page = open();
  ASSERT_NE(page, nullptr);
  DownloadItem* item = page->item("ok.mp4");
  QWidget* window = t.app->window();
  QPointingDevice* finger = QTest::createTouchDevice();
  const QPoint from = item->mapTo(window, item->rect().center());
  // Each touchEvent() temporary sends its event when it is destroyed at the end of the statement,
  // so press, moves and release arrive one by one.
  QTest::touchEvent(window, finger).press(0, from, window);
  // Each step adds an eighth of 60% of the width: at a width of 400 the finger moves 30, 60 and so
  // on up to 240.
  for (int i = 1; i <= 8; ++i)
    QTest::touchEvent(window, finger).move(0, from - QPoint(item->width() * 6 * i / 80, 0), window);
  EXPECT_GT(item->swipeOffset(), item->width() / 2);
  QTest::touchEvent(window, finger).release(0, from - QPoint(item->width() * 6 / 10, 0), window);
  platform::waitUntil([&] { return dialogNamed(t, "DeleteDialog") != nullptr; });
  QTest::mouseClick(dialogNamed(t, "DeleteDialog")->findChild<QWidget*>("Delete"), Qt::LeftButton);
  // The item goes only after the database change has reached the page, so its absence is waited
  // for.
  platform::waitUntil([&] { return page->item("ok.mp4") == nullptr; });
  t.settle();
  EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("ok.mp4")));
  EXPECT_FALSE(t.container().read(localDatabaseProvider)->downloads().get("ok.mp4"));
  EXPECT_EQ(page->items().size(), 1);
}

// Deleting a download while it downloads, by the swipe or by the menu's
// question: the transfer stops, so what the peer sends afterwards reaches
// no file; the part file and its tag go, and no row or file of it is left.
TEST_F(DownloadPageTest, DeletingWhileItDownloadsStopsItAndLeavesNothing) {
  // With these peers the test itself decides when bytes are sent, so the deletion falls in the
  // middle of a transfer. Each file has its own, so the two stay independent.
  plovix_test::ManualPeer bySwipe, byMenu;
  put({row("swiped.mp4", bySwipe.url("/media/swiped.mp4")),
       row("asked.mp4", byMenu.url("/media/asked.mp4")), row("ok.mp4", media("ok.mp4"))});
  DownloadPage* page = open();
  ASSERT_NE(page, nullptr);
  // Each peer answers with a third of the file, then waits.
  for (auto* peer : {&bySwipe, &byMenu}) {
    peer->socket();
    // The answer is written only after something of the request has arrived.
    platform::waitUntil([&] { return peer->drain() > 0 || peer->received() > 0; });
    peer->write(
        "HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: 90000\r\n"
        "ETag: \"v1\"\r\n\r\n" +
        QByteArray(30000, 'v'));
  }
  for (const char* id : {"swiped.mp4", "asked.mp4"}) {
    waitForText(page, id, "Downloading 33%");
    // Makes sure there is a part file to clean up; otherwise the check of the folder at the end
    // would prove little.
    ASSERT_TRUE(QFileInfo::exists(QDir(folder).filePath(QString(id) + ".part")));
  }
  waitForText(page, "ok.mp4", "Downloaded");

  DownloadItem* swiped = page->item("swiped.mp4");
  drag(swiped->card(), swiped->card()->rect().center(), QPoint(-swiped->width() * 6 / 10, 0));
  platform::waitUntil([&] { return dialogNamed(t, "DeleteDialog") != nullptr; });
  QTest::mouseClick(dialogNamed(t, "DeleteDialog")->findChild<QWidget*>("Delete"), Qt::LeftButton);
  // The menu's "Delete" asks the same question.
  platform::waitUntil([&] { return dialogNamed(t, "DeleteDialog") == nullptr; });
  // Asked only after the first dialog has gone: both have the same name, so a lingering one could
  // be found and clicked instead.
  page->item("asked.mp4")->askDelete();
  platform::waitUntil([&] { return dialogNamed(t, "DeleteDialog") != nullptr; });
  QTest::mouseClick(dialogNamed(t, "DeleteDialog")->findChild<QWidget*>("Delete"), Qt::LeftButton);

  const auto manager = t.container().read(downloadManagerProvider);
  // Without tasks the transfers are over, so the bytes sent next surely come after the deletion.
  platform::waitUntil([&] { return manager->taskCount() == 0; });
  // The rest of the files arrives after the deletion and is kept nowhere.
  for (auto* peer : {&bySwipe, &byMenu}) {
    // Together with the first 30000 bytes this makes up the promised 90000, so a transfer that was
    // still alive would now complete and leave a file.
    peer->write(QByteArray(60000, 'w'));
    platform::waitUntil([&] { return peer->socket().bytesToWrite() == 0; });
  }
  t.settle();
  for (const char* id : {"swiped.mp4", "asked.mp4"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(page->item(id), nullptr);
    EXPECT_FALSE(t.container().read(localDatabaseProvider)->downloads().get(id));
  }
  EXPECT_EQ(manager->taskCount(), 0u);
  // Only the other download is left in the folder.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"ok.mp4"});
  EXPECT_EQ(page->items().size(), 1);
}

TEST_F(DownloadPageTest, AnEmptyListSaysThereAreNoDownloads) {
  DownloadPage* page = open();
  ASSERT_NE(page, nullptr);
  auto* empty = page->findChild<QWidget*>("noDownloads");
  ASSERT_NE(empty, nullptr);
  // Visibility is asked relative to the page, so the result does not depend on whether the page's
  // own window is shown.
  EXPECT_TRUE(empty->isVisibleTo(page));
  QStringList texts;
  // Inside this loop `t` is a text widget and hides the fixture's `t`.
  for (auto* t : empty->findChildren<qel::ElidedText*>()) texts << t->text();
  EXPECT_EQ(texts, QStringList{"no downloads"});
  put({row("ok.mp4", media("ok.mp4"))});
  // The open page follows the database: the new row appears without opening the page again.
  platform::waitUntil([&] { return page->items().size() == 1; });
  EXPECT_FALSE(empty->isVisibleTo(page));
  page->item("ok.mp4")->deleteNow();
  platform::waitUntil([&] { return page->items().empty(); });
  EXPECT_TRUE(empty->isVisibleTo(page));
}

}  // namespace

namespace {

// The page with an item in each state, drawn for a look.
TEST_F(DownloadPageTest, RendersAnItemInEachState) {
  QFile done(QDir(folder).filePath("done.mp4"));
  ASSERT_TRUE(done.open(QIODevice::WriteOnly));
  done.write("complete");
  done.close();
  put({row("done.mp4", media("done.mp4")), row("slow.mp4", media("slow.mp4")),
       row("ftp.mp4", QStringLiteral("ftp://127.0.0.1/ftp.mp4"))});
  DownloadPage* page = open();
  ASSERT_NE(page, nullptr);
  waitForText(page, "slow.mp4", "Downloading");
  // More slow ones than workers: the rest wait; one of them is paused.
  put({row("slow2.mp4", media("slow.mp4") + "?2"), row("slow3.mp4", media("slow.mp4") + "?3"),
       row("slow4.mp4", media("slow.mp4") + "?4"), row("waiting.mp4", media("slow.mp4") + "?5")});
  // Three of the five slow downloads hold the three workers, which leaves two in the queue.
  platform::waitUntil([&] { return requestsFor("/media/slow.mp4") == 3; });
  QStringList queued;
  platform::waitUntil([&] {
    // The condition runs repeatedly, so the list starts empty each time; otherwise the same ids
    // would pile up and the size would be wrong.
    queued.clear();
    for (auto* item : page->items())
      if (item->progress()->text() == "Queued") queued << item->row().id;
    return queued.size() == 2;
  });
  // Paused through the manager, as a queued item offers no action on its button. Which two are
  // waiting is not fixed, so they are taken from the list found above.
  t.container().read(downloadManagerProvider)->pause(page->item(queued[0])->requestId());
  waitForText(page, queued[0], "Paused 0%");
  t.settle();
  EXPECT_EQ(text(page, queued[1]), "Queued");
  EXPECT_EQ(text(page, "ftp.mp4"), "Failed to download");
  // A set size gives the picture the same dimensions in each run.
  t.app->window()->resize(800, 980);
  t.settle();
  QDir().mkpath(PLOVIX_RENDER_DIR);
  EXPECT_TRUE(t.app->window()->grab().save(PLOVIX_RENDER_DIR "/download_page.png"));
}

}  // namespace
