// Fills a data folder of the program with a large kept set (see kept_set.h):
// 30,000 kept bookmarks, 5,700 of them holding "often", each picture served
// by the bench service at PICTURE_BASE. The hits' pictures are of the
// marker colour, so a probe sees the first hits of a search on the screen. Not a test: run by
// bench/user_figures.sh before the program.
//   bench_kept_fill DATA_FOLDER FIXTURES PICTURE_BASE [COUNT]

#include "kept_set.h"
#include "platform/async/clock.h"
#include "plovix/db/local_database.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_kept_fill DATA_FOLDER FIXTURES PICTURE_BASE [COUNT]\n");
    return 2;
  }
  const int count = argc > 4 ? std::atoi(argv[4]) : 30000;
  platform::VirtualClock clock;
  double wholeKb = 0;
  const auto templates =
      plovix_bench::capturedKept(QString::fromLocal8Bit(argv[2]), clock, &wholeKb);
  if (templates.empty()) {
    std::fprintf(stderr, "no captured tweets in %s\n", argv[2]);
    return 1;
  }
  const auto all = plovix_bench::keptSet(templates, count, QString::fromLocal8Bit(argv[3]), true);
  qint64 bytes = 0;
  int hits = 0;
  for (int i = 0; i < count; ++i) {
    bytes += all[static_cast<size_t>(i)].json.value_or(QString()).toUtf8().size();
    hits += plovix_bench::isKeptHit(i) ? 1 : 0;
  }
  try {
    // Past the program's size cap: it reads what is there all the same.
    auto database = plovix::LocalDatabase::open(QString::fromLocal8Bit(argv[1]), 4ll << 30);
    plovix::keepRecords(database->bookMarks(), all);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot fill %s: %s\n", argv[1], e.what());
    return 1;
  }
  // The stored size beside that of the whole form the tweets would take
  // (the form every kept tweet once took).
  std::printf("kept %d hits %d templates %zu json_kb_each %.1f whole_form_kb_each %.1f\n", count,
              hits, templates.size(), static_cast<double>(bytes) / count / 1024, wholeKb);
  return 0;
}
