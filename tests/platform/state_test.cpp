/*
 * Exercises providers, the containers that build and hold their values, and the notifiers whose
 * sets drive rebuilds. Reading or listening makes a container build an instance; watching another
 * provider during the build ties the two, so that a later change, invalidation or drop travels
 * from source to dependent. Time comes from a virtual clock that the tests advance by hand, so
 * sleeps and keep-alives end at exact moments without real waiting. An auto-dispose value that was
 * read without a listener is released by the Qt event loop, which the tests turn with
 * processEvents.
 */
#include "platform/async/run_task.h"
#include "platform/logging/logger.h"
#include "platform/state/family.h"
#include "platform/state/provider_logger.h"
#include "platform/state/provider_scope.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace platform::state;
using platform::VirtualClock;

// A notifier that counts what happens to it.
class CounterNotifier : public StateNotifier<int> {
 public:
  explicit CounterNotifier(int start, std::vector<QString>* events)
      : StateNotifier(start), events_(events) {}
  void set(int v) { setState(v); }
  // Work that finishes after a wait on the clock; its result may come late.
  // Nothing keeps the notifier alive meanwhile: the ticket says whether it
  // is still there.
  QCoro::Task<void> loadLater(platform::Clock& clock, int v) {
    // Taken before the wait, while the notifier is still there. It lives in the coroutine's own
    // frame, so it can be asked after the notifier is gone, when no member may be touched.
    auto alive = ticket();
    co_await clock.sleep(1s);
    if (!alive) co_return;
    setState(v);
  }
  void dispose() override {
    events_->push_back("notifier disposed");
    StateNotifier::dispose();
  }

 private:
  std::vector<QString>* events_;
};

// The clock and the event list belong to the fixture, so they outlive the containers, which are
// locals of the test bodies and may still use both while they are torn down.
struct Fixture : ::testing::Test {
  VirtualClock clock;
  std::vector<QString> events;
  ContainerOptions options() { return {{}, {}, &clock}; }
};

using ProviderState = Fixture;

TEST_F(ProviderState, AutoDisposeFollowsTheLastListener) {
  int builds = 0;
  // The true after the name turns on auto-dispose: the instance goes when its last listener does.
  // Without it a value that was read stays, as unrelated does in the drop test.
  Provider<int> value(
      [&](const Ref& ref) {
        ++builds;
        ref.onDispose([&] { events.push_back("disposed"); });
        return 42;
      },
      {"value", true});
  ProviderContainer container(options());

  auto first = container.listen(value, [](const int&) {});
  auto second = container.listen(value, [](const int&) {});
  EXPECT_EQ(builds, 1);
  first.close();
  EXPECT_TRUE(container.exists(value));
  second.close();
  EXPECT_FALSE(container.exists(value));
  EXPECT_EQ(events, std::vector<QString>{"disposed"});

  // A read nobody listens to is let go once the loop turns.
  EXPECT_EQ(container.read(value), 42);
  // The release is put off to the event loop, so a listen made right after this read would still
  // find the same instance.
  EXPECT_TRUE(container.exists(value));
  QCoreApplication::processEvents();
  EXPECT_FALSE(container.exists(value));
  EXPECT_EQ(builds, 2);
}

TEST_F(ProviderState, CacheForKeepsAliveForTheDurationOnly) {
  Provider<int> cached(
      [&](const Ref& ref) {
        ref.cacheFor(300s);
        ref.onDispose([&] { events.push_back("disposed"); });
        return 1;
      },
      {"cached", true});
  ProviderContainer container(options());

  // Nobody watches: alive for 300 s from the build, then released.
  container.read(cached);
  QCoreApplication::processEvents();
  clock.advance(299s);
  EXPECT_TRUE(container.exists(cached));
  clock.advance(1s);
  EXPECT_FALSE(container.exists(cached));

  // Still watched when the time is up: released when the last watcher leaves.
  auto sub = container.listen(cached, [](const int&) {});
  clock.advance(301s);
  EXPECT_TRUE(container.exists(cached));
  sub.close();
  // The 300 s of this second build ended under the listener, so closing releases at once, with no
  // further wait or loop turn.
  EXPECT_FALSE(container.exists(cached));
}

