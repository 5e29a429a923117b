#include "platform/downloads/download_manager.h"

#include "fake_server.h"
#include "platform/async/run_task.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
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
    manager.setClock(&clock, std::chrono::seconds(30));
    QObject::connect(&manager, &DownloadManager::changed,
                     [this](const DownloadProgress& p) { seen.push_back(p); });
  }
  // The last word of a download (finished ones leave the manager).
  std::optional<DownloadProgress> last(int id) const {
    for (auto it = seen.rbegin(); it != seen.rend(); ++it)
      if (it->id == id) return *it;
    return std::nullopt;
  }
  DownloadState stateOf(int id) const {
    auto p = last(id);
    return p ? p->state : DownloadState::cancelled;
  }
  DownloadState waitForEnd(int id) {
    platform::waitUntil([&] {
      const auto s = stateOf(id);
      return s == DownloadState::completed || s == DownloadState::failed;
    });
    return stateOf(id);
  }
  QByteArray contents(const QString& name) {
    QFile f(QDir(dir.path()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QUrl url(const std::string& path) { return QUrl(QString::fromStdString(server.url(path))); }

  QTemporaryDir dir;
  FakeServer server;
  platform::VirtualClock clock;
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
  EXPECT_EQ(last(id)->received, qint64(body.size()));
  EXPECT_EQ(seen.front().state, DownloadState::queued);
  // Finished, it leaves the manager's memory.
  EXPECT_FALSE(manager.progress(id));
  EXPECT_EQ(manager.taskCount(), 0u);
  EXPECT_FALSE(manager.init(dir.path(), 3));  // once
}

TEST_F(Downloads, SavesIntoASubfolder) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("downloads"));
  server.reply("/v.mp4", {200, {}, {}, "video"});
  const int id = manager.start(url("/v.mp4"), "v.mp4", "downloads");
  EXPECT_EQ(waitForEnd(id), DownloadState::completed);
  EXPECT_EQ(contents("downloads/v.mp4"), "video");
}

// A file the server serves with an ETag: a ranged request carrying the
// same tag gets the rest (206), any other gets the whole file (200); a
// range past the end gets 416.
struct ServedFile {
  std::string etag;
  std::string body;
  bool lieAboutRange = false;  // answers a range other than the one asked
};

void serve(FakeServer& server, const std::string& path, ServedFile file) {
  server.setFallback([path, file](const plovix_test::RecordedRequest& r) {
    if (r.path != path) return ScriptedReply{404, {}, {}, "missing"};
    const auto range = r.header("Range");
    const auto ifRange = r.header("If-Range");
    std::vector<std::pair<std::string, std::string>> headers{{"ETag", file.etag}};
    if (range && ifRange && *ifRange == file.etag) {
      const size_t from = std::stoul(range->substr(6));
      if (from >= file.body.size()) return ScriptedReply{416, headers, {}, ""};
      if (file.lieAboutRange) {
        headers.emplace_back("Content-Range", "bytes 0-" + std::to_string(file.body.size() - 1) +
                                                  "/" + std::to_string(file.body.size()));
        return ScriptedReply{206, headers, {}, file.body};
      }
      // The local server cuts the asked part out of the whole body.
      return ScriptedReply{206, headers, {}, file.body};
    }
    return ScriptedReply{200, headers, {}, file.body};
  });
}

TEST_F(Downloads, ResumesOnlyWhileTheServerHasTheSameFile) {
  struct Case {
    const char* name;
    const char* saved;               // the partial file
    std::optional<std::string> tag;  // what identified it
    std::string serverTag;
    bool lie;
    std::vector<std::optional<std::string>> ranges;  // asked, request by request
  };
  const std::string whole = "0123456789";
  const Case cases[] = {
      {"same file: the rest only", "0123", "\"v1\"", "\"v1\"", false, {"bytes=4-"}},
      {"changed on the server: again", "abcd", "\"v0\"", "\"v1\"", false, {"bytes=4-"}},
      {"nothing identifies it: again", "0123", std::nullopt, "\"v1\"", false, {std::nullopt}},
      {"416: again", "0123456789AB", "\"v1\"", "\"v1\"", false, {"bytes=12-", std::nullopt}},
      {"another range answered: again",
       "0123",
       "\"v1\"",
       "\"v1\"",
       true,
       {"bytes=4-", std::nullopt}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QStringLiteral("f%1.bin").arg(++n);
    const std::string path = "/" + name.toStdString();
    QFile part(QDir(dir.path()).filePath(name + ".part"));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write(c.saved);
    part.close();
    if (c.tag) {
      QFile tag(QDir(dir.path()).filePath(name + ".part.tag"));
      ASSERT_TRUE(tag.open(QIODevice::WriteOnly));
      tag.write(c.tag->c_str());
    }
    serve(server, path, {c.serverTag, whole, c.lie});
    const size_t before = server.requestCount();
    const int id = manager.start(url(path), name);
    EXPECT_EQ(waitForEnd(id), DownloadState::completed);
    EXPECT_EQ(contents(name), QByteArray::fromStdString(whole));
    EXPECT_EQ(last(id)->total, 10);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size() - before, c.ranges.size());
    for (size_t i = 0; i < c.ranges.size(); ++i) {
      const auto& r = requests[before + i];
      EXPECT_EQ(r.header("Range"), c.ranges[i]) << i;
      if (c.ranges[i]) {
        EXPECT_EQ(r.header("If-Range"), c.tag) << i;
      }
    }
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(name + ".part")));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(name + ".part.tag")));
  }
}

