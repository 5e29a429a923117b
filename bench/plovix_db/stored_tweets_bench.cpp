// Local search over 100,000 stored tweets: the substring scan of the text
// and the rebuilding of each hit from its stored JSON.
#include "platform/async/clock.h"
#include "plovix/db/local_database.h"
#include "plovix/db/stored_tweets.h"
#include "stored_tweet_fixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTweets = 100000;

struct Store {
  QTemporaryDir dir;
  std::shared_ptr<plovix::LocalDatabase> db;
  qsizetype jsonBytes = 0;
  Store() {
    // Past the app's size cap: this measures the search, not the limit.
    db = plovix::LocalDatabase::open(dir.path(), 4ll << 30);
    platform::VirtualClock clock;
    const auto json = plovix::storedTweetFrom(plovix_test::consumedTweet("1", "x"), clock).json;
    std::vector<plovix::StoredTweet> all;
    all.reserve(kTweets);
    jsonBytes = json->toUtf8().size();
    for (int i = 0; i < kTweets; ++i) {
      plovix::StoredTweet t;
      t.tid = QString::number(i);
      t.name = QStringLiteral("Name %1").arg(i % 977);
      t.screenName = QStringLiteral("user%1").arg(i % 977);
      t.userId = QString::number(i % 977);
      // One tweet in 10,000 holds "Needle"; one in 100 holds "common".
      t.content = QStringLiteral("tweet %1 about %2 and some longer text that people write %3")
                      .arg(i)
                      .arg(i % 100 == 0 ? QStringLiteral("common") : QStringLiteral("other"))
                      .arg(i % 10000 == 0 ? QStringLiteral("Needle") : QStringLiteral("hay"));
      t.json = json;
      t.createdTime = t.markedTime = t.insertTime = 1700000000000 + i;
      all.push_back(std::move(t));
    }
    db->bookMarks().putAll(all);
  }
};

Store& store() {
  static Store s;
  return s;
}

void search(benchmark::State& state, const QString& query, size_t hits) {
  auto bookmarks = store().db->bookMarks();
  for (auto _ : state) {
    auto found = plovix::searchStoredTweets(bookmarks, query);
    if (found.size() != hits) state.SkipWithError("wrong number of hits");
    benchmark::DoNotOptimize(found);
  }
  state.counters["records"] = kTweets;
  state.counters["json_bytes"] = double(store().jsonBytes);
}

void BM_SearchRareWord(benchmark::State& state) { search(state, QStringLiteral("Needle"), 10); }
void BM_SearchCommonWord(benchmark::State& state) { search(state, QStringLiteral("common"), 1000); }
void BM_SearchNoHit(benchmark::State& state) { search(state, QStringLiteral("needle"), 0); }
void BM_CountCollection(benchmark::State& state) {
  auto bookmarks = store().db->bookMarks();
  for (auto _ : state) benchmark::DoNotOptimize(bookmarks.count());
}

BENCHMARK(BM_SearchRareWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCommonWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNoHit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountCollection)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