TEST_F(ProviderState, RebuildCancelsThePendingCacheTimer) {
  StateProvider<int> source([](const Ref&) { return 0; });
  Provider<int> cached(
      [&](const Ref& ref) {
        const int v = ref.watch(source);
        ref.cacheFor(100s);
        return v;
      },
      {"cached", true});
  ProviderContainer container(options());
  auto keepSource = container.listen(source, [](const int&) {});
  auto sub = container.listen(cached, [](const int&) {});
  EXPECT_EQ(clock.pendingTimers(), 1u);
  clock.advance(60s);
  container.read(source.notifier())
      ->setState(1);  // rebuilds: the old timer goes, a new 100 s one starts
  EXPECT_EQ(clock.pendingTimers(), 1u);
  sub.close();
  // A first timer left running would be due at 100 s, inside this stretch from 60 to 159 s.
  clock.advance(99s);  // 159 s after the first build, 99 s after the rebuild
  EXPECT_TRUE(container.exists(cached));
  clock.advance(1s);
  EXPECT_FALSE(container.exists(cached));
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

// Keep-alives of one container share a queue: a shorter one asked later
// still ends first, and one of a dropped provider ends nothing anew.
TEST_F(ProviderState, KeepAlivesOfDifferentDurationsEndEachOnTime) {
  Provider<int> longer(
      [](const Ref& ref) {
        ref.cacheFor(300s);
        return 1;
      },
      {"longer", true});
  Provider<int> shorter(
      [](const Ref& ref) {
        ref.cacheFor(100s);
        return 2;
      },
      {"shorter", true});
  Provider<int> dropped(
      [](const Ref& ref) {
        ref.cacheFor(50s);
        return 3;
      },
      {"dropped", true});
  ProviderContainer container(options());

  // Due times on the clock: longer at 300 s; shorter, read at 10 s, at 110 s; dropped, also read
  // at 10 s, at 60 s. The last is dropped before its time, so passing 60 s changes nothing.
  container.read(longer);
  clock.advance(10s);
  container.read(shorter);
  container.read(dropped);
  container.drop(dropped);
  EXPECT_FALSE(container.exists(dropped));
  QCoreApplication::processEvents();

  clock.advance(99s);  // 109 s
  EXPECT_TRUE(container.exists(shorter));
  clock.advance(1s);
  EXPECT_FALSE(container.exists(shorter));
  EXPECT_TRUE(container.exists(longer));
  EXPECT_FALSE(container.exists(dropped));

  // Read anew, the dropped one keeps its own full duration.
  container.read(dropped);
  clock.advance(49s);  // 159 s
  EXPECT_TRUE(container.exists(dropped));
  clock.advance(1s);
  EXPECT_FALSE(container.exists(dropped));

  clock.advance(139s);  // 299 s
  EXPECT_TRUE(container.exists(longer));
  clock.advance(1s);
  EXPECT_FALSE(container.exists(longer));
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(ProviderState, WatchRebuildsAndDisposesTheOldValue) {
  StateProvider<QString> name([](const Ref&) { return QString("a"); }, {"name"});
  StateNotifierProvider<CounterNotifier> counter([&](const Ref& ref) {
    return std::make_shared<CounterNotifier>(ref.watch(name).size(), &events);
  });
  Provider<QString> greeting([&](const Ref& ref) { return "hello " + ref.watch(name); });
  ProviderContainer container(options());

  std::vector<QString> heard;
  auto sub = container.listen(greeting, [&](const QString& v) { heard.push_back(v); });
  // Holding the old notifier keeps its address from being reused, which would make the comparison
  // below meaningless, and lets mounted() be asked after the rebuild.
  auto notifierBefore = container.read(counter.notifier());
  auto keepCounter = container.listen(counter, [](const int&) {});

  container.read(name.notifier())->setState("bob");
  EXPECT_EQ(heard, std::vector<QString>{"hello bob"});
  EXPECT_EQ(container.read(counter), 3);
  EXPECT_NE(container.read(counter.notifier()), notifierBefore);
  EXPECT_EQ(events, std::vector<QString>{"notifier disposed"});
  EXPECT_FALSE(notifierBefore->mounted());
}

TEST_F(ProviderState, StateNotifierNotifiesOnEverySetAndDropsLateResults) {
  StateNotifierProvider<CounterNotifier> counter(
      [&](const Ref&) { return std::make_shared<CounterNotifier>(0, &events); }, {"counter", true});
  ProviderContainer container(options());
  std::vector<int> heard;
  auto sub = container.listen(counter, [&](const int& v) { heard.push_back(v); });
  auto notifier = container.read(counter.notifier());
  notifier->set(5);
  // An equal value is still a set and is heard again; it isn't filtered out by comparing old and
  // new state.
  notifier->set(5);
  EXPECT_EQ(heard, (std::vector<int>{5, 5}));

  // Work that outlives its provider: nothing keeps the notifier for it, and
  // the late result reaches nobody.
  auto task = notifier->loadLater(clock, 9);
  const std::weak_ptr<CounterNotifier> gone = notifier;
  // Both this pointer and the provider's own have to go before the notifier can die; the weak
  // pointer then shows that it was destroyed and not merely disposed.
  notifier.reset();
  sub.close();
  EXPECT_FALSE(container.exists(counter));
  EXPECT_TRUE(gone.expired());
  clock.advance(1s);
  platform::runTask(std::move(task));
  EXPECT_EQ(heard, (std::vector<int>{5, 5}));
}

TEST_F(ProviderState, AListenerRemovedDuringANotificationIsNotCalled) {
  // A view torn down by an earlier listener must not hear the same set.
  auto notifier = std::make_shared<CounterNotifier>(0, &events);
  std::vector<QString> heard;
  int second = -1;
  notifier->addListener([&](const int&) {
    heard.push_back("first");
    notifier->removeListener(second);
  });
  second = notifier->addListener([&](const int&) { heard.push_back("second"); });
  // Both listeners are registered when the set begins. Calling from a list copied at the start
  // would still reach the second one.
  notifier->set(1);
  EXPECT_EQ(heard, std::vector<QString>{"first"});
}

// The element holding a notifier hears it first; a second provider handing
// out the same notifier hears it too, as does a listener added on the way.
TEST_F(ProviderState, EveryProviderOfASharedNotifierHearsItsSets) {
  auto shared = std::make_shared<CounterNotifier>(0, &events);
  StateNotifierProvider<CounterNotifier> first([&](const Ref&) { return shared; });
  StateNotifierProvider<CounterNotifier> second([&](const Ref&) { return shared; });
  ProviderContainer container(options());

  std::vector<QString> heard;
  auto a = container.listen(first, [&](const int& v) {
    heard.push_back("first " + QString::number(v));
    // The listener joins while 1 is being told and first hears 2. The test for 1 keeps a further
    // copy from being added at the next set.
    if (v == 1) shared->addListener([&](const int&) { heard.push_back("added"); });
  });
  auto b = container.listen(second,
                            [&](const int& v) { heard.push_back("second " + QString::number(v)); });
  shared->set(1);
  EXPECT_EQ(heard, (std::vector<QString>{"first 1", "second 1"}));
  shared->set(2);
  EXPECT_EQ(heard, (std::vector<QString>{"first 1", "second 1", "first 2", "second 2", "added"}));
}

TEST_F(ProviderState, FamilyKeysByValue) {
  int builds = 0;
  Family<Provider<QString>, QString> userName(
      [&](const Ref&, const QString& id) {
        ++builds;
        return "user " + id;
      },
      {"userName", true});
  ProviderContainer container(options());
  auto a = userName(QString("1"));
  auto b = userName(QString("1"));
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), userName(QString("2")).get());

  auto s1 = container.listen(*userName("1"), [](const QString&) {});
  // QString::number makes a separate string with equal text, so the match is by value and not by
  // shared data.
  auto s2 = container.listen(*userName(QString::number(1)), [](const QString&) {});
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(container.read(*userName("2")), "user 2");
  EXPECT_EQ(builds, 2);
}

