// The heap a tweet's provider costs while it is kept alive after its card
// left the screen: a family member keyed by the tweet's id, cached for 300 s,
// watching the four app-wide providers a tweet is built anew on (each, or
// one that watches them), and its notifier.

#include "platform/async/clock.h"
#include "platform/logging/logger.h"
#include "platform/state/family.h"

#include <QCoreApplication>
#include <QString>
#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <optional>
#include <vector>

namespace {

namespace ps = platform::state;

class Settings : public ps::StateNotifier<int> {
 public:
  Settings() : StateNotifier(0) {}
};

class ItemNotifier : public ps::StateNotifier<std::optional<QString>> {
 public:
  ItemNotifier(ps::Ref ref, std::shared_ptr<Settings> settings)
      : StateNotifier(std::nullopt), ref_(std::move(ref)), settings_(std::move(settings)) {}

 private:
  ps::Ref ref_;
  std::shared_ptr<Settings> settings_;
};

const ps::Provider<int> session([](const ps::Ref&) { return 1; });
const ps::StateNotifierProvider<Settings> settings([](const ps::Ref&) {
  return std::make_shared<Settings>();
});
const ps::Provider<QString> messages([](const ps::Ref&) { return QStringLiteral("messages"); });
const ps::StateProvider<int> preferences([](const ps::Ref&) { return 0; });

const ps::Family<ps::StateNotifierProvider<ItemNotifier>, QString> items(
    [](const ps::Ref& ref, const QString&) {
      ref.cacheFor(std::chrono::seconds(300));
      ref.watch(session);
      auto s = ref.watch(settings.notifier());
      ref.watch(messages);
      ref.watch(preferences);
      return std::make_shared<ItemNotifier>(ref, std::move(s));
    },
    {QString(), true});

// The same four watched once by one provider that every item watches.
struct Surroundings {};
const ps::Provider<Surroundings> surroundings(
    [](const ps::Ref& ref) {
      ref.watch(session);
      ref.watch(settings.notifier());
      ref.watch(messages);
      ref.watch(preferences);
      return Surroundings{};
    },
    {QString(), true});
const ps::Family<ps::StateNotifierProvider<ItemNotifier>, QString> gatheredItems(
    [](const ps::Ref& ref, const QString&) {
      ref.cacheFor(std::chrono::seconds(300));
      ref.watch(surroundings);
      return std::make_shared<ItemNotifier>(ref, ref.read(settings.notifier()));
    },
    {QString(), true});

// Each item is read and watched for a while (its card on screen), then let
// go. Every round has ids of its own, as every tweet is another: a family
// entry left by an earlier round is never reused.
// Arg 1: 0 each item watches the four, 1 it watches one that watches them.
void BM_KeptProviders(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const auto& family = state.range(1) ? gatheredItems : items;
  double perItem = 0;
  long long round = 0;
  for (auto _ : state) {
    platform::VirtualClock clock;
    ps::ProviderContainer container({{}, {}, &clock});
    (void)container.read(session);  // the app-wide ones exist before
    std::vector<QString> ids;
    ids.reserve(count);
    for (int i = 0; i < count; ++i)
      ids.push_back(QString::number(1800000000000000000LL + round * count + i));
    ++round;
    malloc_trim(0);
    // Long lists (the dependents of a provider every item watches) are
    // blocks of their own beyond the heap: counted too.
    const auto used = [] {
      const auto m = mallinfo2();
      return m.uordblks + m.hblkhd;
    };
    const size_t before = used();
    for (const auto& id : ids) {
      auto sub = container.listen(*family(id), [](const std::optional<QString>&) {});
      sub.close();
    }
    perItem = static_cast<double>(used() - before) / count;
    clock.advance(std::chrono::seconds(301));
  }
  state.counters["bytes_per_item"] = perItem;
}
BENCHMARK(BM_KeptProviders)
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Iterations(1)  // one round per family: none left over from a round before
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  platform::Logger::setConsoleOutput(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
