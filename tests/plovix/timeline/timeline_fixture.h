#pragma once
// A provider container on the virtual clock with a preference store in a
// temporary folder, a root navigator that keeps snack bars, and a timeline
// whose pages the test hands over one by one.

#include "../data/tweet_json.h"
#include "../services/navigator_fake.h"
#include "after_tests.h"
#include "platform/async/clock.h"
#include "platform/async/run_task.h"
#include "platform/secrets/credential_store.h"
#include "platform/state/container.h"
#include "plovix/components/authentication/auth_preferences.h"
#include "plovix/components/timeline/filter/provider/timeline_filter_provider.h"
#include "plovix/components/timeline/provider/timeline_notifier.h"
#include "plovix/core/preferences/preferences_provider.h"
#include "plovix/core/services/message_service.h"
#include "plovix/global.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <coroutine>
#include <memory>
#include <vector>

namespace plovix_test {

using plovix::TimelinePage;
using plovix::TimelineState;
using Kind = plovix::TimelineState::Kind;

// One request of the fake source, answered by the test.
struct PendingPage {
  std::optional<QString> cursor;
  QList<QString> visibleTweetIds;
  std::optional<TimelinePage> page;
  std::exception_ptr error;
  bool done = false;
  std::coroutine_handle<> waiter;

  void answer(TimelinePage p) {
    page = std::move(p);
    finish();
  }
  void fail(std::exception_ptr e) {
    error = std::move(e);
    finish();
  }
  void finish() {
    done = true;
    if (auto w = std::exchange(waiter, {})) w.resume();
  }
};

struct Gate {
  PendingPage* pending;
  bool await_ready() const noexcept { return pending->done; }
  void await_suspend(std::coroutine_handle<> h) { pending->waiter = h; }
  void await_resume() const noexcept {}
};

struct Script {
  std::vector<std::shared_ptr<PendingPage>> requests;
  bool restoreInitial = false;
  bool restoreRefresh = false;
  qint64 restoredId = 0;
  QString topCursor;
  bool useHomeFilter = false;
};

class FakeTimeline : public plovix::TimelineNotifier {
 public:
  FakeTimeline(platform::state::Ref ref, Script* script)
      : TimelineNotifier(std::move(ref)), script_(script) {}

  std::optional<plovix::TimelineFilter> currentFilter() const override {
    if (!script_->useHomeFilter) return std::nullopt;
    const auto filters = ref().read(plovix::timelineFilterProvider);
    return filters.filterOf(filters.activeHomeFilter());
  }

 protected:
  QCoro::Task<TimelinePage> request(std::optional<QString> cursor,
                                    QList<QString> visibleTweetIds) override {
    auto pending = std::make_shared<PendingPage>();
    pending->cursor = cursor;
    pending->visibleTweetIds = visibleTweetIds;
    script_->requests.push_back(pending);
    co_await Gate{pending.get()};
    if (pending->error) std::rethrow_exception(pending->error);
    co_return *pending->page;
  }
  // The hits of a local search: the items of the page the test answers.
  QCoro::Task<plovix::LocalSearchHits> search_local_db(QString,
                                                       plovix::LocalSearchHits::Ahead) override {
    auto pending = std::make_shared<PendingPage>();
    script_->requests.push_back(pending);
    co_await Gate{pending.get()};
    if (pending->error) std::rethrow_exception(pending->error);
    plovix::LocalSearchHits hits;
    const QList<Item> items = pending->page->items;
    hits.count = items.size();
    hits.read = [items](qsizetype from, qsizetype n, plovix::LocalSearchHits::Convert convert) {
      return readHits(items.mid(from, n), std::move(convert));
    };
    co_return hits;
  }
  static QCoro::Task<plovix::LocalSearchHits::Part> readHits(
      QList<Item> items, plovix::LocalSearchHits::Convert convert) {
    co_return convert.items(std::move(items));
  }
  bool restoreInitialPosition() const override { return script_->restoreInitial; }
  bool restoreRefreshPosition() const override { return script_->restoreRefresh; }
  qint64 restoredTweetId() const override { return script_->restoredId; }
  QString topCursor() const override { return script_->topCursor; }

