// A page of tweet texts built to hurt text layout (thousands of direction
// overrides, joiners and stacked combining marks), loaded into a list and
// scrolled to its end. Measured: the longest stall of the UI thread, seen
// by an event-loop probe (a zero-interval timer that notes the gap between
// its ticks), and the whole time the page takes.

#include "plovix/components/widgets/twitter_text.h"
#include "qel/widgets/lazy_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kItems = 60;

// A tweet whose text holds long runs of what layout finds hardest: direction
// overrides, zero-width joiners and combining marks stacked on one letter,
// a third of `controls` each, around ordinary words of two directions.
QString hostileText(int index, int controls) {
  QString text = QStringLiteral("tweet %1 #tag @someone ").arg(index);
  const int third = controls / 3;
  text += QStringLiteral("word ") + QString(third, QChar(0x202E)) + QStringLiteral("overridden ");
  text += QStringLiteral("a");
  for (int k = 0; k < third; ++k) text += QChar(0x0300 + k % 0x70);
  text += QStringLiteral(" joined") + QString(third, QChar(0x200D)) +
          QStringLiteral(" \u05E9\u05DC\u05D5\u05DD and some words after it");
  return text;
}

// The longest gap between two turns of the event loop while `work` runs its
// steps, each step posted as its own event.
class StallProbe {
 public:
  StallProbe() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
  }
  void start() {
    clock_.start();
    last_ = 0;
    longest_ = 0;
    timer_.start();
  }
  double stop() {
    timer_.stop();
    return longest_ / 1e6;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

// Loads the texts into a list and scrolls to its end, a viewport a step;
// the longest stall of the UI thread on the way, in milliseconds.
double scrollThrough(const QList<QString>& texts) {
  auto list = std::make_unique<qel::LazyList>();
  list->resize(600, 900);
  list->setItemSpacing(8);
  list->setBuilder([&texts](int i) {
    plovix::TwitterTextOptions o;
    o.text = texts.value(i);
    return new plovix::TwitterText(o);
  });
  StallProbe probe;
  probe.start();
  bool done = false;
  // Load, then scroll down a viewport at a time, each step one event.
  std::function<void()> step = [&] {
    auto* bar = list->verticalScrollBar();
    if (bar->value() >= bar->maximum() && bar->maximum() > 0) {
      done = true;
      return;
    }
    bar->setValue(bar->value() + 900);
    QTimer::singleShot(0, step);
  };
  QTimer::singleShot(0, [&] {
    list->setItemCount(static_cast<int>(texts.size()));
    list->show();
    QTimer::singleShot(0, step);
  });
  while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double worst = probe.stop();
  list.reset();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return worst;
}

void BM_HostileTextPage(benchmark::State& state) {
  const int controls = static_cast<int>(state.range(0));
  QList<QString> texts;
  for (int i = 0; i < kItems; ++i) texts << hostileText(i, controls);
  double worst = 0;
  for (auto _ : state) worst = std::max(worst, scrollThrough(texts));
  state.counters["longest_stall_ms"] = worst;
}
BENCHMARK(BM_HostileTextPage)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// One tweet of a huge text (the argument in millions of characters: an
// answer well under the size cap) among ordinary ones.
void BM_HugeTweetText(benchmark::State& state) {
  QList<QString> texts;
  for (int i = 0; i < 10; ++i) texts << hostileText(i, 0);
  QString huge;
  const QString words = QStringLiteral("many words of a very long tweet ");
  const qsizetype size = state.range(0) * 1'000'000;
  huge.reserve(size);
  while (huge.size() < size) huge += words;
  texts.insert(1, huge);
  double worst = 0;
  for (auto _ : state) worst = std::max(worst, scrollThrough(texts));
  state.counters["longest_stall_ms"] = worst;
}
BENCHMARK(BM_HugeTweetText)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);

// Tweets each holding the argument's number of joined family emoji, the
// sequences that cost a colour picture and a font look-up each.
void BM_EmojiSequences(benchmark::State& state) {
  const QString family =
      QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 ");
  QString emoji;
  for (int64_t i = 0; i < state.range(0); ++i) emoji += family;
  QList<QString> texts;
  for (int i = 0; i < 10; ++i) texts << QStringLiteral("tweet %1 ").arg(i) + emoji;
  double worst = 0;
  for (auto _ : state) worst = std::max(worst, scrollThrough(texts));
  state.counters["longest_stall_ms"] = worst;
}
BENCHMARK(BM_EmojiSequences)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