// A family key that counts its live copies.
struct CountedKey {
  static inline int alive = 0;
  int id;
  explicit CountedKey(int i) : id(i) { ++alive; }
  // Declaring a copy constructor leaves the class without a move constructor, so a move counts as
  // a copy and alive stays exact.
  CountedKey(const CountedKey& other) : id(other.id) { ++alive; }
  CountedKey& operator=(const CountedKey&) = default;
  ~CountedKey() { --alive; }
  bool operator==(const CountedKey& other) const { return id == other.id; }
};
struct CountedKeyHash {
  size_t operator()(const CountedKey& k) const { return std::hash<int>()(k.id); }
};

TEST_F(ProviderState, AFamilyForgetsGoneMembersAndKeepsLiveOnesUnique) {
  Family<Provider<int>, CountedKey, CountedKeyHash> byId(
      [](const Ref&, const CountedKey& k) { return k.id; });
  std::vector<std::shared_ptr<const Provider<int>>> held;
  for (int i = 0; i < 40; ++i) held.push_back(byId(CountedKey(i)));
  // Members of tweets scrolled past: each goes right away.
  for (int i = 1000; i < 3000; ++i) byId(CountedKey(i));
  // Keys kept for all 2000 passing members would put this above 2000. Below 200 leaves room for a
  // few copies for each of the 40 held ones.
  EXPECT_LT(CountedKey::alive, 200);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(byId(CountedKey(i)).get(), held[i].get()) << i;
  // A member asked again after it went is made anew, once.
  auto again = byId(CountedKey(1500));
  EXPECT_EQ(byId(CountedKey(1500)).get(), again.get());

  // A member held past its family forgets it and touches nothing gone.
  std::shared_ptr<const Provider<int>> outlives;
  {
    Family<Provider<int>, int> brief([](const Ref&, const int& x) { return x; });
    outlives = brief(7);
    EXPECT_EQ(outlives->family(), &brief);
  }
  // The end of the family has to clear this pointer in members still held; otherwise it would
  // point at a dead object.
  EXPECT_EQ(outlives->family(), nullptr);
  outlives.reset();
}

