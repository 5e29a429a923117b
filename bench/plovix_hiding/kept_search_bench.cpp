// The offline search over 30,000 kept tweets, in its halves: the
// case-sensitive match in SQL on the window's thread, and the reading and
// rebuilding of the hits from their stored JSON, which run on the workers.
// A rare word, a word in one tweet of ten, and a word in every tweet.
// With PLOVIX_FIXTURES (the captured answers), the hits of a kept set of real
// tweets (kept_set.h) too: read from their cards, or rebuilt from their JSON
// and converted, as a search's worker does.
#include "kept_set.h"
#include "kept_store.h"
#include "ketrion/model/tweet_storage.h"
#include "plovix/api/twitter/data/shared_users.h"
#include "plovix/db/kept_card.h"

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

// The kept set of real tweets (kept_set.h), 5,700 hits of 30,000; none
// without the captured answers.
struct RealKept {
  QTemporaryDir dir;
  std::shared_ptr<plovix::LocalDatabase> db;
  std::vector<int64_t> hits;
};
RealKept* realKept() {
  static std::unique_ptr<RealKept> kept = [] {
    const QString fixtures = qEnvironmentVariable("PLOVIX_FIXTURES");
    platform::VirtualClock clock;
    const auto templates = plovix_bench::capturedKept(fixtures, clock);
    if (fixtures.isEmpty() || templates.empty()) return std::unique_ptr<RealKept>();
    auto k = std::make_unique<RealKept>();
    k->db = plovix::LocalDatabase::open(k->dir.path(), 4ll << 30);
    plovix::keepRecords(k->db->bookMarks(), plovix_bench::keptSet(templates, kTweets));
    k->hits = plovix::findStoredTweetKeys(k->db->bookMarks(), QStringLiteral("often"));
    return k;
  }();
  return kept.get();
}

// The real hits as a search's worker reads them, its results kept until the
// part ends: from their cards, or from their JSON and converted.
void realHits(benchmark::State& state, bool cards) {
  RealKept* kept = realKept();
  if (!kept) {
    state.SkipWithError("no captured answers (PLOVIX_FIXTURES)");
    return;
  }
  const auto reader = plovix::storedTweetJsonReader(kept->db->bookMarks());
  for (auto _ : state) {
    plovix::SharedUsers users;
    QList<plovix::LegacyTweetData> out;
    const ketrion::StoredTweetRun run;
    reader->forEachCardOrUtf8Value(
        kept->hits,
        [&](std::string_view bytes) {
          if (!cards) return false;
          auto card = plovix::readKeptCard(bytes, &users);
          if (!card) return false;
          out.append(card->tweet);
          return true;
        },
        [&](std::string_view text) {
          const auto item = plovix::rebuildStoredTweet(text);
          out.append(plovix::LegacyTweetData::fromV3(*item->tweet(), &users));
        });
    if (out.size() != qsizetype(kept->hits.size())) state.SkipWithError("hits left out");
  }
  state.counters["hits"] = double(kept->hits.size());
}

void BM_MatchRare(benchmark::State& s) { match(s, QStringLiteral("Needle"), 10); }
void BM_MatchOneInTen(benchmark::State& s) { match(s, QStringLiteral("often"), 3000); }
void BM_MatchEvery(benchmark::State& s) { match(s, QStringLiteral("tweet"), kTweets); }
void BM_MatchNone(benchmark::State& s) { match(s, QStringLiteral("needle"), 0); }
void BM_RebuildOneInTen(benchmark::State& s) { rebuild(s, QStringLiteral("often")); }
void BM_RebuildEvery(benchmark::State& s) { rebuild(s, QStringLiteral("tweet")); }
void BM_RealHitsFromCards(benchmark::State& s) { realHits(s, true); }
void BM_RealHitsFromJson(benchmark::State& s) { realHits(s, false); }

BENCHMARK(BM_MatchRare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchOneInTen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchEvery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchNone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildOneInTen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildEvery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealHitsFromCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealHitsFromJson)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
