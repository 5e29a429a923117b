// Speed of the web API records: media records read and written, and each
// captured answer read into its response record beside simdjson's bare parse
// of the same compact bytes. Run by hand from a Release build, for example
// build/bench/ketrion_generated/bench_records --benchmark_repetitions=5

#include "ketrion_generated/models.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

using namespace ketrion_generated;

namespace {

// Adjacent raw strings are joined by the compiler into one JSON object, so a piece must end
// exactly where the next goes on, commas included.
const char kMedia[] =
    R"({"display_url":"pic.example.com/abc","expanded_url":"https://example.com/u/status/1/video/1",)"
    R"("ext_media_availability":{"status":"Available","reason":null},"id_str":"1700000000000000009",)"
    R"("indices":[40,63],"mediaStats":{"view_count":123456},"media_key":"7_1700000000000000009",)"
    R"("media_url_https":"https://img.example.com/thumb/1.jpg",)"
    R"("original_info":{"focus_rects":[],"height":720,"width":1280},)"
    R"("sizes":{"large":{"h":720,"resize":"fit","w":1280},"medium":{"h":675,"resize":"fit","w":1200},)"
    R"("small":{"h":383,"resize":"fit","w":680},"thumb":{"h":150,"resize":"crop","w":150}},)"
    R"("type":"video","url":"https://t.co/abc",)"
    R"("video_info":{"aspect_ratio":[16,9],"duration_millis":30033,"variants":[)"
    R"({"content_type":"application/x-mpegURL","url":"https://video.example.com/pl/1.m3u8?tag=12"},)"
    R"({"bitrate":256000,"content_type":"video/mp4","url":"https://video.example.com/vid/480x270/1.mp4?tag=12"},)"
    R"({"bitrate":832000,"content_type":"video/mp4","url":"https://video.example.com/vid/640x360/1.mp4?tag=12"},)"
    R"({"bitrate":2176000,"content_type":"video/mp4","url":"https://video.example.com/vid/1280x720/1.mp4?tag=12"}]}})";

void mediaRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Media::fromJson(kMedia));
  // The minus one leaves out the string's terminating null, which is not part of the JSON.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(sizeof kMedia - 1));
}
BENCHMARK(mediaRead);

void mediaWrite(benchmark::State& state) {
  // Read once before the loop, so only the writing is timed.
  auto media = Media::fromJson(kMedia);
  for (auto _ : state) benchmark::DoNotOptimize(media->toJson());
}
BENCHMARK(mediaWrite);

void mediaEqualsAndHash(benchmark::State& state) {
  auto a = Media::fromJson(kMedia);
  // A second read of the same text, so that the comparison works on two separate objects and not
  // on one compared with itself. The reported time is that of one comparison and one hash
  // together.
  auto b = Media::fromJson(kMedia);
  for (auto _ : state) {
    benchmark::DoNotOptimize(*a == *b);
    benchmark::DoNotOptimize(a->hashCode());
  }
}
BENCHMARK(mediaEqualsAndHash);

// The captured files are indented; the service sends compact JSON.
std::string compactFixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(PLOVIX_FIXTURES_DIR) / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string raw = text.str();
  // Minifying only takes characters away, so a buffer of the input's size is large enough; it is
  // cut to the written length afterwards.
  std::string out(raw.size(), '\0');
  size_t length = 0;
  // A file that cannot be opened leaves raw empty, and a non-zero result from minify is an error.
  // Both end as an empty string, on which registerAnswer registers nothing.
  if (raw.empty() || simdjson::minify(raw.data(), raw.size(), out.data(), length)) return {};
  out.resize(length);
  return out;
}