TEST_F(ProviderState, OverridesAtTheRootAndInANestedScope) {
  Provider<QString> theme([](const Ref&) { return QString("light"); });
  Provider<QString> label([&](const Ref& ref) { return "theme " + ref.watch(theme); });
  Family<Provider<int>, int> doubled([](const Ref&, const int& x) { return 2 * x; });

  // label isn't overridden, but it watches theme and so sees "dark". The family override replaces
  // the builder of its members: 3 * 2 = 6 in place of 2 * 2 = 4.
  ProviderContainer root({{theme.overrideWithValue("dark"),
                           doubled.overrideWith([](Ref, const int& x) { return 3 * x; })},
                          {},
                          &clock});
  EXPECT_EQ(root.read(label), "theme dark");
  EXPECT_EQ(root.read(*doubled(2)), 6);

  // The null clock makes the scope take the root's, as the last line checks. The root is declared
  // first and so outlives the scope built on it.
  ProviderContainer editor(root, {{theme.overrideWithValue("edited")}, {}, nullptr});
  EXPECT_EQ(editor.read(theme), "edited");
  // Not overridden below: the root's instance serves the scope.
  EXPECT_EQ(editor.read(label), "theme dark");
  EXPECT_EQ(&editor.clock(), &clock);
}

TEST_F(ProviderState, FutureProviderLoadsAndRebuilds) {
  int builds = 0;
  // The Ref is taken by value because a coroutine keeps its parameters in its frame: a reference
  // could dangle once the first wait lets the caller go on.
  FutureProvider<int> answer(
      [&](Ref ref) -> QCoro::Task<int> {
        ++builds;
        co_await ref.clock().sleep(2s);
        co_return 42;
      },
      {"answer", true});
  FutureProvider<QString> text([&](Ref ref) -> QCoro::Task<QString> {
    // The watch is made before the wait, so the dependence is in place even while answer is
    // loading.
    const int v = co_await ref.watchFuture(answer);
    co_return QString::number(v);
  });
  ProviderContainer container(options());

  std::vector<QString> states;
  auto sub =
      container.listen(answer, [&](const AsyncValue<int>& v) { states.push_back(v.kindName()); });
  // Listening has already built it; the loading state it began with isn't reported, which is why
  // states starts with AsyncData.
  EXPECT_TRUE(container.read(answer).isLoading());
  auto pending = container.readFuture(text);
  clock.advance(2s);
  EXPECT_EQ(container.read(answer).value(), 42);
  EXPECT_EQ(platform::runTask(std::move(pending)), "42");
  EXPECT_EQ(states, std::vector<QString>{"AsyncData"});

  // A new build starts loading again; the dependent builds anew with it.
  container.invalidate(answer);
  // The listener is still there, and the new build starts before invalidate returns, with no read
  // in between.
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(states, (std::vector<QString>{"AsyncData", "AsyncLoading"}));
  EXPECT_TRUE(container.read(text).isLoading());
  clock.advance(2s);
  EXPECT_EQ(container.read(text).value(), "42");
}

