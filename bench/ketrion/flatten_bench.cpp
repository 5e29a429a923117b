// Reading a captured answer as its response record and flattening it into a
// page, beside simdjson's bare parse of the same compact bytes. Prints the
// ratio of the two per answer.

#include "ketrion/util/api_util.h"
#include "ketrion_generated/model/search_timeline_response.h"
#include "ketrion_generated/models.h"
#include "ketrion_generated/runtime/json_parse.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace kg = ketrion_generated;

// Gives back an empty string when the file cannot be opened, which main takes as "skip this
// answer". Otherwise the text is parsed and written out again, so both sides of the ratio read the
// same bytes.
std::string compactFixture(const char* name) {
  std::ifstream in(std::filesystem::path(PLOVIX_FIXTURES_DIR) / name, std::ios::binary);
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  return kg::parseJson(ss.str()).toJson();
}

using Flatten = std::function<size_t(const std::string&)>;

// The row count and the cursor both go into the returned number, so the result handed to
// DoNotOptimize depends on both conversions.
size_t flattenSearch(const std::string& text) {
  auto r = kg::SearchTimelineResponse::fromJson(text);
  auto entries = ketrion::instructionToEntry(
      r->data()->searchByRawQuery()->searchTimeline()->timeline()->instructions());
  auto page = ketrion::tweetEntriesConverter(entries);
  auto cursor = ketrion::entriesCursor(entries);
  return page->size() + (cursor->bottom() ? 1 : 0);
}

size_t flattenDetail(const std::string& text) {
  auto r = kg::TweetDetailResponse::fromJson(text);
  auto entries = ketrion::instructionToEntry(
      r->data()->threadedConversationWithInjectionsV2()->instructions());
  return ketrion::tweetEntriesConverter(entries)->size() +
         (ketrion::entriesCursor(entries)->top() ? 1 : 0);
}

// Goes one step further than the tweet pages: each user entry is also built into a user response,
// and the ones that come out non-null are counted.
size_t flattenFollowers(const std::string& text) {
  auto r = kg::FollowResponse::fromJson(text);
  auto entries = ketrion::instructionToEntry(
      r->data()->user()->result()->timeline()->timeline()->instructions());
  size_t n = 0;
  for (auto& u : ketrion::userEntriesConverter(entries)) n += ketrion::buildUserResponse(u) ? 1 : 0;
  return n;
}

struct Answer {
  const char* file;
  Flatten flatten;
};
// Each function must read the response type its file holds: main drops an answer whose reading
// throws.
const Answer kAnswers[] = {{"raw_search.json", flattenSearch},
                           {"raw_tweet_details.json", flattenDetail},
                           {"manual_tweet_with_video_1.json", flattenDetail},
                           {"raw_followers.json", flattenFollowers}};

void bareParse(benchmark::State& state, std::string text) {
  // Kept outside the loop so that its buffers are reused; a parser made per iteration would add
  // allocation to the bare figure.
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element doc;
    auto err = parser.parse(text).get(doc);
    benchmark::DoNotOptimize(err);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void flattenPage(benchmark::State& state, std::string text, Flatten flatten) {
  for (auto _ : state) benchmark::DoNotOptimize(flatten(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Mean seconds of one run of f, over enough runs to fill about 0.2 s.
double meanSeconds(const std::function<void()>& f) {
  using clock = std::chrono::steady_clock;
  size_t runs = 0;
  auto start = clock::now();
  // Both conditions must be met before it stops. An f of 150 ms has passed the 200 ms after two
  // runs but still gets a third; an f of 1 ms runs about 200 times. The count is therefore at
  // least 3 when it divides below.
  while (clock::now() - start < std::chrono::milliseconds(200) || runs < 3) {
    f();
    ++runs;
  }
  return std::chrono::duration<double>(clock::now() - start).count() / static_cast<double>(runs);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Ratio {
    std::string name;
    double ratio;
  };
  std::vector<Ratio> ratios;
  for (auto& a : kAnswers) {
    auto text = compactFixture(a.file);
    if (text.empty()) continue;
    try {
      // An untimed trial run: an answer that throws here is left out of both the registered
      // benchmarks and the ratios.
      a.flatten(text);
    } catch (const std::exception& e) {
      std::printf("%s: does not read as its response record, skipped: %.200s\n", a.file, e.what());
      continue;
    }
    benchmark::RegisterBenchmark((std::string("BareParse/") + a.file).c_str(), bareParse, text);
    benchmark::RegisterBenchmark((std::string("FlattenPage/") + a.file).c_str(), flattenPage, text,
                                 a.flatten);
    simdjson::dom::parser parser;
    double bare = meanSeconds([&] {
      simdjson::dom::element doc;
      auto err = parser.parse(text).get(doc);
      benchmark::DoNotOptimize(err);
    });
    double flat = meanSeconds([&] { (void)a.flatten(text); });
    // Flattening at 6 ms against a bare parse at 2 ms gives 3, printed as 3.00x. These ratios come
    // from meanSeconds and not from the registered benchmarks, so a benchmark filter does not
    // change them.
    ratios.push_back({a.file, flat / bare});
  }
  if (ratios.empty()) std::printf("no captured answers under %s\n", PLOVIX_FIXTURES_DIR);
  benchmark::RunSpecifiedBenchmarks();
  for (auto& r : ratios) std::printf("flatten / bare parse, %s: %.2fx\n", r.name.c_str(), r.ratio);
  benchmark::Shutdown();
  return 0;
}
