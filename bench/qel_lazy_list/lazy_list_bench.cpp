// A page of 18 items appended to a list of 1,000 read to its end, as the
// timeline does when the next page lands: the time until it is laid out
// and how many items had to be built again for it.

#include "qel/widgets/lazy_list.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kItems = 1000;
constexpr int kPage = 18;

// A card-like item: wrapped text measured for the list's width.
QWidget* card(int index, int& built) {
  ++built;
  auto* label =
      new QLabel(QStringLiteral("Tweet %1: ").arg(index) +
                 QStringLiteral("words of a tweet that wrap over a few lines ").repeated(5));
  label->setWordWrap(true);
  label->setMargin(12);
  return label;
}

void settle() {
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_AppendPageAtTheEnd(benchmark::State& state) {
  int built = 0;
  auto list = std::make_unique<qel::LazyList>();
  list->resize(600, 900);
  list->setItemSpacing(8);
  list->setBuilder([&built](int i) { return card(i, built); });
  list->setItemCount(kItems);
  list->show();
  list->layoutNow();
  list->scrollToIndex(kItems - 1);
  list->layoutNow();
  settle();
  int rebuilt = 0;
  for (auto _ : state) {
    const int before = built;
    list->insertItems(kItems, kPage);
    list->layoutNow();
    settle();
    rebuilt = built - before;
    state.PauseTiming();
    list->removeItems(kItems, kPage);
    list->scrollToIndex(kItems - 1);
    list->layoutNow();
    settle();
    state.ResumeTiming();
  }
  state.counters["items_built"] = rebuilt;
}
BENCHMARK(BM_AppendPageAtTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