// A notifier that used a future after its build (read, not watched) is not
// rebuilt when that future is, but goes when it is dropped, with all that
// watched it; nothing is rebuilt and the next read starts afresh.
TEST_F(ProviderState, ADropTakesWhatWatchedOrReadItAndRebuildsNothing) {
  int clientBuilds = 0;
  FutureProvider<int> client([&](Ref) -> QCoro::Task<int> { co_return ++clientBuilds; });
  std::optional<Ref> pageRef;
  StateNotifierProvider<CounterNotifier> page([&](const Ref& ref) {
    // Kept past the build so that the test can act as the page using its ref later. A new build of
    // page replaces it.
    pageRef = ref;
    return std::make_shared<CounterNotifier>(0, &events);
  });
  Provider<int> summary([&](const Ref& ref) { return ref.watch(page) + 1; });
  Provider<int> unrelated([](const Ref&) { return 7; });
  ProviderContainer container(options());
  auto shown = container.listen(summary, [](const int&) {});
  EXPECT_EQ(container.read(unrelated), 7);
  const auto first = container.read(page.notifier());
  EXPECT_EQ(platform::runTask(pageRef->readFuture(client)), 1);

  container.invalidate(client);
  EXPECT_EQ(clientBuilds, 2);
  EXPECT_EQ(container.read(page.notifier()), first);

  // The drop goes from client to page, which read it, and on to summary, which watched page. The
  // listener on summary ends with it; unrelated has no tie to client and stays.
  container.drop(client);
  EXPECT_FALSE(container.exists(client));
  EXPECT_FALSE(container.exists(page));
  EXPECT_FALSE(container.exists(summary));
  EXPECT_TRUE(container.exists(unrelated));
  EXPECT_FALSE(shown.isActive());
  EXPECT_EQ(events, std::vector<QString>{"notifier disposed"});
  EXPECT_EQ(clientBuilds, 2);

  // Reading page must come first: its new build replaces pageRef, and the next line needs the ref
  // of a live build. first still holds the old notifier, so a new one can't have the same address.
  EXPECT_NE(container.read(page.notifier()), first);
  EXPECT_EQ(platform::runTask(pageRef->readFuture(client)), 3);
}

