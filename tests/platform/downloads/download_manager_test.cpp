#include "platform/downloads/download_manager.h"

#include "fake_server.h"
#include "platform/async/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::downloads;
using plovix_test::FakeServer;
using plovix_test::ScriptedReply;

namespace {

class Downloads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(manager.init(dir.path(), 3));
    QObject::connect(&manager, &DownloadManager::changed,
                     [this](const DownloadProgress& p) { seen.push_back(p); });
  }
  DownloadState waitForEnd(int id) {
    platform::waitUntil([&] {
      auto p = manager.progress(id);
      return p && (p->state == DownloadState::completed || p->state == DownloadState::failed);
    });
    return manager.progress(id)->state;
  }
  QByteArray contents(const QString& name) {
    QFile f(QDir(dir.path()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QUrl url(const std::string& path) { return QUrl(QString::fromStdString(server.url(path))); }

  QTemporaryDir dir;
  FakeServer server;
  DownloadManager manager;
  std::vector<DownloadProgress> seen;
};

TEST_F(Downloads, SavesTheFileInABackgroundWorker) {
  const std::string body(200000, 'v');
  server.reply("/media/clip.mp4", {200, {}, {}, body, "video/mp4"});
  const int id = manager.start(url("/media/clip.mp4"), "clip.mp4");
  ASSERT_GT(id, 0);
  EXPECT_EQ(waitForEnd(id), DownloadState::completed);
  EXPECT_EQ(contents("clip.mp4"), QByteArray::fromStdString(body));
  EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("clip.mp4.part")));
  EXPECT_EQ(manager.progress(id)->received, qint64(body.size()));
  EXPECT_EQ(seen.front().state, DownloadState::queued);
  EXPECT_FALSE(manager.init(dir.path(), 3));  // once
}

TEST_F(Downloads, SavesIntoASubfolder) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("downloads"));
  server.reply("/v.mp4", {200, {}, {}, "video"});
  const int id = manager.start(url("/v.mp4"), "v.mp4", "downloads");
  EXPECT_EQ(waitForEnd(id), DownloadState::completed);
  EXPECT_EQ(contents("downloads/v.mp4"), "video");
}

TEST_F(Downloads, ResumesWithARangedRequest) {
  QFile part(QDir(dir.path()).filePath("a.bin.part"));
  ASSERT_TRUE(part.open(QIODevice::WriteOnly));
  part.write("0123");
  part.close();
  // The local server cuts the asked part out of the whole body.
  server.reply("/a.bin", {206, {}, {}, "0123456789"});
  const int id = manager.start(url("/a.bin"), "a.bin");
  EXPECT_EQ(waitForEnd(id), DownloadState::completed);
  EXPECT_EQ(server.requests().at(0).header("Range"), "bytes=4-");
  EXPECT_EQ(contents("a.bin"), "0123456789");
  EXPECT_EQ(manager.progress(id)->total, 10);
}

TEST_F(Downloads, AnErrorStatusFailsAndSavesNothing) {
  server.reply("/missing.mp4", {404, {}, {}, "not found page"});
  const int id = manager.start(url("/missing.mp4"), "missing.mp4");
  EXPECT_EQ(waitForEnd(id), DownloadState::failed);
  EXPECT_EQ(manager.progress(id)->error, "HTTP 404");
  EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("missing.mp4")));
}

// A remote name is saved only under its safe form, directly in the folder:
// never a path out of it, a hidden file or a device name.
TEST_F(Downloads, RemoteNamesAreSavedUnderSafeNamesInTheFolder) {
  const QString folder = QFileInfo(dir.path()).canonicalFilePath();
  const std::pair<const char*, const char*> cases[] = {
      {"clip.mp4", "clip.mp4"},
      {"../escape.mp4", "_escape.mp4"},
      {"a/b.mp4", "a_b.mp4"},
      {"a\\b", "a_b"},
      {"..", "media"},
      {"", "media"},
      {" ..", "media"},
      {".bashrc", "bashrc"},
      {"CON.mp4", "_CON.mp4"},
      {"lpt1", "_lpt1"},
      {"clip.mp4. ", "clip.mp4"},
  };
  for (const auto& [remote, saved] : cases)
    EXPECT_EQ(manager.filePathFor(remote), folder + "/" + saved) << remote;
  ASSERT_TRUE(QDir(dir.path()).mkdir("downloads"));
  EXPECT_EQ(manager.filePathFor("NUL", "downloads"), folder + "/downloads/_NUL");
}

TEST_F(Downloads, RefusesOtherSchemesAndPathsOutsideTheFolder) {
  EXPECT_EQ(manager.start(url("/x"), "x", "../.."), -1);
  EXPECT_EQ(manager.start(url("/x"), "x", "missing"), -1);  // no such folder
  // A link planted in the folder pointing outside it.
  QTemporaryDir outside;
  ASSERT_TRUE(QFile::link(outside.path(), QDir(dir.path()).filePath("downloads")));
  EXPECT_EQ(manager.start(url("/x"), "x", "downloads"), -1);
  // The partial file is written first: a link planted under its name is refused too.
  QFile target(QDir(outside.path()).filePath("target"));
  ASSERT_TRUE(target.open(QIODevice::WriteOnly));
  target.write("keep");
  target.close();
  ASSERT_TRUE(QFile::link(target.fileName(), QDir(dir.path()).filePath("y.mp4.part")));
  EXPECT_EQ(manager.start(url("/x"), "y.mp4"), -1);
  EXPECT_EQ(manager.start(QUrl("file:///etc/passwd"), "passwd"), -1);
  EXPECT_EQ(manager.start(QUrl("ftp://127.0.0.1/x"), "x"), -1);
  EXPECT_EQ(server.requestCount(), 0u);
  DownloadManager idle;
  EXPECT_EQ(idle.start(url("/x"), "x"), -1);
}

// A manager dropped while a download is on the way (the process's own, at
// exit) deletes its workers in their threads and ends the threads: no hang,
// and nothing left for the leak check of the sanitizer build.
TEST_F(Downloads, ADroppedManagerEndsItsWorkers) {
  ScriptedReply slow{200, {}, {}, std::string(100000, 's'), "video/mp4"};
  slow.delay = std::chrono::seconds(60);
  server.reply("/slow.mp4", slow);
  auto other = std::make_unique<DownloadManager>();
  ASSERT_TRUE(other->init(dir.path(), 2));
  const int id = other->start(url("/slow.mp4"), "slow.mp4");
  platform::waitUntil([&] {
    return server.requestCount() == 1 && other->progress(id)->state == DownloadState::running;
  });
  other.reset();
  server.releaseDelays();
  EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("slow.mp4")));
}

}  // namespace
