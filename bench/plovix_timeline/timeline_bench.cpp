// A 100-tweet home page from the answer's bytes to the timeline's state
// (read, flatten, post-process), beside simdjson's bare parse of the same
// bytes; and the memory of a timeline state holding 5,000 tweets.

#include "captured_page.h"
#include "ketrion/util/api_util.h"
#include "ketrion_generated/model/home_timeline_home.h"
#include "ketrion_generated/model/home_timeline_response_data.h"
#include "ketrion_generated/model/timeline.h"
#include "ketrion_generated/model/timeline_response.h"
#include "platform/logging/logger.h"
#include "plovix/api/twitter/handle_tweets.h"
#include "plovix/components/timeline/model/timeline_state.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <malloc.h>

namespace {

namespace kg = ketrion_generated;

// The captured page's 20 tweet entries five times over, then its cursors,
// as one compact home timeline answer.
const std::string& homePage() {
  // Built on the first call and kept for the whole run, so each benchmark works on the same bytes
  // and none pays for making them inside its loop. Without captured instructions the body stays
  // empty, which the benchmarks answer by skipping with an error.
  static const std::string body = [] {
    auto instructions = plovix_test::capturedInstructions();
    if (!instructions) return std::string();
    const auto list = kg::parseJson(*instructions);
    kg::JsonValue::Array tweets, cursors;
    for (const auto& ins : list.items()) {
      const auto* entries = ins.find("entries");
      if (!entries) continue;
      for (const auto& e : entries->items())
        (e.find("entryId")->asString().rfind("cursor-", 0) == 0 ? cursors : tweets).push_back(e);
    }
    kg::JsonValue::Array all;
    // Whole rounds over the tweets until 100 are held: 20 tweets take five rounds, 30 would stop
    // ten into the fourth. The empty test matters, since with no tweets the size would never grow
    // and the loop would not end.
    for (int round = 0; all.size() < 100 && !tweets.empty(); ++round)
      for (const auto& e : tweets)
        if (all.size() < 100) all.push_back(e);
    for (auto& c : cursors) all.push_back(c);
    const auto add = kg::JsonValue::object(
        {{"type", "TimelineAddEntries"}, {"entries", kg::JsonValue::array(std::move(all))}});
    return plovix_test::wrap("HomeTimeline", kg::JsonValue::array({add}).toJson());
  }();
  return body;
}

// Read, flatten and post-process one answer into the state the view shows.
plovix::TimelineState pageToState(const std::string& bytes) {
  // The steps run in the order of the data: bytes to answer, answer to entries, and from the same
  // entries both the tweets and the cursors.
  const auto answer = kg::TimelineResponse::fromJson(bytes);
  const auto entries =
      ketrion::instructionToEntry(answer->data()->home()->homeTimelineUrt()->instructions());
  const auto items = ketrion::tweetEntriesConverter(entries);
  const auto cursor = ketrion::entriesCursor(entries);
  plovix::HandleTweetsInput input;
  for (const auto& item : *items) input.tweets.append(item);
  input.muteKeywords = {""};
  plovix::TimelineData data;
  data.tweets = plovix::isolateHandleTweets(std::move(input));
  // A page without this cursor leaves a null string in the state; the pointer is tested before its
  // value is read.
  data.topCursor = cursor->top() ? QString::fromStdString(cursor->top()->value()) : QString();
  data.bottomCursor =
      cursor->bottom() ? QString::fromStdString(cursor->bottom()->value()) : QString();
  return plovix::TimelineState::data(std::move(data));
}

// The lower bound that the full path is measured against: the same page, parsed by simdjson and
// then dropped.
void BM_BareParse(benchmark::State& state) {
  const auto& bytes = homePage();
  if (bytes.empty()) return state.SkipWithError("no captured answers");
  simdjson::dom::parser parser;
  // simdjson reads a little past the end of its input, so the bytes are copied once into a padded
  // buffer, outside the timed loop.
  const simdjson::padded_string padded(bytes);
  for (auto _ : state) benchmark::DoNotOptimize(parser.parse(padded).error());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_BareParse);

// Times the whole path and also reports it as a multiple of a bare parse taken in the same call,
// so the ratio compares two figures from one machine state.
void BM_PageToState(benchmark::State& state) {
  const auto& bytes = homePage();
  if (bytes.empty()) return state.SkipWithError("no captured answers");
  // Console logging would be timed along with the work, so it is off during the loop and put back
  // on after it.
  platform::Logger::setConsoleOutput(false);
  int tweets = 0;
  // A clock of its own beside the library's, because the ratio needs the seconds per page inside
  // this function.
  const auto began = std::chrono::steady_clock::now();
  for (auto _ : state) {
    auto s = pageToState(bytes);
    tweets = static_cast<int>(s.tweets().size());
    benchmark::DoNotOptimize(s);
  }
  // Mean seconds per page: 2 s over 400 iterations give 0.005.
  const double perPage =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() /
      static_cast<double>(state.iterations());
  platform::Logger::setConsoleOutput(true);
  state.counters["tweets"] = tweets;
  // The same bytes through the bare parse, for the ratio.
  simdjson::dom::parser parser;
  // The loop above has ended, so this copy and the parses after it don't count towards the
  // library's time.
  const simdjson::padded_string padded(bytes);
  const auto start = std::chrono::steady_clock::now();
  constexpr int kParses = 200;
  for (int i = 0; i < kParses; ++i) benchmark::DoNotOptimize(parser.parse(padded).error());
  const double bare =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kParses;
  // With 0.005 s per page and 0.001 s per bare parse the counter shows 5.
  state.counters["x_bare_parse"] = perPage / bare;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PageToState);

// 50 pages of 100 distinct tweets (each page read anew) in one state.
void BM_StateOf5000Tweets(benchmark::State& state) {
  const auto& bytes = homePage();
  if (bytes.empty()) return state.SkipWithError("no captured answers");
  platform::Logger::setConsoleOutput(false);
  double megabytes = 0;
  for (auto _ : state) {
    // Heap bytes in use before anything is built. The second reading is taken while the state is
    // still alive, so the difference is what it holds on to, not what reading used in passing.
    const size_t before = mallinfo2().uordblks;
    plovix::TimelineData all;
    // Each page's own state dies at the end of its append; only the tweets stay. Reading the bytes
    // again for each page gives every page tweets of its own, where appending one page 50 times
    // could share them.
    for (int page = 0; page < 50; ++page) all.tweets.append(pageToState(bytes).tweets());
    auto s = plovix::TimelineState::data(std::move(all));
    megabytes = static_cast<double>(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
    // Counted from the finished state, so tweets dropped in post-processing would show here as
    // fewer than 5,000.
    state.counters["tweets"] = static_cast<double>(s.tweets().size());
    benchmark::DoNotOptimize(s);
  }
  platform::Logger::setConsoleOutput(true);
  state.counters["MiB"] = megabytes;
}
// One iteration reads 50 pages, so the count is fixed at two; the memory figure kept is that of
// the last.
BENCHMARK(BM_StateOf5000Tweets)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