TEST_F(ProviderState, AFutureResultAfterDisposeIsDropped) {
  std::vector<QString> heard;
  FutureProvider<int> slow(
      [&](Ref ref) -> QCoro::Task<int> {
        co_await ref.clock().sleep(2s);
        // Closing the listener doesn't stop the coroutine: it still runs to its end on the clock,
        // but its result is dropped, so no AsyncData follows.
        heard.push_back("computed");
        co_return 1;
      },
      {"slow", true});
  ProviderContainer container(options());
  auto sub =
      container.listen(slow, [&](const AsyncValue<int>& v) { heard.push_back(v.kindName()); });
  sub.close();
  EXPECT_FALSE(container.exists(slow));
  clock.advance(2s);
  EXPECT_EQ(heard, std::vector<QString>{"computed"});
  EXPECT_FALSE(container.exists(slow));
}

TEST_F(ProviderState, FailuresReachReadersAndAwaiters) {
  Provider<int> broken([](const Ref&) -> int { throw std::runtime_error("no value"); });
  FutureProvider<int> failing([](Ref) -> QCoro::Task<int> {
    // The co_return after the throw is what makes this lambda a coroutine. Without it the
    // exception would leave the call itself instead of being stored in the task.
    throw std::runtime_error("async no");
    co_return 0;
  });
  ProviderContainer container(options());
  EXPECT_THROW(container.read(broken), std::runtime_error);
  // The throw comes before any wait, so the error is there on the first read. A plain read of a
  // future provider gives the error as a value; awaiting it throws.
  EXPECT_TRUE(container.read(failing).hasError());
  EXPECT_THROW(platform::runTask(container.readFuture(failing)), std::runtime_error);
}

