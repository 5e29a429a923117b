// A writer killed in the middle of its writes: every committed tweet stays
// readable, no transaction is half there, and the database opens again.
#include "db_fixture.h"
#include "platform/async/clock.h"
#include "plovix/db/stored_tweets.h"
#include "stored_tweet_fixture.h"

#include <set>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace plovix;

namespace {

// The child: single tweets and batches of ten, reporting each commit.
[[noreturn]] void writeUntilKilled(const QString& dir, int ackFd) {
  auto db = LocalDatabase::open(dir);
  platform::VirtualClock clock;
  auto bookmarks = db->bookMarks();
  for (int i = 0;; ++i) {
    const std::string single = "s" + std::to_string(i);
    keepPage(bookmarks, {plovix_test::consumedTweet(single, "single " + single)}, clock);
    std::string ack = single + "\n";
    std::vector<StoredTweet> batch;
    for (int j = 0; j < 10; ++j) {
      const std::string id = "b" + std::to_string(i) + "-" + std::to_string(j);
      batch.push_back(storedTweetFrom(plovix_test::consumedTweet(id, "batch " + id), clock));
    }
    bookmarks.putAll(batch);
    ack += "b" + std::to_string(i) + "\n";
    if (write(ackFd, ack.data(), ack.size()) < 0) _exit(2);
  }
}

TEST(CrashSafety, AKilledWriterLeavesEveryCommittedTweetReadable) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  LocalDatabase::open(dir.path());  // the file exists before the child starts
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    writeUntilKilled(dir.path(), fds[1]);
  }
  close(fds[1]);

  std::set<std::string> singles, batches;
  std::string pending;
  char buffer[4096];
  while (batches.size() < 60) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    ASSERT_GT(n, 0) << "the writer stopped early";
    pending.append(buffer, size_t(n));
    for (size_t at; (at = pending.find('\n')) != std::string::npos; pending.erase(0, at + 1)) {
      const std::string line = pending.substr(0, at);
      (line[0] == 's' ? singles : batches).insert(line);
    }
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status));

  auto db = LocalDatabase::open(dir.path());
  auto bookmarks = db->bookMarks();
  for (const auto& id : singles) EXPECT_TRUE(bookmarks.get(QString::fromStdString(id))) << id;
  for (const auto& b : batches)
    for (int j = 0; j < 10; ++j)
      EXPECT_TRUE(bookmarks.get(QString::fromStdString(b + "-" + std::to_string(j))));
  // Whatever was in flight is there whole or not at all.
  const auto all = bookmarks.filter().findAll();
  std::map<std::string, int> perBatch;
  for (const auto& r : all) {
    const auto tid = r.tid->toStdString();
    if (tid[0] == 'b') ++perBatch[tid.substr(0, tid.find('-'))];
  }
  for (const auto& [batch, n] : perBatch) EXPECT_EQ(n, 10) << batch;
  // Every stored tweet reads back, and the database takes writes.
  EXPECT_EQ(searchStoredTweets(bookmarks, "").size(), all.size());
  platform::VirtualClock clock;
  EXPECT_EQ(
      keepPage(bookmarks, {plovix_test::consumedTweet("after", "after the crash")}, clock).written,
      1);
}

}  // namespace