// A download cut off half-way keeps its tag, and the next start asks for
// the rest with it.
TEST_F(Downloads, APausedDownloadResumesWithItsTag) {
  ScriptedReply slow{200, {{"ETag", "\"v7\""}}, {}, std::string(50000, 'a'), "video/mp4"};
  slow.delay = std::chrono::seconds(60);
  server.reply("/p.mp4", slow);
  const int id = manager.start(url("/p.mp4"), "p.mp4");
  platform::waitUntil([&] { return server.requestCount() == 1; });
  manager.pause(id);
  platform::waitUntil([&] { return stateOf(id) == DownloadState::paused; });
  EXPECT_EQ(manager.progress(id)->state, DownloadState::paused);
  server.releaseDelays();
  manager.resume(id);
  EXPECT_EQ(waitForEnd(id), DownloadState::completed);
  EXPECT_EQ(contents("p.mp4").size(), 50000);
}

TEST_F(Downloads, ThreeRunAtOnceAndTheFourthWaits) {
  ScriptedReply slow{200, {}, {}, std::string(1000, 'x'), "video/mp4"};
  slow.delay = std::chrono::seconds(60);
  std::vector<int> ids;
  for (int i = 1; i <= 4; ++i) {
    const std::string path = "/q" + std::to_string(i) + ".mp4";
    server.reply(path, slow);
    ids.push_back(manager.start(url(path), QString::fromStdString(path.substr(1))));
  }
  platform::waitUntil([&] {
    return server.requestCount() == 3 && stateOf(ids[0]) == DownloadState::running &&
           stateOf(ids[1]) == DownloadState::running && stateOf(ids[2]) == DownloadState::running;
  });
  EXPECT_EQ(stateOf(ids[3]), DownloadState::queued);
  EXPECT_EQ(server.requestCount(), 3u);
  server.releaseDelays();
  for (int id : ids) EXPECT_EQ(waitForEnd(id), DownloadState::completed);
  EXPECT_EQ(server.requestCount(), 4u);
  EXPECT_EQ(manager.taskCount(), 0u);
}

// A transfer that brings nothing fails on the clock; its retry (the same
// file started again) is the same download, queued anew.
TEST_F(Downloads, AStalledTransferTimesOutAndItsRetryCompletes) {
  ScriptedReply stalled{200, {}, {}, "late", "video/mp4"};
  stalled.delay = std::chrono::seconds(600);
  server.script("/s.mp4", {stalled, {200, {}, {}, "fresh", "video/mp4"}});
  const int id = manager.start(url("/s.mp4"), "s.mp4");
  platform::waitUntil(
      [&] { return server.requestCount() == 1 && stateOf(id) == DownloadState::running; });
  clock.advance(std::chrono::seconds(29));
  EXPECT_EQ(stateOf(id), DownloadState::running);
  clock.advance(std::chrono::seconds(1));
  EXPECT_EQ(waitForEnd(id), DownloadState::failed);
  EXPECT_EQ(last(id)->error, "the download stalled");
  server.releaseDelays();
  EXPECT_EQ(manager.start(url("/s.mp4"), "s.mp4"), id);
  platform::waitUntil([&] { return stateOf(id) == DownloadState::completed; });
  EXPECT_EQ(contents("s.mp4"), "fresh");
}

// A cancel that reaches the worker only after it finished (its last word
// still on the way to the manager) removes the finished file as well, and
// the download ends as cancelled, never as completed.
TEST_F(Downloads, ACancelThatMeetsAFinishedTransferRemovesItsFile) {
  server.reply("/done.mp4", {200, {}, {}, "complete", "video/mp4"});
  const int id = manager.start(url("/done.mp4"), "done.mp4");
  const QString file = QDir(dir.path()).filePath("done.mp4");
  // The worker saves it in its own thread while this one hears nothing.
  QDeadlineTimer deadline(20000);
  while (!QFileInfo::exists(file) && !deadline.hasExpired()) QThread::yieldCurrentThread();
  ASSERT_TRUE(QFileInfo::exists(file));
  ASSERT_TRUE(manager.progress(id).has_value());
  manager.cancel(id);
  platform::waitUntil([&] { return manager.taskCount() == 0; });
  EXPECT_EQ(stateOf(id), DownloadState::cancelled);
  for (const auto& p : seen) EXPECT_NE(p.state, DownloadState::completed);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(Downloads, OneFileHasOneRequest) {
  ScriptedReply slow{200, {}, {}, "once", "video/mp4"};
  slow.delay = std::chrono::seconds(60);
  server.reply("/o.mp4", slow);
  const int id = manager.start(url("/o.mp4"), "o.mp4");
  platform::waitUntil([&] { return server.requestCount() == 1; });
  EXPECT_EQ(manager.start(url("/o.mp4"), "o.mp4"), id);
  server.releaseDelays();
  EXPECT_EQ(waitForEnd(id), DownloadState::completed);
  EXPECT_EQ(server.requests().front().path, "/o.mp4");
}

TEST_F(Downloads, AnErrorStatusFailsAndSavesNothing) {
  server.reply("/missing.mp4", {404, {}, {}, "not found page"});
  const int id = manager.start(url("/missing.mp4"), "missing.mp4");
  EXPECT_EQ(waitForEnd(id), DownloadState::failed);
  EXPECT_EQ(last(id)->error, "HTTP 404");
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
