// The real program under a virtual display against the fake service: it
// restores a made-up session, shows the home timeline, posts a tweet with a
// picture, shares its link, bookmarks a tweet, deletes the posted one, opens
// mentions and the bookmarks, scrolls to the next page, opens a tweet's page
// and goes back, and exits 0 when the back guard closes its window; started
// again it finds the bookmark offline, signs out from the drawer, signs in
// again with a cookie on the sign-in page and opens a list's timeline; the
// bookmark-manager edition shows the bookmarks. No session text reaches its
// output.
#include "fake_service.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(EndToEnd, HomeTimelineScrollDetailAndBackUnderXvfb) {
  if (QStandardPaths::findExecutable("xvfb-run").isEmpty() ||
      QStandardPaths::findExecutable("xdotool").isEmpty() ||
      QStandardPaths::findExecutable("xclip").isEmpty())
    GTEST_SKIP() << "xvfb-run, xdotool or xclip absent";
  if (!QDir(PLOVIX_FIXTURES_DIR).exists("raw_user_tweets.json"))
    GTEST_SKIP() << "captured answers absent";
  QTemporaryDir out;
  QProcess run;
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start("xvfb-run",
            {"-a", "-s", "-screen 0 1280x1024x24", "bash", PLOVIX_TEST_DATA_DIR "/end_to_end.sh",
             PLOVIX_PROGRAM, PLOVIX_FAKE_SERVICE, PLOVIX_FIXTURES_DIR, out.path()});
  ASSERT_TRUE(run.waitForFinished(600000)) << "the run did not end";
  const QString app = read(out.filePath("app.log"));
  const QString service = read(out.filePath("service.log"));
  const QString steps = read(out.filePath("steps.log"));
  SCOPED_TRACE(run.readAll().toStdString() + "\n--- steps\n" + steps.toStdString() + "\n--- app\n" +
               app.right(3000).toStdString() + "\n--- second start\n" +
               read(out.filePath("app2.log")).right(2000).toStdString() + "\n--- service\n" +
               service.right(3000).toStdString());
  EXPECT_EQ(run.exitCode(), 0);
  // The printed lines: the restored session; the tweet cards laid out ask
  // for their authors' pictures. Per-card lines are not printed by default.
  // The plain cookie leaves the file, into a keyring or, without one, into
  // memory for the run.
  EXPECT_TRUE(app.contains("removed the session cookie from the preference file"));
  EXPECT_TRUE(app.contains("authenticated user successfully initialized"));
  EXPECT_FALSE(app.contains("[tweet_card] height:"));
  EXPECT_TRUE(service.contains(QRegularExpression("profile_images/[0-9]+/")));
  EXPECT_GE(service.count("HomeTimeline -> 200"), 2) << "no second page after scrolling";
  // The first Esc left the tweet's page, so the guard's first press still
  // found the window open.
  EXPECT_TRUE(steps.contains("detail asked")) << "the tweet's page asked for no conversation";
  EXPECT_TRUE(steps.contains("back"));
  EXPECT_TRUE(steps.contains("open after the first press")) << "no tweet page was opened";
  EXPECT_FALSE(steps.contains("still running"));
  EXPECT_EQ(read(out.filePath("app.status")).trimmed(), "0");
  // The posted tweet: its picture uploaded in chunks, then the tweet created
  // and shown on top of home.
  for (const char* request : {"POST /i/media/upload.json -> 200",
                              "POST /i/media/upload.json -> 204", "CreateTweet -> 200"})
    EXPECT_TRUE(service.contains(request)) << request;
  EXPECT_TRUE(steps.contains("posted tweet shown"));
  // Its link went to the clipboard; then another tweet was bookmarked and the
  // posted one deleted.
  EXPECT_EQ(read(out.filePath("clipboard.txt")).trimmed(),
            "https://x.com/plovix_tester/status/1990000000000000001");
  EXPECT_TRUE(service.contains("CreateBookmark -> 200"));
  EXPECT_TRUE(service.contains("DeleteTweet -> 200"));
  EXPECT_TRUE(service.contains("notifications/mentions.json -> 200"));
  EXPECT_TRUE(service.contains("Bookmarks -> 200"));
  // Started again, and as the bookmark-manager edition; one more session
  // from the sign-in page.
  EXPECT_GE(service.count("GET /home -> 200"), 4) << "a start or the sign-in found no session";
  EXPECT_TRUE(read(out.filePath("marks.log")).contains("packageName: plovixmarks"));
  EXPECT_TRUE(QDir(out.filePath("data/plovix")).exists("default.sqlite"));
  // Signed out from the drawer: no cookie kept (the credential store keeps
  // none here without a secret service).
  EXPECT_TRUE(QFile::exists(out.filePath("cookie_after_sign_out.txt")));
  EXPECT_EQ(read(out.filePath("cookie_after_sign_out.txt")).trimmed(), "");
  // Signed in again with a cookie typed on the sign-in page; then a list's
  // timeline.
  EXPECT_TRUE(steps.contains("signed in by cookie"));
  EXPECT_EQ(read(out.filePath("user_after_cookie_sign_in.txt")).trimmed().toStdString(),
            plovix_fake::FakeService::kUserId);
  EXPECT_TRUE(service.contains("ListsManagementPageTimeline -> 200"));
  EXPECT_TRUE(steps.contains("list timeline shown"));
  for (const char* log : {"app.log", "app2.log", "marks.log"})
    for (const char* secret : {"madeupcsrf", "madeuptoken", "newusercsrf", "newusertoken"})
      EXPECT_FALSE(read(out.filePath(log)).contains(secret)) << log << " " << secret;
}

}  // namespace
