// The offline search over 30,000 kept tweets, in its halves: the
// case-sensitive match in SQL on the window's thread, and the reading and
// rebuilding of the hits from their stored JSON, which run on the workers.
// A rare word, a word in one tweet of ten, and a word in every tweet.
#include "kept_store.h"
#include "ketrion/model/tweet_storage.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTweets = 30000;

plovix_bench::KeptStore& store() {
  // "Needle" in one tweet of 3,000, "often" in one of 10, "tweet" in all.
  static plovix_bench::KeptStore s(kTweets, [](int i) {
    return QStringLiteral("tweet %1 %2 and the rest of what people write %3")
        .arg(i)
        .arg(i % 10 == 0 ? QStringLiteral("often") : QStringLiteral("seldom"))
        .arg(i % 3000 == 0 ? QStringLiteral("Needle") : QStringLiteral("hay"));
  });
  return s;
}

void match(benchmark::State& state, const QString& query, size_t hits) {
  auto bookmarks = store().db->bookMarks();
  for (auto _ : state) {
    auto found = plovix::findStoredTweetKeys(bookmarks, query);
    if (found.size() != hits) state.SkipWithError("wrong number of hits");
    benchmark::DoNotOptimize(found);
  }
  state.counters["hits"] = double(hits);
}

// As a search's worker reads its part: a tweet at a time, each dropped
// before the next is read.
void rebuild(benchmark::State& state, const QString& query) {
  const auto bookmarks = store().db->bookMarks();
  const auto reader = plovix::storedTweetJsonReader(bookmarks);
  const auto keys = plovix::findStoredTweetKeys(bookmarks, query);
  for (auto _ : state) {
    const ketrion::StoredTweetRun run;
    reader->forEachUtf8Value(keys, [](std::string_view text) {
      benchmark::DoNotOptimize(plovix::rebuildStoredTweet(text));
    });
  }
  state.counters["hits"] = double(keys.size());
}

void BM_MatchRare(benchmark::State& s) { match(s, QStringLiteral("Needle"), 10); }
void BM_MatchOneInTen(benchmark::State& s) { match(s, QStringLiteral("often"), 3000); }
void BM_MatchEvery(benchmark::State& s) { match(s, QStringLiteral("tweet"), kTweets); }
void BM_MatchNone(benchmark::State& s) { match(s, QStringLiteral("needle"), 0); }
void BM_RebuildOneInTen(benchmark::State& s) { rebuild(s, QStringLiteral("often")); }
void BM_RebuildEvery(benchmark::State& s) { rebuild(s, QStringLiteral("tweet")); }

BENCHMARK(BM_MatchRare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchOneInTen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchEvery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchNone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildOneInTen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildEvery)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