 private:
  Script* script_;
};

inline Script* gScript = nullptr;

inline const platform::state::StateNotifierProvider<FakeTimeline> fakeTimelineProvider(
    [](const platform::state::Ref& ref) {
      return plovix::TimelineNotifier::create<FakeTimeline>(ref, gScript);
    });

// Tweets by id, newest first as given.
inline TimelinePage page(const std::vector<QString>& ids, QString top = QStringLiteral("top"),
                         QString bottom = QStringLiteral("bottom")) {
  TimelinePage p;
  for (const auto& id : ids) p.items.append(item(tweetJson(id, "text " + id)));
  p.topCursor = std::move(top);
  p.bottomCursor = std::move(bottom);
  return p;
}

// Puts a timeline in a state no answer leads to, as its own code would set
// it (the setter is protected; a pointer to it taken in a derived class may
// be used on any timeline).
inline void setTimelineState(plovix::TimelineNotifier& timeline, TimelineState state) {
  struct Access : plovix::TimelineNotifier {
    static auto setter() { return &Access::setState; }
  };
  (timeline.*Access::setter())(std::move(state));
}

inline std::vector<QString> idsOf(const TimelineState& state) {
  std::vector<QString> out;
  for (const auto& t : state.tweets()) out.push_back(t.originalId());
  return out;
}

struct TimelineFixture : ::testing::Test {
  QTemporaryDir dir;
  std::shared_ptr<platform::PreferenceStore> store =
      std::make_shared<platform::PreferenceStore>(dir.filePath("prefs.json"));
  std::shared_ptr<FakeNavigator> navigator = std::make_shared<FakeNavigator>();
  platform::VirtualClock clock;
  Script script;
  std::unique_ptr<platform::state::ProviderContainer> container;
  platform::state::ProviderSubscription hold;
  // What the composition root would hand over; read when first asked for,
  // so a test may set them after the container is made.
  std::shared_ptr<plovix::LocalDatabase> database;
  std::shared_ptr<plovix::ToastOverlay> toastOverlay;

  void SetUp() override { gScript = &script; }
  void TearDown() override {
    hold.close();
    container.reset();
    // Loads still waiting for a page end, as they would with the client
    // gone: their notifier is gone and they touch nothing of it. A frame
    // left waiting would never end.
    for (auto& pending : script.requests)
      if (!pending->done) pending->fail(std::make_exception_ptr(std::runtime_error("test over")));
    gScript = nullptr;
    // What has already come back for the dropped client (answers read on a
    // worker, its cancelled requests) ends now, while the fixture lives.
    endWhatTheTestsLeft();
  }

  std::vector<platform::state::Override> baseOverrides() {
    // Nobody is signed in: the login record is empty and secrets stay in memory.
    return {
        plovix::sharedPreferencesProvider.overrideWithValue(store),
        plovix::credentialStoreProvider.overrideWithValue(
            std::shared_ptr<platform::CredentialStore>(
                std::make_shared<platform::MemoryCredentialStore>())),
        plovix::storedAuthPreferencesProvider.overrideWithValue(plovix::AuthPreferences::empty()),
        plovix::rootNavigatorContextProvider.overrideWithValue(navigator),
        plovix::localDatabaseProvider.overrideWith(
            [this](const platform::state::Ref&) { return database; }),
        plovix::toastOverlayProvider.overrideWith(
            [this](const platform::state::Ref&) { return toastOverlay; })};
  }
  platform::state::ProviderContainer& make(std::vector<platform::state::Override> extra = {}) {
    auto overrides = baseOverrides();
    for (auto& o : extra) overrides.push_back(std::move(o));
    container = std::make_unique<platform::state::ProviderContainer>(
        platform::state::ContainerOptions{std::move(overrides), {}, &clock});
    return *container;
  }
  std::shared_ptr<FakeTimeline> timeline() {
    if (!container) make();
    hold = container->listen(fakeTimelineProvider, [](const TimelineState&) {});
    return container->read(fakeTimelineProvider.notifier());
  }
  // Waits (on the event loop) until the worker's result has been applied.
  static void waitFor(const std::function<bool()>& condition) { platform::waitUntil(condition); }
  PendingPage& last() { return *script.requests.back(); }
};

}  // namespace plovix_test