TEST_F(ProviderState, ProviderLoggerWritesItsLines) {
  // Its trace lines are fine-level ones.
  const platform::LogLevel before = platform::Logger::level();
  platform::Logger::setLevel(platform::LogLevel::fine);
  struct Restore {
    platform::LogLevel level;
    // The level is shared by the whole process, so it is put back when the test leaves, even by an
    // exception, or later tests would run at fine level.
    ~Restore() { platform::Logger::setLevel(level); }
  } restore{before};
  std::vector<QString> lines;
  auto capture = platform::Logger::root().onRecord([&](const platform::LogRecord& r) {
    if (r.loggerName.isEmpty())
      lines.push_back((r.level == platform::LogLevel::warning ? "W " : "") + r.message);
  });
  StateNotifierProvider<CounterNotifier> counter(
      [&](const Ref&) { return std::make_shared<CounterNotifier>(1, &events); },
      {"CounterProvider", true});
  FutureProvider<int> future(
      [&](Ref ref) -> QCoro::Task<int> {
        co_await ref.clock().sleep(1s);
        co_return 7;
      },
      {"FutureProvider"});
  FutureProvider<int> failing(
      [&](Ref ref) -> QCoro::Task<int> {
        co_await ref.clock().sleep(1s);
        throw std::runtime_error("down");
      },
      {"FailingProvider"});
  Provider<int> unnamed([](const Ref&) { return 0; });
  // Providers outlive the containers that build them.
  auto logger = std::make_shared<ProviderLogger>(platform::Logger::root());
  ProviderContainer container({{}, {logger}, &clock});

  auto sub = container.listen(counter, [](const int&) {});
  container.read(counter.notifier())->set(2);
  container.read(future);
  container.read(failing);
  // No line is expected for this one: a provider without a name isn't logged.
  container.read(unnamed);
  // Both sleeps end at the same moment and resume in the order they began, so FutureProvider's
  // update comes before FailingProvider's.
  clock.advance(1s);
  // The counter alone is auto-dispose among the named providers, so it gives the one disposed
  // line; the others are still in the container when the lines are compared.
  sub.close();

  const std::vector<QString> expected{
      "added    \"CounterProvider\" AutoDisposeStateNotifierProvider<CounterNotifier, int>",
      "         int",
      "updated  \"CounterProvider\" AutoDisposeStateNotifierProvider<CounterNotifier, int>",
      "         int",
      "added    \"FutureProvider\" FutureProvider<int>",
      "         AsyncLoading<int>",
      "added    \"FailingProvider\" FutureProvider<int>",
      "         AsyncLoading<int>",
      "updated  \"FutureProvider\" FutureProvider<int>",
      "         7",
      "updated  \"FailingProvider\" FutureProvider<int>",
      "         AsyncError<int>",
      "W async error",
      "disposed \"CounterProvider\" AutoDisposeStateNotifierProvider<CounterNotifier, int>",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(ProviderState, ScopesAreFoundThroughTheObjectTree) {
  Provider<QString> theme([](const Ref&) { return QString("light"); });
  QObject window;
  QObject page(&window);
  QObject button(&page);
  auto* root = new ProviderScope(&window, options());
  auto* nested = new ProviderScope(&page, root->container(),
                                   {{theme.overrideWithValue("edited")}, {}, nullptr});
  // The search goes up the parents from the object itself: button has no scope and finds page's,
  // while window finds its own. stray has no parent and finds nothing.
  EXPECT_EQ(ProviderScope::containerOf(&button), &nested->container());
  EXPECT_EQ(ProviderScope::containerOf(&window), &root->container());
  EXPECT_EQ(ProviderScope::containerOf(&button)->read(theme), "edited");
  QObject stray;
  EXPECT_EQ(ProviderScope::containerOf(&stray), nullptr);
}

// A notifier listens through the ref of the build that made it: the
// subscription ends before the notifier is disposed, so its callback needs
// no guard, neither on a disposed notifier a view still holds nor on one
// that is gone.
class EchoNotifier : public StateNotifier<int> {
 public:
  EchoNotifier(const Ref& ref, const StateProvider<int>& source, std::vector<QString>* events)
      : StateNotifier(0), events_(events) {
    // The ref is used here, inside the constructor and thus during the build, which is what ties
    // the subscription to that build.
    ref.listen(source, [this](const int& v) {
      events_->push_back(mounted() ? QString("heard %1").arg(v) : QString("heard when disposed"));
      setState(v);
    });
  }

 private:
  std::vector<QString>* events_;
};

TEST_F(ProviderState, ANotifiersOwnListenEndsBeforeItIsDisposed) {
  StateProvider<int> source([](const Ref&) { return 0; });
  StateProvider<int> trigger([](const Ref&) { return 0; });
  StateNotifierProvider<EchoNotifier> echo(
      [&](const Ref& ref) {
        ref.watch(trigger);
        return std::make_shared<EchoNotifier>(ref, source, &events);
      },
      {"echo", true});
  ProviderContainer container(options());
  auto keepSource = container.listen(source, [](const int&) {});
  {
    auto sub = container.listen(echo, [](const int&) {});
    auto held = container.read(echo.notifier());  // a view keeps the first notifier
    container.read(source.notifier())->setState(1);
    container.read(trigger.notifier())->setState(1);  // rebuild: a new notifier
    EXPECT_FALSE(held->mounted());
    // The new notifier hears 2 once. Had the held one kept its subscription, a "heard when
    // disposed" entry would be there too.
    container.read(source.notifier())->setState(2);
  }
  // Disposed and gone: a set reaches nothing of it.
  EXPECT_FALSE(container.exists(echo));
  container.read(source.notifier())->setState(3);
  EXPECT_EQ(events, (std::vector<QString>{"heard 1", "heard 2"}));
}

TEST_F(ProviderState, ListenInsideABuildEndsWithTheBuild) {
  StateProvider<int> source([](const Ref&) { return 0; });
  StateProvider<int> trigger([](const Ref&) { return 0; });
  std::vector<int> heard;
  Provider<int> watcher([&](const Ref& ref) {
    ref.watch(trigger);
    ref.listen(source, [&](const int& v) { heard.push_back(v); });
    return 0;
  });
  ProviderContainer container(options());
  // One read is enough to keep it: the provider isn't auto-dispose, so its inner listener stays
  // active with nobody listening to it.
  container.read(watcher);
  container.read(source.notifier())->setState(1);
  container.read(trigger.notifier())->setState(1);  // rebuild: old listener gone, new one added
  container.read(source.notifier())->setState(2);
  // A listener left over from the first build would hear 2 as well and make this 1, 2, 2.
  EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

}  // namespace
