// Local search over 100,000 stored tweets: the substring scan of the text
// and the rebuilding of each hit from its stored JSON.
#include "kept_store.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTweets = 100000;

// Built on the first call and shared by all benchmarks here, so filling the database happens once
// and, as each asks for it before its loop, outside the timing.
plovix_bench::KeptStore& store() {
  // One tweet in 10,000 holds "Needle"; one in 100 holds "common".
  static plovix_bench::KeptStore s(kTweets, [](int i) {
    return QStringLiteral("tweet %1 about %2 and some longer text that people write %3")
        .arg(i)
        .arg(i % 100 == 0 ? QStringLiteral("common") : QStringLiteral("other"))
        .arg(i % 10000 == 0 ? QStringLiteral("Needle") : QStringLiteral("hay"));
  });
  return s;
}

void search(benchmark::State& state, const QString& query, size_t hits) {
  auto bookmarks = store().db->bookMarks();
  for (auto _ : state) {
    auto found = plovix::searchStoredTweets(bookmarks, query);
    // A wrong count marks the run as failed, so a search that misses tweets can't pass for a fast
    // one.
    if (found.size() != hits) state.SkipWithError("wrong number of hits");
    benchmark::DoNotOptimize(found);
  }
  state.counters["records"] = kTweets;
  // The size of the one JSON text that every stored tweet shares, not the total.
  state.counters["json_bytes"] = double(store().jsonBytes);
}

// i = 0, 10000, ... 90000 hold the word: 10 hits.
void BM_SearchRareWord(benchmark::State& state) { search(state, QStringLiteral("Needle"), 10); }
void BM_SearchCommonWord(benchmark::State& state) { search(state, QStringLiteral("common"), 1000); }
// The stored word is "Needle", so the lower-case query finds nothing as long as the match is
// case-sensitive.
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
  // Made before the benchmarks run, so the application object exists when the first of them opens
  // the database.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