// Registers four benchmarks for one answer, R being the record type its file holds. Their names
// are a fixed prefix plus the file name, and main puts the table together by those names, so a
// prefix changed here must be changed there too. The lambdas capture copies because they run only
// after this function has returned.
template <class R>
void registerAnswer(const std::string& file) {
  std::string json = compactFixture(file);
  if (json.empty()) return;
  const auto bytes = static_cast<int64_t>(json.size());
  benchmark::RegisterBenchmark(("bareParse/" + file).c_str(),
                               [json, bytes](benchmark::State& state) {
                                 simdjson::dom::parser parser;
                                 for (auto _ : state) {
                                   simdjson::dom::element root;
                                   if (parser.parse(json).get(root))
                                     state.SkipWithError("parse failed");
                                   benchmark::DoNotOptimize(root);
                                 }
                                 state.SetBytesProcessed(state.iterations() * bytes);
                               });
  // The read alone: the record is freed outside the timing, as a client
  // frees an answer only after it is done with it.
  benchmark::RegisterBenchmark(("recordRead/" + file).c_str(),
                               [json, bytes](benchmark::State& state) {
                                 for (auto _ : state) {
                                   auto record = R::fromJson(json);
                                   benchmark::DoNotOptimize(record);
                                   state.PauseTiming();
                                   // The explicit reset has to stand between the pause and the
                                   // resume: left to the end of the loop body, the record would be
                                   // freed after the clock had started again.
                                   record.reset();
                                   state.ResumeTiming();
                                 }
                                 state.SetBytesProcessed(state.iterations() * bytes);
                               });
  benchmark::RegisterBenchmark(("recordReadAndFree/" + file).c_str(),
                               [json, bytes](benchmark::State& state) {
                                 // The temporary record dies at the end of this statement, inside
                                 // the timing, which is the difference from recordRead.
                                 for (auto _ : state) benchmark::DoNotOptimize(R::fromJson(json));
                                 state.SetBytesProcessed(state.iterations() * bytes);
                               });
  // The same records as the tables write them: what today's keys cost over
  // the tables' own keys.
  std::string written = R::fromJson(json)->toJson();
  benchmark::RegisterBenchmark(("recordReadAsWritten/" + file).c_str(),
                               [written](benchmark::State& state) {
                                 for (auto _ : state)
                                   benchmark::DoNotOptimize(R::fromJson(written));
                               });
}

// Keeps each run's CPU time (steadier than wall time on a busy machine) so
// that main can print read/bare-parse speed ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // CPU time per iteration by benchmark name. No benchmark here sets a time unit, so the values
  // are in the library's default, nanoseconds.
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    // With --benchmark_repetitions the median stands in for the single runs.
    for (auto& run : runs) {
      // A failed run leaves no entry, and main then prints no row for an answer that lacks one of
      // its times.
      if (run.error_occurred) continue;
      // Repetitions share one run name, so each overwrites the one before. The median, which the
      // library reports after the single runs, overwrites the last of them under the same name.
      if (run.run_type == Run::RT_Iteration) times[run.run_name.str()] = run.GetAdjustedCPUTime();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        times[run.run_name.str()] = run.GetAdjustedCPUTime();
    }
    // The base class still prints the usual console lines; without this call only main's table
    // would appear.
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Registration has to come before RunSpecifiedBenchmarks, which runs only what is registered by
  // then.
  registerAnswer<SearchTimelineResponse>("raw_search.json");
  registerAnswer<UserTweetsResponse>("raw_user_tweets.json");
  registerAnswer<TweetDetailResponse>("raw_tweet_details.json");
  registerAnswer<TweetDetailResponse>("manual_tweet_with_video_1.json");
  registerAnswer<FollowResponse>("raw_followers.json");
  registerAnswer<UserResponse>("raw_user_by_login.json");
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the flags it knows, so whatever is left is a mistyped or
  // foreign argument, and the program ends with 1 before anything is timed.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // The goal: a record read at no less than a quarter of the bare parse's speed.
  std::printf("\n%-32s %11s %11s %7s %14s %7s %14s\n", "answer", "bare parse", "read", "ratio",
              "read and free", "ratio", "as written");
  for (auto& [name, bareTime] : reporter.times) {
    // Each bare parse starts one row; the other names, the media benchmarks among them, are passed
    // over here. The search from position 0 tests for a prefix only.
    if (name.rfind("bareParse/", 0) != 0) continue;
    // The prefix "bareParse/" is 10 characters long, so "bareParse/raw_search.json" leaves
    // "raw_search.json", the key shared with the other three benchmarks.
    std::string file = name.substr(10);
    auto read = reporter.times.find("recordRead/" + file);
    auto readAndFree = reporter.times.find("recordReadAndFree/" + file);
    auto asWritten = reporter.times.find("recordReadAsWritten/" + file);
    // A benchmark filter can leave some of the four unrun; such an answer gets no row.
    if (read == reporter.times.end() || readAndFree == reporter.times.end() ||
        asWritten == reporter.times.end())
      continue;
    // Bare time over read time is the read's speed as a share of the bare parse's. With 200 us
    // bare, a read of 500 us gives 0.4 and meets the goal, while one of 1000 us gives 0.2 and is
    // marked. Exactly 0.25 still passes.
    double ratio = bareTime / read->second;
    double ratioWithFree = bareTime / readAndFree->second;
    // Dividing by 1e3 turns nanoseconds into microseconds. The mark at the end of the row looks at
    // the read alone, not at the ratio that includes freeing.
    std::printf("%-32s %8.1f us %8.1f us %7.3f %11.1f us %7.3f %11.1f us %s\n", file.c_str(),
                bareTime / 1e3, read->second / 1e3, ratio, readAndFree->second / 1e3, ratioWithFree,
                asWritten->second / 1e3, ratio >= 0.25 ? "" : "below goal");
  }
  return 0;
}
